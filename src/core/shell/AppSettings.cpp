#include "core/shell/AppSettings.h"

#include "core/common/XmlUtil.h"

#include <QFile>

namespace tessaro {

namespace {

std::optional<QString> item(const QDomNode &root, const char *group, const char *value)
{
    const QDomElement g = root.firstChildElement(QString::fromLatin1(group));
    if (g.isNull())
        return std::nullopt;
    return childText(g, QString::fromLatin1(value));
}

bool flag(const QDomNode &root, const char *value)
{
    return item(root, "lastinternet", value) == QStringLiteral("1");
}

QString flagText(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

AppSettings readSettings(const QByteArray &xml)
{
    AppSettings s;
    const XmlLoad load = parseXml(xml);
    // The reader takes the first top-level node as the root, whatever it is.
    const QDomNode root = load.value.firstChild();
    s.projectName = item(root, "lastproj", "projectname").value_or(QString());
    s.ipAddress = item(root, "lastipadd", "ipaddress").value_or(s.ipAddress);
    s.language = item(root, "lastlang", "language").value_or(s.language);
    s.enableInternet = flag(root, "enable_internet");
    s.enableUpdate = flag(root, "enable_update");
    s.jumpFieldTables = flag(root, "enable_jump_field_tables");
    s.doubleClickAutoSize = flag(root, "Double_Click_Auto_Size");
    return s;
}

AppSettings loadSettingsFile(const QString &path)
{
    // A settings file that is missing or cannot be read gives the defaults.
    const OptionalFile file = readOptionalFile(path);
    return file.exists && file.error.isEmpty() ? readSettings(file.bytes) : AppSettings{};
}

QByteArray settingsXml(const AppSettings &s)
{
    QDomDocument doc;
    QDomNode root = doc.appendChild(doc.createElement(QStringLiteral("Conf_Settings")));
    auto group = [&](const QString &name) {
        QDomNode g = root.appendChild(doc.createElement(name));
        return g;
    };
    QDomNode g = group(QStringLiteral("lastproj"));
    appendTextElement(doc, g, QStringLiteral("projectname"), s.projectName);
    g = group(QStringLiteral("lastipadd"));
    appendTextElement(doc, g, QStringLiteral("ipaddress"), s.ipAddress);
    g = group(QStringLiteral("lastlang"));
    appendTextElement(doc, g, QStringLiteral("language"), s.language);
    g = group(QStringLiteral("lastinternet"));
    appendTextElement(doc, g, QStringLiteral("enable_internet"), flagText(s.enableInternet));
    appendTextElement(doc, g, QStringLiteral("enable_update"), flagText(s.enableUpdate));
    appendTextElement(doc, g, QStringLiteral("enable_jump_field_tables"), flagText(s.jumpFieldTables));
    appendTextElement(doc, g, QStringLiteral("Double_Click_Auto_Size"), flagText(s.doubleClickAutoSize));
    return doc.toByteArray(2);
}

WriteResult Save_Setting(const AppSettings &settings, const QString &path)
{
    return saveFileWhole(path, settingsXml(settings));
}

} // namespace tessaro
