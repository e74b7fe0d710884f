#include "core/shell/AppState.h"

namespace tessaro {

AppState::AppState(const QString &exeDir) : workspace(exeDir) {}

void AppState::startUp()
{
    workspace.createFolders();
    settings = loadSettingsFile(workspace.settingsFile());
    texts.Load_Lang(settings, workspace.languageDir());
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

void AppState::closeConfiguration()
{
    configuration.clear();
    settings.projectName.clear();
}

} // namespace tessaro
