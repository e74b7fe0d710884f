// The editor's ParGen.xml writer, apart from the reader.
#include "core/comm/CommSettings.h"
#include "core/comm/ParGenNames.h"
#include "core/common/XmlText.h"
#include "core/common/XmlUtil.h"

namespace tessaro {

namespace {

namespace N = ParGenName;

// An index outside the list, negative or past its end, gives an empty text rather than failing, so
// a stored choice out of range writes an empty element.
QString listText(const QStringList &list, int index)
{
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}

// Booleans go into the file as "1" or "0".
QString flagText(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Builds the whole document in one fixed order of elements; every text goes through `check`, which
// the caller must read afterwards to know whether the bytes can be saved.
QByteArray parGenXml(const CommSettings &s, XmlTextCheck *check)
{
    XmlDocWriter xml;
    xml.start(QString::fromLatin1(N::Root));
    auto put = [&](const char *name, const QString &text) {
        xml.textElement(QString::fromLatin1(name), text, check);
    };
    // Address, mask and gateway each write one element per part, four parts apiece, as the
    // settings hold them.
    for (int i = 0; i < 4; ++i)
        put(N::Ip[i], s.ip[i]);
    for (int i = 0; i < 4; ++i)
        put(N::SubnetMask[i], s.subnetMask[i]);
    for (int i = 0; i < 4; ++i)
        put(N::Gateway[i], s.gateway[i]);
    put(N::GatewayEnabled, flagText(s.gatewayEnabled));
    put(N::Port, fixedPort());
    put(N::NameOfStation, s.nameOfStation);
    // The version becomes three flags with at most one of them "1": version 2 writes 0, 1, 0, and
    // a version outside 1 to 3 writes all three as "0".
    put(N::SnmpVersion1, flagText(s.snmpVersion == 1));
    put(N::SnmpVersion2, flagText(s.snmpVersion == 2));
    put(N::SnmpVersion3, flagText(s.snmpVersion == 3));
    put(N::V3User, s.v3User);
    put(N::SecurityLevel, listText(securityLevelTexts(), s.securityLevel));
    put(N::AuthPass, s.authPass);
    put(N::AuthMode, listText(authModeTexts(), s.authMode));
    put(N::PrivPass, s.privPass);
    put(N::PrivMode, listText(privModeTexts(), s.privMode));
    put(N::PrivHex, flagText(s.privHex));
    put(N::Serial, QString::number(s.serial));
    put(N::BaudRate, QString::number(s.baudRate));
    put(N::Parity, QString::number(s.parity));
    put(N::ModbusId, s.modbusId);
    put(N::SwapBytes, flagText(s.swapBytes));
    put(N::Contact, s.contact);
    put(N::Location, s.location);
    put(N::MapType, QString::number(s.mapType));
    xml.end();
    // Written after end(), so the comment follows the root element rather than sitting inside it.
    xml.comment(QStringLiteral("SW_VERSION = 1.000")); // after the root element
    return xml.finish();
}

WriteResult saveParGen(const CommSettings &settings, const QString &path)
{
    XmlTextCheck check;
    const QByteArray bytes = parGenXml(settings, &check);
    // On a refused text nothing reaches the disk, so a file already at `path` stays as it was.
    if (!check.ok())
        return check.result(path);
    return saveFileWhole(path, bytes);
}

} // namespace tessaro
