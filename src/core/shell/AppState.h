#pragma once

#include "core/shell/AppSettings.h"
#include "core/shell/Configurations.h"
#include "core/shell/Workspace.h"
#include "core/text/TextTable.h"

namespace tessaro {

// The objects that live once for the whole run, owned by the program's main and handed to windows.
class AppState
{
public:
    explicit AppState(const QString &exeDir);

    // Start-up: workspace folders, settings (or defaults), texts in the remembered language,
    // the remembered configuration when its folder still exists, and the configuration file paths.
    void startUp();

    // Writes Tessaro.xml with the current settings; the open configuration is the one recorded.
    WriteResult saveSettings() const;

    // Opening or creating a configuration records it as the last one.
    void openConfiguration(const QString &name);
    void closeConfiguration();

    Workspace workspace;
    AppSettings settings;
    TextTable texts;
    ActiveConfiguration configuration;
    // The data cells of the last row copied in any table editor; kept until the configurator ends.
    QStringList Row_Clipboard;
};

} // namespace tessaro
