#pragma once

#include "core/common/SaveFile.h"
#include "core/common/XmlText.h"

#include <QByteArray>
#include <QString>

namespace tessaro {

// The configurator's own settings, kept in Tessaro.xml beside the executable.
struct AppSettings
{
    QString projectName;
    QString ipAddress = QStringLiteral("192.168.2.205");
    QString language = QStringLiteral("English");
    bool enableInternet = false;
    bool enableUpdate = false;
    bool jumpFieldTables = false;
    bool doubleClickAutoSize = false;

    // The update timer runs exactly when both internet flags are set.
    bool updateTimerEnabled() const { return enableInternet && enableUpdate; }

    bool operator==(const AppSettings &) const = default;
};

// Reads the settings item by item; every item that is missing or unreadable takes its own fallback.
// Bytes that are not well-formed XML read like a file without any of the elements.
AppSettings readSettings(const QByteArray &xml);
// Missing file: the defaults.
AppSettings loadSettingsFile(const QString &path);

// The settings document: root Conf_Settings first, nothing before it.
QByteArray settingsXml(const AppSettings &settings, XmlTextCheck *check = nullptr);
WriteResult Save_Setting(const AppSettings &settings, const QString &path);

} // namespace tessaro
