#include "core/comm/CommSettings.h"

#include "core/common/XmlUtil.h"

#include <QFile>

namespace tessaro {

namespace {

const char *const kIpNames[] = {"PROFINET_IP1", "PROFINET_IP2", "PROFINET_IP3", "PROFINET_IP4"};
const char *const kSmNames[] = {"PROFINET_SM1", "PROFINET_SM2", "PROFINET_SM3", "PROFINET_SM4"};
const char *const kGatNames[] = {"PROFINET_GAT1", "PROFINET_GAT2", "PROFINET_GAT3", "PROFINET_GAT4"};

QString listText(const QStringList &list, int index)
{
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}

QString flagText(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

const QStringList &securityLevelTexts()
{
    static const QStringList list{QStringLiteral("NoAuth NoPriv"), QStringLiteral("Auth NoPriv"),
                                  QStringLiteral("Auth Priv")};
    return list;
}

const QStringList &authModeTexts()
{
    static const QStringList list{QStringLiteral("MD5"), QStringLiteral("SHA")};
    return list;
}

const QStringList &privModeTexts()
{
    static const QStringList list{QStringLiteral("DES"), QStringLiteral("AES")};
    return list;
}

const QStringList &serialTexts()
{
    static const QStringList list{QStringLiteral("RS232"), QStringLiteral("RS485")};
    return list;
}

const QStringList &baudRateTexts()
{
    static const QStringList list{QStringLiteral("1200"),  QStringLiteral("2400"),   QStringLiteral("4800"),
                                  QStringLiteral("9600"),  QStringLiteral("19200"),  QStringLiteral("38400"),
                                  QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("230400"),
                                  QStringLiteral("460800")};
    return list;
}

const QStringList &parityTexts()
{
    static const QStringList list{QStringLiteral("NONE"), QStringLiteral("ODD"), QStringLiteral("EVEN")};
    return list;
}

int Security_Level_Code(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    if (t == u"AUTH NOPRIV")
        return 1;
    if (t == u"AUTH PRIV")
        return 2;
    return 0;
}

int Auth_Mode_Code(const QString &text)
{
    return text.trimmed().toUpper() == u"SHA" ? 1 : 0;
}

int Priv_Mode_Code(const QString &text)
{
    return text.trimmed().toUpper() == u"AES" ? 1 : 0;
}

ParGenLoad readParGen(const QByteArray &xml)
{
    ParGenLoad r;
    const XmlLoad load = parseXml(xml);
    if (!load.ok()) {
        r.error = load.error;
        return r;
    }
    // The first top-level node is the settings element, whatever its name.
    const QDomNode root = load.value.firstChild();
    CommSettings &s = r.value;
    auto text = [&](const char *name, QString &field) {
        if (const auto t = childText(root, QString::fromLatin1(name)))
            field = *t;
    };
    auto flag = [&](const char *name) {
        return childText(root, QString::fromLatin1(name)) == QStringLiteral("1");
    };
    auto index = [&](const char *name, int fallback) {
        const auto t = childText(root, QString::fromLatin1(name));
        return t ? readInt(*t).value_or(fallback) : fallback;
    };
    auto code = [&](const char *name, int (*f)(const QString &)) {
        return f(childText(root, QString::fromLatin1(name)).value_or(QString()));
    };

    for (int i = 0; i < 4; ++i) {
        text(kIpNames[i], s.ip[i]);
        text(kSmNames[i], s.subnetMask[i]);
    }
    for (int i = 0; i < 4; ++i)
        text(kGatNames[i], s.gateway[i]);
    s.gatewayEnabled = flag("PROFINET_EN_GAT");
    text("PROFINET_NAME_STA", s.nameOfStation);
    // The last version element that holds "1" decides; none gives version 3.
    s.snmpVersion = 3;
    if (flag("SNMP_VERSION1"))
        s.snmpVersion = 1;
    if (flag("SNMP_VERSION2"))
        s.snmpVersion = 2;
    if (flag("SNMP_VERSION3"))
        s.snmpVersion = 3;
    text("SNMP_VER3_USER", s.v3User);
    s.securityLevel = code("SNMP_VER3_SECURITY_LEVEL", Security_Level_Code);
    text("SNMP_VER3_AUTHORITY", s.authPass);
    s.authMode = code("SNMP_VER3_AUTHORITY_MODE", Auth_Mode_Code);
    text("SNMP_VER3_PRIVACY", s.privPass);
    s.privMode = code("SNMP_VER3_PRIVACY_MODE", Priv_Mode_Code);
    s.privHex = flag("SNMP_VER3_PRIVACY_HEX");
    s.serial = index("MODBUS_SLAVE_SERIAL", 0);
    s.baudRate = index("MODBUS_SLAVE_BAUDRATE", 7);
    s.parity = index("MODBUS_SLAVE_PARITY", 0);
    text("MODBUS_SLAVE_IDDEVICE", s.modbusId);
    s.swapBytes = flag("MODBUS_SLAVE_SWAPBYTES");
    text("SNMP_Contact", s.contact);
    text("SNMP_Location", s.location);
    s.mapType = index("SNMP_MapType", 0);
    return r;
}

ParGenLoad loadParGenForEditor(const QString &path)
{
    ParGenLoad r;
    const OptionalFile file = readOptionalFile(path);
    r.error = file.error;
    if (file.exists && r.ok())
        r = readParGen(file.bytes);
    if (!r.ok())
        return r;
    // This model always uses the dynamic map.
    r.value.mapType = 1;
    return r;
}

QByteArray parGenXml(const CommSettings &s)
{
    QDomDocument doc;
    QDomNode root = doc.appendChild(doc.createElement(QStringLiteral("Par_Gen")));
    doc.appendChild(doc.createComment(QStringLiteral("SW_VERSION = 1.000")));
    auto put = [&](const char *name, const QString &text) {
        appendTextElement(doc, root, QString::fromLatin1(name), text);
    };
    for (int i = 0; i < 4; ++i)
        put(kIpNames[i], s.ip[i]);
    for (int i = 0; i < 4; ++i)
        put(kSmNames[i], s.subnetMask[i]);
    for (int i = 0; i < 4; ++i)
        put(kGatNames[i], s.gateway[i]);
    put("PROFINET_EN_GAT", flagText(s.gatewayEnabled));
    put("PROFINET_PORT", fixedPort());
    put("PROFINET_NAME_STA", s.nameOfStation);
    put("SNMP_VERSION1", flagText(s.snmpVersion == 1));
    put("SNMP_VERSION2", flagText(s.snmpVersion == 2));
    put("SNMP_VERSION3", flagText(s.snmpVersion == 3));
    put("SNMP_VER3_USER", s.v3User);
    put("SNMP_VER3_SECURITY_LEVEL", listText(securityLevelTexts(), s.securityLevel));
    put("SNMP_VER3_AUTHORITY", s.authPass);
    put("SNMP_VER3_AUTHORITY_MODE", listText(authModeTexts(), s.authMode));
    put("SNMP_VER3_PRIVACY", s.privPass);
    put("SNMP_VER3_PRIVACY_MODE", listText(privModeTexts(), s.privMode));
    put("SNMP_VER3_PRIVACY_HEX", flagText(s.privHex));
    put("MODBUS_SLAVE_SERIAL", QString::number(s.serial));
    put("MODBUS_SLAVE_BAUDRATE", QString::number(s.baudRate));
    put("MODBUS_SLAVE_PARITY", QString::number(s.parity));
    put("MODBUS_SLAVE_IDDEVICE", s.modbusId);
    put("MODBUS_SLAVE_SWAPBYTES", flagText(s.swapBytes));
    put("SNMP_Contact", s.contact);
    put("SNMP_Location", s.location);
    put("SNMP_MapType", QString::number(s.mapType));
    return doc.toByteArray(2);
}

WriteResult saveParGen(const CommSettings &settings, const QString &path)
{
    return saveFileWhole(path, parGenXml(settings));
}

} // namespace tessaro
