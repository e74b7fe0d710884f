/*
 * Fills the communication part of the image parameters from the texts of ParGen.xml, with fixed
 * fallbacks where a text is absent or not a number. Both public readers parse first and return on
 * failure before fillCommunication runs, so the caller's ImageParameters changes only after a
 * successful parse. fillCommunication writes straight into those fields. It adds SNMP option bits
 * to whatever Snmp_Options already holds, while Serial_Options is set afresh.
 */
#include "core/image/CommImage.h"

#include "core/comm/CommSettings.h"
#include "core/comm/CommValidation.h"
#include "core/comm/ParGenFile.h"
#include "core/comm/ParGenNames.h"
#include "core/common/Numbers.h"
#include "core/image/ImageParameters.h"

#include <QFile>

namespace tessaro {

namespace {

namespace N = ParGenName;

using namespace SnmpOption;

// Pairs of hexadecimal digits from the start; a last odd digit is dropped, a pair that is not two
// digits gives 0, and the key keeps as many bytes as its field holds.
template <std::size_t N> void putHexPairs(std::array<uint8_t, N> &field, const QString &text)
{
    field.fill(0);
    const qsizetype pairs = text.size() / 2;
    // Five digits give two pairs, so the fifth is dropped; reading stops at N pairs even when the
    // text is longer. For example, "13" gives 1*16+3 = 19.
    for (qsizetype k = 0; k < pairs && k < qsizetype(N); ++k) {
        const int hi = hexDigitValue(text.at(2 * k)), lo = hexDigitValue(text.at(2 * k + 1));
        field[std::size_t(k)] = (hi < 0 || lo < 0) ? 0 : uint8_t(hi * 16 + lo);
    }
}

} // namespace

uint32_t baudRateOfIndex(int index)
{
    // A negative index also falls back to 9600; the DefaultBaudRate fallback used below is an
    // index into this same table.
    return index >= 0 && index < int(BaudRates.size()) ? BaudRates[std::size_t(index)] : 9600;
}

namespace {

void fillCommunication(const ParGenTexts &xml, ImageParameters &p)
{
    auto text = [&](const char *name) { return xml.text(name); };
    auto isOne = [&](const char *name) { return text(name) == QStringLiteral("1"); };
    auto number = [&](const char *name, int fallback) {
        const auto t = text(name);
        return t ? readInt(*t).value_or(fallback) : fallback;
    };

    const char *const *octets[3] = {N::Ip, N::SubnetMask, N::Gateway};
    // Row f of fallbacks holds the four octets used for the address in fields[f] when its text is
    // missing or not a number. The & 0xFF keeps the low byte only, so 256 is stored as 0 and 300
    // as 44.
    const int fallbacks[3][4] = {{192, 168, 0, 5}, {255, 255, 255, 0}, {192, 168, 0, 1}};
    std::array<uint8_t, 4> *fields[3] = {&p.Ip_Address, &p.Subnet_Mask, &p.Gateway};
    for (int f = 0; f < 3; ++f) {
        for (int i = 0; i < 4; ++i)
            (*fields[f])[std::size_t(i)] = uint8_t(number(octets[f][i], fallbacks[f][i]) & 0xFF);
    }
    // Any value other than exactly "1", a missing text included, turns the gateway off, stored as
    // 255.255.255.255.
    if (!isOne(N::GatewayEnabled))
        p.Gateway.fill(255);

    putText(p.Name_Of_Station, text(N::NameOfStation).value_or(QStringLiteral("devicename1")));

    if (isOne(N::SnmpVersion1))
        p.Snmp_Options |= V1;
    if (isOne(N::SnmpVersion2))
        p.Snmp_Options |= V2;
    if (isOne(N::SnmpVersion3))
        p.Snmp_Options |= V3;
    // User, level and passwords are read only when v3 is set. Level 1 adds Auth; level 2 or more
    // adds both Auth and Priv.
    if (p.Snmp_Options & V3) {
        putText(p.Snmp_User, text(N::V3User).value_or(QString()));
        const int level = Security_Level_Code(text(N::SecurityLevel).value_or(QString()));
        if (level >= 1)
            p.Snmp_Options |= Auth;
        if (level >= 2)
            p.Snmp_Options |= Priv;
        if (p.Snmp_Options & Auth) {
            putText(p.Snmp_Auth_Pass, text(N::AuthPass).value_or(QString()));
            // A mode code of 1 selects Sha, and any other code, an unknown text included, selects
            // Md5; the same holds for Aes and Des below.
            p.Snmp_Options |= Auth_Mode_Code(text(N::AuthMode).value_or(QString())) == 1 ? Sha : Md5;
        }
        if (p.Snmp_Options & Priv) {
            p.Snmp_Options |= Priv_Mode_Code(text(N::PrivMode).value_or(QString())) == 1 ? Aes : Des;
            // The privacy key is read as hexadecimal pairs only with Aes; with Des the text is
            // always stored as it is.
            const bool hex = (p.Snmp_Options & Aes) && isOne(N::PrivHex);
            const QString privacy = text(N::PrivPass).value_or(QString());
            if (hex)
                putHexPairs(p.Snmp_Priv_Pass, privacy);
            else
                putText(p.Snmp_Priv_Pass, privacy);
        }
    }

    // This is an assignment, not an or, so options from an earlier fill do not survive. Only a
    // text of exactly "0" selects Rs232.
    p.Serial_Options = SerialOption::Read;
    if (text(N::Serial) == QStringLiteral("0"))
        p.Serial_Options |= SerialOption::Rs232;
    // Both serial ports get the same rate and parity. A baud index outside the table gives 9600
    // through baudRateOfIndex.
    p.Serial_Baud_Rate = p.Serial_Baud_Rate_2 = baudRateOfIndex(number(N::BaudRate, DefaultBaudRate));
    p.Serial_Parity = p.Serial_Parity_2 = uint16_t(number(N::Parity, 0));
    p.Modbus_Id = uint32_t(number(N::ModbusId, 1));
    if (isOne(N::SwapBytes))
        p.Serial_Options |= SerialOption::SwapBytes;
    p.Nb_In = p.Nb_Out = 1024;
    putText(p.Snmp_Contact, text(N::Contact).value_or(QString()));
    putText(p.Snmp_Location, text(N::Location).value_or(QString()));
}

} // namespace

Result<> Read_Communication_Settings(const QByteArray &xml, ImageParameters &p)
{
    const ParGenRead read = readParGenTexts(xml);
    if (!read.ok())
        return failure(read.error);
    fillCommunication(read.value, p);
    return {};
}

Result<> Read_Communication_Settings_File(const QString &path, ImageParameters &p)
{
    const ParGenRead read = loadParGenTexts(path);
    if (!read.ok())
        return failure(read.error);
    // A file that does not exist is not an error: p keeps the values it had.
    if (read.value.exists)
        fillCommunication(read.value, p);
    return {};
}

} // namespace tessaro
