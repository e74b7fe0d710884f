#include "core/image/CommImage.h"

#include "core/comm/CommSettings.h"
#include "core/common/XmlUtil.h"
#include "core/image/ImageParameters.h"

#include <QFile>

namespace tessaro {

namespace {

// Snmp_Options bits.
enum : uint32_t {
    V1 = 0x001,
    V2 = 0x002,
    V3 = 0x004,
    Auth = 0x010,
    Priv = 0x020,
    Md5 = 0x040,
    Sha = 0x080,
    Des = 0x100,
    Aes = 0x200,
};

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

// Pairs of hexadecimal digits from the start; a last odd digit is dropped, a pair that is not two
// digits gives 0, and the key keeps as many bytes as its field holds.
template <std::size_t N> void putHexPairs(std::array<uint8_t, N> &field, const QString &text)
{
    field.fill(0);
    const qsizetype pairs = text.size() / 2;
    for (qsizetype k = 0; k < pairs && k < qsizetype(N); ++k) {
        const int hi = hexDigit(text.at(2 * k)), lo = hexDigit(text.at(2 * k + 1));
        field[std::size_t(k)] = (hi < 0 || lo < 0) ? 0 : uint8_t(hi * 16 + lo);
    }
}

} // namespace

uint32_t baudRateOfIndex(int index)
{
    static const uint32_t rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800};
    return index >= 0 && index < 10 ? rates[index] : 9600;
}

QString Read_Communication_Settings(const QByteArray &xml, ImageParameters &p)
{
    const XmlLoad load = parseXml(xml);
    if (!load.ok())
        return load.error;
    const QDomNode root = load.value.firstChild();
    auto text = [&](const char *name) { return childText(root, QString::fromLatin1(name)); };
    auto isOne = [&](const char *name) { return text(name) == QStringLiteral("1"); };
    auto number = [&](const char *name, int fallback) {
        const auto t = text(name);
        return t ? readInt(*t).value_or(fallback) : fallback;
    };

    const char *const octets[3][4] = {
        {"PROFINET_IP1", "PROFINET_IP2", "PROFINET_IP3", "PROFINET_IP4"},
        {"PROFINET_SM1", "PROFINET_SM2", "PROFINET_SM3", "PROFINET_SM4"},
        {"PROFINET_GAT1", "PROFINET_GAT2", "PROFINET_GAT3", "PROFINET_GAT4"},
    };
    const int fallbacks[3][4] = {{192, 168, 0, 5}, {255, 255, 255, 0}, {192, 168, 0, 1}};
    std::array<uint8_t, 4> *fields[3] = {&p.Ip_Address, &p.Subnet_Mask, &p.Gateway};
    for (int f = 0; f < 3; ++f) {
        for (int i = 0; i < 4; ++i)
            (*fields[f])[std::size_t(i)] = uint8_t(number(octets[f][i], fallbacks[f][i]) & 0xFF);
    }
    if (!isOne("PROFINET_EN_GAT"))
        p.Gateway.fill(255);

    putText(p.Name_Of_Station, text("PROFINET_NAME_STA").value_or(QStringLiteral("devicename1")));

    if (isOne("SNMP_VERSION1"))
        p.Snmp_Options |= V1;
    if (isOne("SNMP_VERSION2"))
        p.Snmp_Options |= V2;
    if (isOne("SNMP_VERSION3"))
        p.Snmp_Options |= V3;
    if (p.Snmp_Options & V3) {
        putText(p.Snmp_User, text("SNMP_VER3_USER").value_or(QString()));
        const int level = Security_Level_Code(text("SNMP_VER3_SECURITY_LEVEL").value_or(QString()));
        if (level >= 1)
            p.Snmp_Options |= Auth;
        if (level >= 2)
            p.Snmp_Options |= Priv;
        if (p.Snmp_Options & Auth) {
            putText(p.Snmp_Auth_Pass, text("SNMP_VER3_AUTHORITY").value_or(QString()));
            p.Snmp_Options |=
                Auth_Mode_Code(text("SNMP_VER3_AUTHORITY_MODE").value_or(QString())) == 1 ? Sha : Md5;
        }
        if (p.Snmp_Options & Priv) {
            p.Snmp_Options |=
                Priv_Mode_Code(text("SNMP_VER3_PRIVACY_MODE").value_or(QString())) == 1 ? Aes : Des;
            const bool hex = (p.Snmp_Options & Aes) && isOne("SNMP_VER3_PRIVACY_HEX");
            const QString privacy = text("SNMP_VER3_PRIVACY").value_or(QString());
            if (hex)
                putHexPairs(p.Snmp_Priv_Pass, privacy);
            else
                putText(p.Snmp_Priv_Pass, privacy);
        }
    }

    p.Serial_Options = text("MODBUS_SLAVE_SERIAL") == QStringLiteral("0") ? 0x41 : 0x40;
    p.Serial_Baud_Rate = p.Serial_Baud_Rate_2 = baudRateOfIndex(number("MODBUS_SLAVE_BAUDRATE", 7));
    p.Serial_Parity = p.Serial_Parity_2 = uint16_t(number("MODBUS_SLAVE_PARITY", 0));
    p.Modbus_Id = uint32_t(number("MODBUS_SLAVE_IDDEVICE", 1));
    if (isOne("MODBUS_SLAVE_SWAPBYTES"))
        p.Serial_Options |= 0x08;
    p.Nb_In = p.Nb_Out = 1024;
    putText(p.Snmp_Contact, text("SNMP_Contact").value_or(QString()));
    putText(p.Snmp_Location, text("SNMP_Location").value_or(QString()));
    return {};
}

QString Read_Communication_Settings_File(const QString &path, ImageParameters &p)
{
    const OptionalFile file = readOptionalFile(path);
    if (!file.exists || !file.error.isEmpty())
        return file.error;
    return Read_Communication_Settings(file.bytes, p);
}

} // namespace tessaro
