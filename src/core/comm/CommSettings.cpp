/*
 * Turns the element texts of ParGen.xml into the editor's CommSettings and supplies the fixed
 * texts its selectors show. settingsFrom writes each element that is present over a
 * default-constructed CommSettings, so an element missing from the file keeps the struct's
 * default. readParGen and loadParGenForEditor differ in where the texts come from and in what
 * follows: the editor load swaps a failed read for editorFallbacks() and forces the map type.
 */
#include "core/comm/CommSettings.h"

#include "core/comm/ParGenFile.h"
#include "core/comm/ParGenNames.h"
#include "core/common/Numbers.h"

#include <QFile>

namespace tessaro {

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

// Built once from BaudRates in its order, so the text at position k is the rate that a stored
// index k selects; position 7, for example, reads "115200".
const QStringList &baudRateTexts()
{
    static const QStringList list = [] {
        QStringList texts;
        for (uint32_t rate : BaudRates)
            texts << QString::number(rate);
        return texts;
    }();
    return list;
}

const QStringList &parityTexts()
{
    static const QStringList list{QStringLiteral("NONE"), QStringLiteral("ODD"), QStringLiteral("EVEN")};
    return list;
}

// Only the two exact phrases count after trimming and upper-casing: " auth priv " gives 2, while
// "Auth  Priv" with two spaces, an empty text or any other word gives 0.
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

namespace {

namespace N = ParGenName;

ParGenLoad settingsFrom(const ParGenRead &xml)
{
    ParGenLoad r;
    // The error is copied before the check, so a refused document still reports why; its value
    // stays the default-constructed CommSettings.
    r.error = xml.error;
    if (!xml.ok())
        return r;
    CommSettings &s = r.value;
    auto text = [&](const char *name, QString &field) {
        if (const auto t = xml.value.text(name))
            field = *t;
    };
    // Only the exact text "1" sets a flag; " 1", "true" and a missing element all give false.
    auto flag = [&](const char *name) { return xml.value.text(name) == QStringLiteral("1"); };
    auto index = [&](const char *name, int fallback) {
        const auto t = xml.value.text(name);
        // A present but unreadable number falls back just as a missing one does, and no range
        // check happens here, so an index such as 99 reaches the settings.
        return t ? readInt(*t).value_or(fallback) : fallback;
    };
    auto code = [&](const char *name, int (*f)(const QString &)) {
        // A missing element is coded as an empty text, which each code function maps to 0.
        return f(xml.value.text(name).value_or(QString()));
    };

    for (int i = 0; i < 4; ++i) {
        text(N::Ip[i], s.ip[i]);
        text(N::SubnetMask[i], s.subnetMask[i]);
    }
    for (int i = 0; i < 4; ++i)
        text(N::Gateway[i], s.gateway[i]);
    s.gatewayEnabled = flag(N::GatewayEnabled);
    text(N::NameOfStation, s.nameOfStation);
    // The last version element that holds "1" decides; none gives version 3.
    s.snmpVersion = 3;
    if (flag(N::SnmpVersion1))
        s.snmpVersion = 1;
    if (flag(N::SnmpVersion2))
        s.snmpVersion = 2;
    if (flag(N::SnmpVersion3))
        s.snmpVersion = 3;
    text(N::V3User, s.v3User);
    s.securityLevel = code(N::SecurityLevel, Security_Level_Code);
    text(N::AuthPass, s.authPass);
    s.authMode = code(N::AuthMode, Auth_Mode_Code);
    text(N::PrivPass, s.privPass);
    s.privMode = code(N::PrivMode, Priv_Mode_Code);
    s.privHex = flag(N::PrivHex);
    s.serial = index(N::Serial, 0);
    s.baudRate = index(N::BaudRate, DefaultBaudRate);
    s.parity = index(N::Parity, 0);
    text(N::ModbusId, s.modbusId);
    s.swapBytes = flag(N::SwapBytes);
    text(N::Contact, s.contact);
    text(N::Location, s.location);
    s.mapType = index(N::MapType, 0);
    return r;
}

} // namespace

ParGenLoad readParGen(const QByteArray &xml)
{
    return settingsFrom(readParGenTexts(xml));
}

CommSettings editorFallbacks()
{
    CommSettings s;
    s.mapType = 1; // this model always uses the dynamic map
    return s;
}

ParGenLoad loadParGenForEditor(const QString &path)
{
    // An absent file has every element missing: the editor's fallbacks.
    ParGenLoad r = settingsFrom(loadParGenTexts(path));
    if (!r.ok()) {
        // Never the values of an earlier showing: they may belong to another configuration.
        r.value = editorFallbacks();
        return r;
    }
    // A successful read still drops the file's SNMP_MapType, so the editor shows the dynamic map;
    // readParGen keeps the file's value.
    r.value.mapType = editorFallbacks().mapType;
    return r;
}

} // namespace tessaro
