#pragma once

#include "core/shell/AppSettings.h"
#include "core/shell/Configurations.h"
#include "core/shell/Workspace.h"
#include "core/text/TextTable.h"

#include <array>

namespace tessaro {

// What the software options dialog shows and gives back: the language and the four flags.
struct SoftwareOptions
{
    QString language;
    bool enableInternet = false;
    bool enableUpdate = false;
    bool jumpFieldTables = false;
    bool doubleClickAutoSize = false;

    bool operator==(const SoftwareOptions &) const = default;
};

// The objects that live once for the whole run, owned by the program's main and handed to windows.
// Windows read the parts freely; every change goes through one of the operations below.
class AppState
{
public:
    explicit AppState(const QString &exeDir);
    // A workspace elsewhere than beside the executable (the user's data folder).
    AppState(const QString &exeDir, const QString &workspaceDir);

    // Start-up: workspace folders, settings (or defaults), texts in the remembered language,
    // the remembered configuration when its folder still exists, and the configuration file paths.
    void startUp();

    // Writes Tessaro.xml with the current settings; the open configuration is the one recorded.
    WriteResult saveSettings() const;

    // Opening or creating a configuration records it as the last one.
    void openConfiguration(const QString &name);
    void closeConfiguration();
    // After the configuration `oldName` was renamed: when it is the open (or recorded) one, it is now
    // `newName`, in the settings too.
    void configurationRenamed(const QString &oldName, const QString &newName);

    // Makes `language` the setting and loads its texts; a language without a file becomes "English".
    // Answers the language now set.
    QString setLanguage(const QString &language);
    // Loads the texts of `language` while the setting stays as it is (a language picked in the options
    // dialog becomes the setting only on OK). Answers the language whose texts are loaded.
    QString previewLanguage(const QString &language);

    // The options dialog's value: taken when it is shown, stored on OK.
    SoftwareOptions softwareOptions() const;
    void storeSoftwareOptions(const SoftwareOptions &options);

    // The last device address, from the four address texts as typed, joined with dots.
    void storeDeviceAddress(const std::array<QString, 4> &parts);

    // The rows copied last in any table editor (each row's data cells).
    void storeCopiedRows(const QList<QStringList> &rows);

    Workspace workspace;
    AppSettings settings;
    TextTable texts;
    ActiveConfiguration configuration;
    // The data cells of the last rows copied in any table editor, one list per row (one row when a
    // single row was copied); kept until the configurator ends.
    QList<QStringList> Row_Clipboard;
};

} // namespace tessaro
