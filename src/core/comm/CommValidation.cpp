#include "core/comm/CommValidation.h"

#include "core/comm/CommSettings.h"
#include "core/common/Numbers.h"
#include "core/text/TextNames.h"

#include <algorithm>

namespace tessaro {

namespace {

bool inRange(const QString &text, int low, int high)
{
    const int v = readInt(text).value_or(-1); // text that is not a number counts as -1
    return v >= low && v <= high;
}

// The four octets as one number; every octet has passed its 0..255 check.
quint32 address(const std::array<QString, 4> &octets)
{
    quint32 a = 0;
    for (const QString &o : octets)
        a = (a << 8) | quint32(readInt(o).value_or(0));
    return a;
}

// A mask is its ones, then its zeros: inverted, it is one less than a power of two.
bool contiguousMask(quint32 mask)
{
    const quint32 hostBits = ~mask;
    return (hostBits & (hostBits + 1)) == 0;
}

} // namespace

int hexDigitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

bool check_Hex_Privacy_Pass(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return hexDigitValue(c) >= 0; });
}

std::optional<int> checkCommSettings(const CommSettings &s)
{
    for (int i = 0; i < 4; ++i) {
        if (!inRange(s.ip[i], 0, 255))
            return Text::IpOctetOutOfRange1 + i;
    }
    for (int i = 0; i < 4; ++i) {
        if (!inRange(s.subnetMask[i], 0, 255))
            return Text::MaskOctetOutOfRange1 + i;
    }
    if (s.gatewayEnabled) {
        for (int i = 0; i < 4; ++i) {
            if (!inRange(s.gateway[i], 0, 255))
                return Text::GatewayOctetOutOfRange1 + i;
        }
    }
    if (s.snmpVersion == 3 && s.securityLevel >= 1 && s.authPass.trimmed().size() < 8)
        return Text::AuthPassTooShort;
    if (s.snmpVersion == 3 && s.securityLevel == 2) {
        const QString priv = s.privPass.trimmed();
        if (s.privMode == 1 && s.privHex) {
            if (priv.size() % 2 != 0)
                return Text::PrivPassHexOdd;
            if (!check_Hex_Privacy_Pass(priv))
                return Text::PrivPassHexBadChar;
            // The image keeps at most 16 key bytes: more digits would be cut without a word.
            if (priv.size() > 32)
                return Text::PrivPassTooLong;
        } else if (priv.size() > 16) {
            return Text::PrivPassTooLong;
        }
    }
    if (!inRange(s.modbusId, 1, 247))
        return Text::ModbusIdOutOfRange;
    // Rules added after the ones above, so that every earlier message keeps its place.
    // An authenticated SNMPv3 user needs a name, and managers refuse passphrases under 8 characters.
    if (s.snmpVersion == 3 && s.securityLevel >= 1 && s.v3User.trimmed().isEmpty())
        return Text::UserEmpty;
    if (s.snmpVersion == 3 && s.securityLevel == 2 && !(s.privMode == 1 && s.privHex) &&
        s.privPass.trimmed().size() < 8)
        return Text::PrivPassTooShort;
    const quint32 mask = address(s.subnetMask);
    if (!contiguousMask(mask))
        return Text::MaskNotContiguous;
    if (s.gatewayEnabled && (address(s.gateway) & mask) != (address(s.ip) & mask))
        return Text::GatewayOutsideSubnet;
    return std::nullopt;
}

} // namespace tessaro
