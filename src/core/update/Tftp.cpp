/*
 * Builds and parses TFTP packets: requests with a file name, "octet" mode and name/value options,
 * data, acknowledgement, error and option acknowledgement packets. Every packet starts with a
 * big-endian 16-bit opcode; parse checks each kind's layout and gives nothing for malformed or
 * unknown packets, and option() reads a numeric option out of a parsed list.
 */
#include "core/update/Tftp.h"

namespace tessaro::Tftp {

namespace {

// Two big-endian 16-bit words: header(op, 0x0102) ends with the bytes 01 02.
QByteArray header(quint16 op, quint16 second)
{
    QByteArray p;
    p.reserve(4);
    p.append(char(op >> 8)).append(char(op & 0xFF)).append(char(second >> 8)).append(char(second & 0xFF));
    return p;
}

quint16 u16(const QByteArray &b, int at)
{
    // There is no bounds check; callers make sure two bytes exist at `at`.
    return quint16((quint8(b[at]) << 8) | quint8(b[at + 1]));
}

void appendOptions(QByteArray &p, const Options &options)
{
    // Each option is written as its name, a zero, its value and another zero.
    for (const auto &[name, value] : options)
        p.append(name).append('\0').append(value).append('\0');
}

// The zero-terminated strings after the opcode; nothing unless the packet ends with a zero.
std::optional<QList<QByteArray>> strings(const QByteArray &bytes)
{
    // Drops the opcode and the final zero, then splits on zeros: opcode + "f\0octet\0" gives ["f",
    // "octet"]. Two zeros in a row give an empty field.
    if (bytes.size() < 3 || !bytes.endsWith('\0'))
        return std::nullopt;
    return bytes.mid(2).chopped(1).split('\0');
}

bool pairsInto(const QList<QByteArray> &fields, int from, Options *out)
{
    // An odd count of fields after `from` leaves a name without a value and is refused, e.g. ["f",
    // "octet", "blksize"].
    if ((fields.size() - from) % 2 != 0)
        return false;
    for (int i = from; i + 1 < fields.size(); i += 2)
        out->append({fields[i], fields[i + 1]});
    return true;
}

} // namespace

QByteArray request(Opcode op, const QString &fileName, const Options &options)
{
    QByteArray p;
    // The opcode's high byte is written as zero and the low byte from the enum.
    p.append(char(0)).append(char(op));
    p.append(fileName.toUtf8()).append('\0').append("octet").append('\0');
    appendOptions(p, options);
    return p;
}

QByteArray data(quint16 block, const QByteArray &payload)
{
    return header(Data, block) + payload;
}

QByteArray ack(quint16 block)
{
    return header(Ack, block);
}

QByteArray error(quint16 code, const QString &message)
{
    // The message is UTF-8 and is closed with a zero.
    return header(Error, code) + message.toUtf8() + QByteArray(1, '\0');
}

QByteArray oack(const Options &options)
{
    QByteArray p;
    p.append(char(0)).append(char(Oack));
    appendOptions(p, options);
    return p;
}

// Input shorter than two bytes gives 0.
quint16 opcode(const QByteArray &bytes)
{
    return bytes.size() < 2 ? 0 : u16(bytes, 0);
}

std::optional<Packet> parse(const QByteArray &bytes)
{
    Packet p;
    p.opcode = opcode(bytes);
    switch (p.opcode) {
    case Rrq:
    case Wrq: {
        const auto fields = strings(bytes);
        // A request needs a non-empty file name and a mode; anything after the mode must form
        // name/value pairs.
        if (!fields || fields->size() < 2 || (*fields)[0].isEmpty() || !pairsInto(*fields, 2, &p.options))
            return std::nullopt;
        p.fileName = QString::fromUtf8((*fields)[0]);
        // The mode is lower-cased, so "OCTET" and "octet" compare equal.
        p.mode = (*fields)[1].toLower();
        return p;
    }
    case Data:
        // Any payload length is accepted, including an empty payload.
        if (bytes.size() < 4)
            return std::nullopt;
        p.block = u16(bytes, 2);
        p.payload = bytes.mid(4);
        return p;
    case Ack:
        // An acknowledgement is exactly four bytes; anything longer is refused.
        if (bytes.size() != 4)
            return std::nullopt;
        p.block = u16(bytes, 2);
        return p;
    case Error: {
        if (bytes.size() < 4)
            return std::nullopt;
        p.errorCode = u16(bytes, 2);
        // Some servers leave out the closing zero; the text ends at the first zero either way.
        QByteArray text = bytes.mid(4);
        const qsizetype zero = text.indexOf('\0');
        if (zero >= 0)
            text.truncate(zero);
        p.errorText = QString::fromUtf8(text);
        return p;
    }
    case Oack: {
        // An option acknowledgement with no options is just the opcode.
        if (bytes.size() == 2)
            return p;
        const auto fields = strings(bytes);
        if (!fields || !pairsInto(*fields, 0, &p.options))
            return std::nullopt;
        return p;
    }
    }
    return std::nullopt;
}

std::optional<qint64> option(const Options &options, const char *name)
{
    // The first option whose name matches, ignoring case, decides; a later duplicate is never
    // looked at.
    for (const auto &[key, value] : options) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // One to eighteen digits, so the value always fits in qint64; a sign, blanks or an empty
        // value give nothing. Example: blksize "1428" gives 1428.
        if (value.isEmpty() || value.size() > 18)
            return std::nullopt;
        for (char c : value) {
            if (c < '0' || c > '9')
                return std::nullopt;
        }
        return value.toLongLong();
    }
    return std::nullopt;
}

QString errorName(quint16 code)
{
    switch (code) {
    case NotDefined:
        return QStringLiteral("error");
    case FileNotFound:
        return QStringLiteral("file not found");
    case AccessViolation:
        return QStringLiteral("access violation");
    case DiskFull:
        return QStringLiteral("disk full");
    case IllegalOperation:
        return QStringLiteral("illegal operation");
    case UnknownTid:
        return QStringLiteral("unknown transfer ID");
    case FileExists:
        return QStringLiteral("file already exists");
    case NoSuchUser:
        return QStringLiteral("no such user");
    case OptionRefused:
        return QStringLiteral("options refused");
    }
    // Unknown codes give their number, e.g. "error 12".
    return QStringLiteral("error %1").arg(code);
}

} // namespace tessaro::Tftp
