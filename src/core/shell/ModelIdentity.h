#pragma once

#include <QString>
#include <QUrl>

namespace tessaro {

// The one converter model this configurator serves.
namespace ModelIdentity {
inline QString windowTitle()
{
    return QStringLiteral("Velmora - Tessaro CX9137 - Modbus Slave / SNMP Agent ");
}
inline QString modelCode()
{
    return QStringLiteral("CX9137");
}
inline QString description()
{
    return QStringLiteral("Modbus Slave / SNMP Agent - Converter");
}
inline QString deviceCode()
{
    return QStringLiteral("GX9137");
}
inline QString manualCode()
{
    return QStringLiteral("MX9137");
}
inline QString softwareVersion()
{
    return QStringLiteral("1.000");
}

// The updater job: its title, the firmware image in MASTER, and where the device keeps its
// write-protection code together with the code it checks before accepting writes.
inline QString updaterTitle()
{
    return QStringLiteral("Velmora - CX9137 Ethernet Update");
}
inline QString firmwareFile()
{
    return QStringLiteral("SimGX9137.sim");
}
inline QString addressProtection()
{
    return QStringLiteral("0x7FF00");
}
inline QString protection()
{
    return QStringLiteral("0x5A3");
}

// The MIB: the maker's organisation and private enterprise number (the number set aside for
// documentation, so it collides with no real maker).
inline QString organisation()
{
    return QStringLiteral("Velmora");
}
constexpr int enterpriseNumber = 32473;

// The maker's web site; the .example name can never reach a real site.
inline QString makerSite()
{
    return QStringLiteral("https://www.velmora.example");
}
inline QString makerSiteLabel()
{
    return QStringLiteral("www.velmora.example");
}
QUrl productPage();
QUrl downloadPage();
} // namespace ModelIdentity

} // namespace tessaro
