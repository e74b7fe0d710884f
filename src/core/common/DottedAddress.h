#pragma once

#include <QString>
#include <array>

namespace tessaro {

// An IPv4 address from its four parts as typed, joined with dots ("192.168.0.5").
inline QString dottedAddress(const std::array<QString, 4> &parts)
{
    return parts[0] + u'.' + parts[1] + u'.' + parts[2] + u'.' + parts[3];
}

} // namespace tessaro
