#pragma once

#include <QString>
#include <QUrl>

namespace tessaro {

// The one converter model this configurator serves.
namespace ModelIdentity {
inline QString windowTitle() { return QStringLiteral("Velmora - Tessaro CX9137 - Modbus Slave / SNMP Agent "); }
inline QString modelCode() { return QStringLiteral("CX9137"); }
inline QString description() { return QStringLiteral("Modbus Slave / SNMP Agent - Converter"); }
inline QString deviceCode() { return QStringLiteral("GX9137"); }
inline QString manualCode() { return QStringLiteral("MX9137"); }
inline QString softwareVersion() { return QStringLiteral("1.000"); }

// The maker's web site; the .example name can never reach a real site.
inline QString makerSite() { return QStringLiteral("https://www.velmora.example"); }
inline QString makerSiteLabel() { return QStringLiteral("www.velmora.example"); }
QUrl productPage();
QUrl downloadPage();
} // namespace ModelIdentity

} // namespace tessaro
