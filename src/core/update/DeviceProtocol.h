#pragma once

#include "core/image/ImageParameters.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tessaro {

// The command datagrams that the updater and the device's boot loader exchange beside TFTP (see
// docs/device-protocol.md). A datagram starts with a magic that no TFTP packet can start with, so
// commands and TFTP requests share the boot loader's ports.
namespace DeviceProtocol {

inline constexpr char Magic[4] = {'T', 'X', 'C', 'B'};
inline constexpr int HeaderSize = 12;
inline constexpr int MaxPayload = 512;
inline constexpr quint8 AnswerFlag = 0x80;

// The ports of the configurator's job: the application's command port (the one the image gives the
// application) and the boot loader's two.
inline constexpr quint16 ApplicationPort = GeneralBlock::ApplicationPort;
inline constexpr quint16 BootPort = 2008;
inline constexpr quint16 BootPortSec = 2007;

enum Command : quint8 {
    Hello = 0x01,         // who is there, in which mode
    EnterBoot = 0x02,     // sent to the application port: stop the application, start the boot loader
    GoToApp = 0x03,       // leave the boot loader, start the application (locks the device again)
    Unlock = 0x04,        // address u32, code u32: the protection code at its register
    Erase = 0x05,         // memory type u8, bank u8, address u32, length u32: fill with 0xFF
    WriteRegister = 0x0B, // register address u32, data bytes
};

enum Status : quint8 {
    Ok = 0,
    UnknownCommand = 1,
    BadRequest = 2,
    WrongProtection = 3,
    Locked = 4,
    OutOfRange = 5,
    MemoryError = 6,
};

// The device's two modes, as Hello reports them.
enum Mode : quint8 { Application = 0, BootLoader = 1 };

struct Datagram
{
    bool answer = false;
    quint8 command = 0;
    quint16 sequence = 0;
    quint8 status = Ok;
    QByteArray payload;
};

QByteArray encode(const Datagram &d);
// Nothing when the bytes are not a whole, well-formed command datagram.
std::optional<Datagram> decode(const QByteArray &bytes);
bool looksLikeCommand(const QByteArray &bytes);

QString statusText(quint8 status);
QString commandName(quint8 command);

// Big-endian (network order) fields of payloads.
void putU32(QByteArray &out, quint32 v);
quint32 getU32(const QByteArray &in, int at);

// A memory region as TFTP names it: "[mem<T>/]bank<B>/<address>[/<length>]", numbers in decimal or
// 0x-hexadecimal, e.g. "bank2/0x68000" to write the configuration image and "bank2/0x68000/0x6800"
// to read it back.
struct Region
{
    int memoryType = 0;
    int bank = 0;
    quint32 address = 0;
    std::optional<quint32> length;
};
QString regionName(const Region &r);
std::optional<Region> parseRegion(const QString &name);

// A number as the job file and region names write it: decimal, or hexadecimal after "0x".
std::optional<quint32> parseNumber(const QString &text);
QString hex(quint32 v);

// CRC-32 (the IEEE 802.3 polynomial, as zip files use it): the check sum the updater writes after
// the firmware.
quint32 crc32(const QByteArray &data);

} // namespace DeviceProtocol

} // namespace tessaro
