/*
 * Encodes and decodes the updater's command datagrams and supplies the helpers their payloads and
 * TFTP region names use: big-endian numbers, decimal or 0x numbers, region names and the CRC-32
 * check sum. encode and decode share one 12-byte header layout, so a datagram whose payload is at
 * most MaxPayload bytes decodes back to what was encoded.
 */
#include "core/update/DeviceProtocol.h"

#include <QStringList>
#include <QtEndian>
#include <array>

namespace tessaro::DeviceProtocol {

// Header layout: magic in bytes 0-3, answer flag in 4, command in 5, sequence big-endian in 6-7,
// status in 8, a zero in 9, payload length big-endian in 10-11. A 600-byte payload is cut to 512
// and the length field reads 0x02 0x00, giving a 524-byte datagram.
QByteArray encode(const Datagram &d)
{
    QByteArray out(Magic, 4);
    out.append(char(d.answer ? AnswerFlag : 0));
    out.append(char(d.command));
    out.append(char(d.sequence >> 8));
    out.append(char(d.sequence & 0xFF));
    out.append(char(d.status));
    out.append('\0');
    const int n = int(qMin<qsizetype>(d.payload.size(), MaxPayload));
    out.append(char(n >> 8));
    out.append(char(n & 0xFF));
    out.append(d.payload.left(n));
    return out;
}

bool looksLikeCommand(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArray(Magic, 4));
}

std::optional<Datagram> decode(const QByteArray &bytes)
{
    if (bytes.size() < HeaderSize || !looksLikeCommand(bytes))
        return std::nullopt;
    const auto u8 = [&](int i) { return quint8(bytes[i]); };
    // Byte 4 may hold only the answer flag and byte 9 must be zero; anything else is not taken as
    // a command datagram.
    if ((u8(4) & ~AnswerFlag) != 0 || u8(9) != 0)
        return std::nullopt;
    const int n = (u8(10) << 8) | u8(11);
    // The length field must match exactly, so trailing bytes, a cut-off payload or a length above
    // 512 are all refused.
    if (n > MaxPayload || bytes.size() != HeaderSize + n)
        return std::nullopt;
    Datagram d;
    d.answer = (u8(4) & AnswerFlag) != 0;
    d.command = u8(5);
    d.sequence = quint16((u8(6) << 8) | u8(7));
    d.status = u8(8);
    d.payload = bytes.mid(HeaderSize);
    return d;
}

QString statusText(quint8 status)
{
    switch (status) {
    case Ok:
        return QStringLiteral("done");
    case UnknownCommand:
        return QStringLiteral("unknown command");
    case BadRequest:
        return QStringLiteral("malformed request");
    case WrongProtection:
        return QStringLiteral("wrong protection code");
    case Locked:
        return QStringLiteral("device locked: writes need the protection code first");
    case OutOfRange:
        return QStringLiteral("address, bank or memory type outside the device's memory, or a register that "
                              "cannot be written");
    case MemoryError:
        return QStringLiteral("the device could not store the data");
    }
    // A code outside the enum gives its decimal value, e.g. 9 gives "status 9".
    return QStringLiteral("status %1").arg(status);
}

QString commandName(quint8 command)
{
    switch (command) {
    case Hello:
        return QStringLiteral("hello");
    case EnterBoot:
        return QStringLiteral("enter boot loader");
    case GoToApp:
        return QStringLiteral("go to application");
    case Unlock:
        return QStringLiteral("unlock");
    case Erase:
        return QStringLiteral("erase");
    case WriteRegister:
        return QStringLiteral("write register");
    }
    // Unknown commands show two lower-case hex digits, e.g. 10 gives "command 0x0a".
    return QStringLiteral("command 0x%1").arg(command, 2, 16, QLatin1Char('0'));
}

void putU32(QByteArray &out, quint32 v)
{
    char bytes[4];
    // Most significant byte first: 0x00068000 appends 00 06 80 00.
    qToBigEndian(v, bytes);
    out.append(bytes, 4);
}

quint32 getU32(const QByteArray &in, int at)
{
    // Only the assertion guards the range, and release builds drop it; callers must make sure four
    // bytes exist at `at`.
    Q_ASSERT(at >= 0 && at + 4 <= in.size());
    return qFromBigEndian<quint32>(in.constData() + at);
}

std::optional<quint32> parseNumber(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    qulonglong v = 0;
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"))) {
        const QString digits = text.mid(2);
        // One to eight hex digits after the prefix, so at most 0xFFFFFFFF; "0x" alone is refused.
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        for (QChar c : digits) {
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                return std::nullopt;
        }
        v = digits.toULongLong(&ok, 16);
    } else {
        for (QChar c : text) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
        v = text.toULongLong(&ok, 10);
    }
    // Decimal text can exceed 32 bits: "4294967296" parses but is refused here.
    if (!ok || v > 0xFFFFFFFFull)
        return std::nullopt;
    return quint32(v);
}

QString hex(quint32 v)
{
    // Upper-case digits without padding, e.g. 255 gives "0xFF", which parseNumber reads back.
    return QStringLiteral("0x") + QString::number(v, 16).toUpper();
}

QString regionName(const Region &r)
{
    QString name;
    // Memory type 0 is left out, and parseRegion gives 0 when no mem part is present, so names
    // round-trip: bank 2, address 0x68000, length 0x6800 gives "bank2/0x68000/0x6800".
    if (r.memoryType != 0)
        name = QStringLiteral("mem%1/").arg(r.memoryType);
    name += QStringLiteral("bank%1/%2").arg(r.bank).arg(hex(r.address));
    if (r.length)
        name += u'/' + hex(*r.length);
    return name;
}

std::optional<Region> parseRegion(const QString &name)
{
    QStringList parts = name.split(u'/');
    Region r;
    const auto prefixed = [](const QString &part, QLatin1String prefix) -> std::optional<int> {
        if (!part.startsWith(prefix))
            return std::nullopt;
        const auto n = parseNumber(part.mid(prefix.size()));
        if (!n || *n > 255)
            return std::nullopt;
        return int(*n);
    };
    // A first part starting with "mem" must be a whole mem number of 0..255, otherwise the whole
    // name is refused.
    if (!parts.isEmpty() && parts.front().startsWith(QLatin1String("mem"))) {
        const auto t = prefixed(parts.takeFirst(), QLatin1String("mem"));
        if (!t)
            return std::nullopt;
        r.memoryType = *t;
    }
    // After the optional mem part, bank and address remain, possibly followed by a length.
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    const auto bank = prefixed(parts[0], QLatin1String("bank"));
    const auto address = parseNumber(parts[1]);
    if (!bank || !address)
        return std::nullopt;
    r.bank = *bank;
    r.address = *address;
    if (parts.size() == 3) {
        r.length = parseNumber(parts[2]);
        if (!r.length)
            return std::nullopt;
    }
    return r;
}

quint32 crc32(const QByteArray &data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starts from all ones and inverts at the end; the bytes of "123456789" give 0xCBF43926.
    quint32 c = 0xFFFFFFFFu;
    for (char b : data)
        c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace tessaro::DeviceProtocol
