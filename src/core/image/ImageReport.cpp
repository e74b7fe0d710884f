/*
 * Turns a DecodedImage into lists of ImageField and from those into a JSON document or aligned
 * text. generalFields and recordFields feed both imageJson and imageText, so a field added there
 * shows in both forms: JSON uses each field's key and value, and the text form uses its label,
 * name and text. The small helpers make the user-facing text: hex numbers, trimmed hex bytes,
 * parity and option words, and escaped quoted strings.
 */
#include "core/image/ImageReport.h"

#include <QJsonArray>

#include <algorithm>

namespace tessaro {

namespace {

using namespace Qt::StringLiterals;

// Uppercase digits with no padding, so 255 gives "0xFF" and 0 gives "0x0".
QString hex(uint32_t v)
{
    return u"0x"_s + QString::number(v, 16).toUpper();
}

template <std::size_t N> QString hexBytes(const std::array<uint8_t, N> &field)
{
    // Only trailing zero bytes are trimmed, so {41 00 42 00} gives "410042" and an all-zero field
    // gives an empty string.
    std::size_t n = N;
    while (n > 0 && field[n - 1] == 0)
        --n;
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(field.data()), qsizetype(n)).toHex());
}

QString yesNo(bool b)
{
    return b ? u"yes"_s : u"no"_s;
}

// Codes 0, 1 and 2 have names; any other value is shown with its number rather than refused.
QString parityName(uint16_t parity)
{
    switch (parity) {
    case 0:
        return u"none"_s;
    case 1:
        return u"odd"_s;
    case 2:
        return u"even"_s;
    default:
        return u"unknown (%1)"_s.arg(parity);
    }
}

// The line type and the ParGen.xml state are always named, and any bits outside the three known
// ones are listed in hex, so 0x49 reads "0x49: RS232, bytes swapped, settings read from
// ParGen.xml".
QString serialOptionsText(uint8_t o)
{
    QStringList words;
    words << ((o & SerialOption::Rs232) ? u"RS232"_s : u"RS485"_s);
    if (o & SerialOption::SwapBytes)
        words << u"bytes swapped"_s;
    words << ((o & SerialOption::Read) ? u"settings read from ParGen.xml"_s : u"no ParGen.xml"_s);
    if (const uint8_t other = o & ~(SerialOption::Rs232 | SerialOption::SwapBytes | SerialOption::Read))
        words << u"other bits %1"_s.arg(hex(other));
    return hex(o) + u": "_s + words.join(u", "_s);
}

// Words follow the list order, not the order of the bits in `o`: 0x14 reads "0x14: version 3,
// authentication". With no bits set the result is the bare "0x0".
QString snmpOptionsText(uint32_t o)
{
    using namespace SnmpOption;
    QStringList words;
    for (const auto &[bit, word] : {std::pair{V1, "version 1"},
                                    {V2, "version 2"},
                                    {V3, "version 3"},
                                    {Auth, "authentication"},
                                    {Priv, "privacy"},
                                    {Md5, "MD5"},
                                    {Sha, "SHA"},
                                    {Des, "DES"},
                                    {Aes, "AES"}}) {
        if (o & bit)
            words << QString::fromLatin1(word);
    }
    if (const uint32_t other = o & ~uint32_t(V1 | V2 | V3 | Auth | Priv | Md5 | Sha | Des | Aes))
        words << u"other bits %1"_s.arg(hex(other));
    return words.isEmpty() ? hex(o) : hex(o) + u": "_s + words.join(u", "_s);
}

// The value is stored as qint64 so the whole uint32 range stays an exact JSON number. An empty
// `text` falls back to the decimal form.
ImageField number(const char *key, const char *name, const char *label, uint32_t v, const QString &text = {})
{
    return {QString::fromLatin1(key), QString::fromLatin1(name), QString::fromLatin1(label),
            QJsonValue(qint64(v)), text.isEmpty() ? QString::number(v) : text};
}

// The JSON value is the dotted string itself, not a number.
ImageField address(const char *key, const char *name, const char *label, const QString &dotted,
                   const QString &text = {})
{
    return {QString::fromLatin1(key), QString::fromLatin1(name), QString::fromLatin1(label),
            QJsonValue(dotted), text.isEmpty() ? dotted : text};
}

// Scripts get the raw text, and people get it quoted and escaped so control bytes stay visible.
ImageField textField(const char *key, const char *name, const char *label, const QString &t)
{
    return {QString::fromLatin1(key), QString::fromLatin1(name), QString::fromLatin1(label), QJsonValue(t),
            quotedText(t)};
}

// Every flag reports "Flags" as its parameter name, because the bits share one record byte.
ImageField flag(const char *key, const char *label, bool b)
{
    return {QString::fromLatin1(key), u"Flags"_s, QString::fromLatin1(label), QJsonValue(b), yesNo(b)};
}

} // namespace

// A quote or backslash gets a backslash before it. C0 controls and 0x7F..0x9F become \x with two
// lowercase hex digits, so a tab becomes \x09.
QString quotedText(const QString &text)
{
    QString out = u"\""_s;
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            out += u"\\x%1"_s.arg(uint(c.unicode()), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return out + u'"';
}

// The list order is the order imageText prints. The fixed words (empty name) come from the decoded
// image, not from the parameters.
QList<ImageField> generalFields(const DecodedImage &d)
{
    const ImageParameters &p = d.parameters;
    const QString gateway = dottedOctets(p.Gateway);
    // All four octets at 255 are shown as "off", with the address kept beside it in the text.
    const bool gatewayOff = p.Gateway == std::array<uint8_t, 4>{255, 255, 255, 255};
    const QString privacy = fieldText(p.Snmp_Priv_Pass);
    return {
        number("headWord", "", "Head word", d.headWord),
        number("serialBaudRate", "Serial_Baud_Rate", "Bit rate", p.Serial_Baud_Rate,
               u"%1 bit/s"_s.arg(p.Serial_Baud_Rate)),
        number("serialDataBits", "Serial_Data_Bits", "Data bits", p.Serial_Data_Bits),
        number("serialParity", "Serial_Parity", "Parity", p.Serial_Parity, parityName(p.Serial_Parity)),
        number("modbusId", "Modbus_Id", "Modbus slave address", p.Modbus_Id),
        address("ipAddress", "Ip_Address", "IP address", dottedOctets(p.Ip_Address)),
        address("subnetMask", "Subnet_Mask", "Subnet mask", dottedOctets(p.Subnet_Mask)),
        address("gateway", "Gateway", "Gateway", gateway, gatewayOff ? u"off (%1)"_s.arg(gateway) : gateway),
        number("applicationPort", "", "Application port", d.applicationPort),
        number("portWord1", "", "Port word at offset 54", d.portWord1),
        number("portWord2", "", "Port word at offset 56", d.portWord2),
        number("serialBaudRate2", "Serial_Baud_Rate_2", "Bit rate (second copy)", p.Serial_Baud_Rate_2,
               u"%1 bit/s"_s.arg(p.Serial_Baud_Rate_2)),
        number("serialDataBits2", "Serial_Data_Bits_2", "Data bits (second copy)", p.Serial_Data_Bits_2),
        number("serialParity2", "Serial_Parity_2", "Parity (second copy)", p.Serial_Parity_2,
               parityName(p.Serial_Parity_2)),
        number("serialOptions", "Serial_Options", "Serial options", p.Serial_Options,
               serialOptionsText(p.Serial_Options)),
        number("nbIn", "Nb_In", "Nb_In", p.Nb_In),
        number("nbOut", "Nb_Out", "Nb_Out", p.Nb_Out),
        number("allBitsByte", "", "Byte at offset 131", d.allBitsByte),
        number("readCount", "SNMP_Read_Count", "Read objects", p.SNMP_Read_Count),
        number("writeCount", "SNMP_Write_Count", "Write objects", p.SNMP_Write_Count),
        number("readAddress", "SNMP_Read_Addr", "Read table address", p.SNMP_Read_Addr,
               hex(p.SNMP_Read_Addr)),
        number("writeAddress", "SNMP_Write_Addr", "Write table address", p.SNMP_Write_Addr,
               hex(p.SNMP_Write_Addr)),
        number("snmpOptions", "Snmp_Options", "SNMP options", p.Snmp_Options,
               snmpOptionsText(p.Snmp_Options)),
        textField("nameOfStation", "Name_Of_Station", "Station name", fieldText(p.Name_Of_Station)),
        textField("contact", "Snmp_Contact", "Contact", fieldText(p.Snmp_Contact)),
        textField("location", "Snmp_Location", "Location", fieldText(p.Snmp_Location)),
        textField("v3User", "Snmp_User", "SNMPv3 user", fieldText(p.Snmp_User)),
        textField("authPass", "Snmp_Auth_Pass", "SNMPv3 authentication pass phrase",
                  fieldText(p.Snmp_Auth_Pass)),
        {u"privPass"_s, u"Snmp_Priv_Pass"_s, u"SNMPv3 privacy pass phrase"_s, QJsonValue(privacy),
         privacy.isEmpty() ? quotedText(privacy)
                           : quotedText(privacy) + u" (hex "_s + hexBytes(p.Snmp_Priv_Pass) + u')'},
        {u"tail"_s, u"Tail"_s, u"Record tail"_s, QJsonValue(hexBytes(p.Tail)),
         hexBytes(p.Tail).isEmpty() ? u"all zero"_s : hexBytes(p.Tail)},
        number("tailWord", "Tail_Word", "Record tail word", p.Tail_Word),
        number("checksum", "Checksum", "Check sum", d.checksum),
    };
}

// The trap flags, the period and the trap address are added only for the read table. The JSON
// "int" key and the "Type" text come from the same Int flag.
QList<ImageField> recordFields(const SNMPRecord &r, bool readTable)
{
    const bool isInt = r.Flags & RecordFlag::Int;
    QString size = u"%1 bits"_s.arg(r.NumBits);
    // The byte count is shown only for string objects whose size divides by 8: 40 bits gives "40
    // bits (5 bytes)".
    if (!isInt && r.NumBits % 8 == 0)
        size += u" (%1 bytes)"_s.arg(r.NumBits / 8);
    QList<ImageField> fields{
        number("position", "Position", "Position", r.Position),
        number("bit", "Bit", "Bit", r.Bit),
        number("numBits", "NumBits", "Size", r.NumBits, size),
        number("conversion", "Conversion", "Conversion", r.Conversion),
        {u"int"_s, u"Flags"_s, u"Type"_s, QJsonValue(isInt), isInt ? u"Int"_s : u"String"_s},
    };
    if (readTable) {
        fields << flag("onChange", "Trap on change", r.Flags & RecordFlag::OnChange)
               << flag("onCommand", "Trap on command", r.Flags & RecordFlag::OnCommand)
               << flag("onTimer", "Trap on timer", r.Flags & RecordFlag::OnTimer)
               << number("time", "Time", "Trap period", r.Time, u"%1 ms"_s.arg(r.Time));
    }
    fields << textField("community", "Community", "Community", fieldText(r.Community))
           << textField("description", "Description", "Description", fieldText(r.Description));
    if (readTable)
        fields << address("ip", "IP", "Trap address", dottedNumber(r.IP));
    return fields;
}

// `slot` counts from zero, so slot 2 is shown as "read object 3 (...)".
QString objectName(bool readTable, int slot, const SNMPRecord &record)
{
    return u"%1 object %2 (%3)"_s.arg(readTable ? u"read"_s : u"write"_s)
        .arg(slot + 1)
        .arg(fieldText(record.Description));
}

// size, checksumOk, sound and problems are present in every case, and an undecoded image still
// gets general as null and empty read and write arrays, so the key set stays the same.
QJsonObject imageJson(const DecodedImage &d)
{
    QJsonObject doc{{u"size"_s, qint64(d.size)},
                    {u"checksumOk"_s, d.checksumOk()},
                    {u"sound"_s, d.sound()},
                    {u"problems"_s, QJsonArray::fromStringList(d.problems)}};
    if (!d.decoded) {
        doc[u"general"_s] = QJsonValue::Null;
        doc[u"read"_s] = QJsonArray();
        doc[u"write"_s] = QJsonArray();
        return doc;
    }
    // Written only for a decoded image, after the early return.
    doc[u"computedChecksum"_s] = qint64(d.computedChecksum);
    QJsonObject general;
    for (const ImageField &f : generalFields(d))
        general[f.key] = f.value;
    // These keys are added after the generalFields keys and would replace any key of the same
    // name.
    const ImageParameters &p = d.parameters;
    // The flags by name, beside the numbers that hold them.
    general[u"rs232"_s] = bool(p.Serial_Options & SerialOption::Rs232);
    general[u"swapBytes"_s] = bool(p.Serial_Options & SerialOption::SwapBytes);
    general[u"settingsRead"_s] = bool(p.Serial_Options & SerialOption::Read);
    using namespace SnmpOption;
    for (const auto &[bit, key] : {std::pair{V1, "snmpV1"},
                                   {V2, "snmpV2"},
                                   {V3, "snmpV3"},
                                   {Auth, "v3Auth"},
                                   {Priv, "v3Priv"},
                                   {Md5, "authMd5"},
                                   {Sha, "authSha"},
                                   {Des, "privDes"},
                                   {Aes, "privAes"}})
        general[QString::fromLatin1(key)] = bool(p.Snmp_Options & bit);
    general[u"privPassHex"_s] = hexBytes(p.Snmp_Priv_Pass);
    doc[u"general"_s] = general;
    // Read rows come first. Each row's "slot" is zero-based, unlike the one-based number
    // objectName shows.
    for (const bool readTable : {true, false}) {
        QJsonArray rows;
        const QList<SNMPRecord> &records = readTable ? d.read : d.write;
        for (qsizetype k = 0; k < records.size(); ++k) {
            QJsonObject row{{u"slot"_s, qint64(k)}};
            for (const ImageField &f : recordFields(records.at(k), readTable))
                row[f.key] = f.value;
            rows.append(row);
        }
        doc[readTable ? u"read"_s : u"write"_s] = rows;
    }
    return doc;
}

// The first line always shows the size and the verdict. The problems follow, indented, even when
// nothing was decoded.
QString imageText(const DecodedImage &d)
{
    QString out =
        u"Configuration image of %1 bytes: %2\n"_s.arg(d.size).arg(d.sound() ? u"sound"_s : u"refused"_s);
    for (const QString &problem : d.problems)
        out += u"  %1\n"_s.arg(problem);
    if (!d.decoded)
        return out;
    out +=
        u"General block (check sum %1, the block adds up to %2)\n"_s.arg(d.checksum).arg(d.computedChecksum);
    const QList<ImageField> fields = generalFields(d);
    QStringList labels;
    qsizetype width = 0;
    for (const ImageField &f : fields) {
        // The parameter name is added only when it differs from the label: "IP address
        // (Ip_Address):", but only "Nb_In:" for Nb_In.
        labels << (f.name.isEmpty() || f.name == f.label ? f.label : u"%1 (%2)"_s.arg(f.label, f.name)) +
                      u':';
        // The longest label sets the column. The negative width below pads every label on the
        // right, so all values start in the same column.
        width = std::max(width, labels.last().size());
    }
    for (qsizetype i = 0; i < fields.size(); ++i)
        out += u"  %1 %2\n"_s.arg(labels.at(i), -int(width)).arg(fields.at(i).text);
    for (const bool readTable : {true, false}) {
        const QList<SNMPRecord> &records = readTable ? d.read : d.write;
        out += u"%1 table: %2 object(s)\n"_s.arg(readTable ? u"Read"_s : u"Write"_s).arg(records.size());
        for (qsizetype k = 0; k < records.size(); ++k) {
            QStringList parts;
            for (const ImageField &f : recordFields(records.at(k), readTable))
                parts << f.label + u' ' + f.text;
            // Each record takes one line: its name, then "label text" pairs separated by commas.
            out += u"  %1: %2\n"_s.arg(objectName(readTable, int(k), records.at(k)), parts.join(u", "_s));
        }
    }
    return out;
}

} // namespace tessaro
