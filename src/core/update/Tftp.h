#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

namespace tessaro {

// The TFTP packets both ends of an update use (RFC 1350), with option negotiation (RFC 2347) of
// blksize (RFC 2348), timeout and tsize (RFC 2349) and windowsize (RFC 7440).
namespace Tftp {

enum Opcode : quint16 { Rrq = 1, Wrq = 2, Data = 3, Ack = 4, Error = 5, Oack = 6 };
enum ErrorCode : quint16 {
    NotDefined = 0,
    FileNotFound = 1,
    AccessViolation = 2,
    DiskFull = 3,
    IllegalOperation = 4,
    UnknownTid = 5,
    FileExists = 6,
    NoSuchUser = 7,
    OptionRefused = 8,
};

inline constexpr int DefaultBlockSize = 512;
inline constexpr int MinBlockSize = 8;
inline constexpr int MaxBlockSize = 65464;
inline constexpr int MaxWindowSize = 65535;

// Option names and values in the order they were written; names as sent (compare lower-cased).
using Options = QList<std::pair<QByteArray, QByteArray>>;

struct Packet
{
    quint16 opcode = 0;
    quint16 block = 0;     // Data, Ack
    QByteArray payload;    // Data
    quint16 errorCode = 0; // Error
    QString errorText;     // Error
    QString fileName;      // Rrq, Wrq
    QByteArray mode;       // Rrq, Wrq
    Options options;       // Rrq, Wrq, Oack
};

QByteArray request(Opcode op, const QString &fileName, const Options &options = {});
QByteArray data(quint16 block, const QByteArray &payload);
QByteArray ack(quint16 block);
QByteArray error(quint16 code, const QString &message);
QByteArray oack(const Options &options);

// Nothing when the bytes are not a well-formed packet of a known opcode.
std::optional<Packet> parse(const QByteArray &bytes);
quint16 opcode(const QByteArray &bytes);

// The value of an option (name compared without case), or nothing when it is absent or not a
// decimal number.
std::optional<qint64> option(const Options &options, const char *name);

QString errorName(quint16 code);

} // namespace Tftp

} // namespace tessaro
