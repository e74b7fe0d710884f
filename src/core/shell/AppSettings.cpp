/*
 * Reads and writes the program's settings XML. A static XmlPattern lists seven group/value paths,
 * readXml gives one optional leaf per path, and settingsFrom maps the leaves onto AppSettings,
 * keeping defaults for missing ones. settingsXml writes the same elements back, and Save_Setting
 * writes the file only when every text passes the XmlTextCheck.
 */
#include "core/shell/AppSettings.h"

#include "core/common/XmlStream.h"
#include "core/common/XmlUtil.h"

namespace tessaro {

namespace {

// Every item is a value element inside its group element; each is read on its own.
enum Item { ProjectName, IpAddress, Language, Internet, Update, JumpField, AutoSize, ItemCount };

const XmlPattern &settingsPattern()
{
    static const XmlPattern pattern = [] {
        XmlPattern p;
        // The rows must stay in Item order, because settingsFrom reads leaf k as item k.
        const char *const paths[ItemCount][2] = {{"lastproj", "projectname"},
                                                 {"lastipadd", "ipaddress"},
                                                 {"lastlang", "language"},
                                                 {"lastinternet", "enable_internet"},
                                                 {"lastinternet", "enable_update"},
                                                 {"lastinternet", "enable_jump_field_tables"},
                                                 {"lastinternet", "Double_Click_Auto_Size"}};
        for (const auto &path : paths)
            p.leaf({QString::fromLatin1(path[0]), QString::fromLatin1(path[1])}); // leaf k is item k
        return p;
    }();
    return pattern;
}

// A document that was refused reads like one without any of the elements: every fallback.
AppSettings settingsFrom(const XmlRead &xml)
{
    AppSettings s;
    if (!xml.ok() || !xml.value.exists)
        return s;
    auto item = [&](Item i) { return xml.value.leaves[std::size_t(i)]; };
    // Only the exact text "1" is true; a missing leaf or any other text reads as false.
    auto flag = [&](Item i) { return item(i) == QStringLiteral("1"); };
    // A missing project name becomes empty, while the IP address and the language keep their
    // AppSettings defaults.
    s.projectName = item(ProjectName).value_or(QString());
    s.ipAddress = item(IpAddress).value_or(s.ipAddress);
    s.language = item(Language).value_or(s.language);
    s.enableInternet = flag(Internet);
    s.enableUpdate = flag(Update);
    s.jumpFieldTables = flag(JumpField);
    s.doubleClickAutoSize = flag(AutoSize);
    return s;
}

QString flagText(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

AppSettings readSettings(const QByteArray &xml)
{
    return settingsFrom(readXml(xml, settingsPattern()));
}

AppSettings loadSettingsFile(const QString &path)
{
    // Missing, refused or unreadable: the defaults; the next save replaces the file.
    return settingsFrom(readXmlFile(path, settingsPattern()));
}

// The same check object sees every text element, so one bad value anywhere makes the whole
// document fail the check.
QByteArray settingsXml(const AppSettings &s, XmlTextCheck *check)
{
    XmlDocWriter xml;
    xml.start(QStringLiteral("Conf_Settings"));
    xml.start(QStringLiteral("lastproj"));
    xml.textElement(QStringLiteral("projectname"), s.projectName, check);
    xml.end();
    xml.start(QStringLiteral("lastipadd"));
    xml.textElement(QStringLiteral("ipaddress"), s.ipAddress, check);
    xml.end();
    xml.start(QStringLiteral("lastlang"));
    xml.textElement(QStringLiteral("language"), s.language, check);
    xml.end();
    xml.start(QStringLiteral("lastinternet"));
    xml.textElement(QStringLiteral("enable_internet"), flagText(s.enableInternet), check);
    xml.textElement(QStringLiteral("enable_update"), flagText(s.enableUpdate), check);
    xml.textElement(QStringLiteral("enable_jump_field_tables"), flagText(s.jumpFieldTables), check);
    xml.textElement(QStringLiteral("Double_Click_Auto_Size"), flagText(s.doubleClickAutoSize), check);
    return xml.finish();
}

WriteResult Save_Setting(const AppSettings &settings, const QString &path)
{
    XmlTextCheck check;
    const QByteArray bytes = settingsXml(settings, &check);
    // On a failed check the file is not written, and any existing file stays as it was.
    if (!check.ok())
        return check.result(path);
    return saveFileWhole(path, bytes);
}

} // namespace tessaro
