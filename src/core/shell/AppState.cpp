/*
 * Holds the state shared by the whole run and is where it changes. startUp must run first: it
 * makes the workspace folders, loads settings and texts, and sets up the configuration from the
 * remembered name. The configuration operations keep settings.projectName in step with the open
 * configuration, so that saveSettings records it for the next start.
 */
#include "core/shell/AppState.h"

#include "core/common/DottedAddress.h"

namespace tessaro {

AppState::AppState(const QString &exeDir) : workspace(exeDir) {}

AppState::AppState(const QString &exeDir, const QString &workspaceDir) : workspace(exeDir, workspaceDir) {}

void AppState::startUp()
{
    workspace.createFolders();
    settings = loadSettingsFile(workspace.settingsFile());
    setLanguage(settings.language);
    // Cleared first so nothing of an earlier configuration stays. The name is kept even when its
    // folder is gone, only an existing folder is activated, and Set_Files runs in either case.
    configuration = {};
    configuration.name = settings.projectName;
    if (configurationExists(workspace.projectsDir(), settings.projectName))
        configuration.activate(workspace.projectsDir(), settings.projectName);
    configuration.Set_Files();
}

WriteResult AppState::saveSettings() const
{
    return Save_Setting(settings, workspace.settingsFile());
}

void AppState::openConfiguration(const QString &name)
{
    configuration.activate(workspace.projectsDir(), name);
    settings.projectName = name;
}

void AppState::configurationRenamed(const QString &oldName, const QString &newName)
{
    // An active configuration is activated again under its new folder; one that is only named just
    // takes the new name.
    if (configuration.isActive() && configuration.name == oldName)
        configuration.activate(workspace.projectsDir(), newName);
    else if (configuration.name == oldName)
        configuration.name = newName;
    if (settings.projectName == oldName)
        settings.projectName = newName;
}

void AppState::closeConfiguration()
{
    configuration.clear();
    settings.projectName.clear();
}

QString AppState::setLanguage(const QString &language)
{
    // Stores the language Load_Lang answers, which may differ from the one asked for, so the
    // setting names texts that were loaded.
    settings.language = texts.Load_Lang(language, workspace.languageDir());
    return settings.language;
}

QString AppState::previewLanguage(const QString &language)
{
    return texts.Load_Lang(language, workspace.languageDir());
}

SoftwareOptions AppState::softwareOptions() const
{
    return {settings.language, settings.enableInternet, settings.enableUpdate, settings.jumpFieldTables,
            settings.doubleClickAutoSize};
}

void AppState::storeSoftwareOptions(const SoftwareOptions &options)
{
    settings.language = options.language;
    settings.enableInternet = options.enableInternet;
    settings.enableUpdate = options.enableUpdate;
    settings.jumpFieldTables = options.jumpFieldTables;
    settings.doubleClickAutoSize = options.doubleClickAutoSize;
}

void AppState::storeDeviceAddress(const std::array<QString, 4> &parts)
{
    settings.ipAddress = dottedAddress(parts);
}

void AppState::storeCopiedRows(const QList<QStringList> &rows)
{
    Row_Clipboard = rows;
}

} // namespace tessaro
