#include "core/shell/AppState.h"
#include "core/shell/ModelIdentity.h"
#include "core/shell/WorkspaceLocation.h"
#include "ui/platform/Desktop.h"
#include "ui/shell/UTessaroFirmWare.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {

// --version and --help are the configurator's whole command line, answered before any window
// system is needed; anything else on it is ignored.
int answerCommandLine(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("tessaro %s\n", qPrintable(tessaro::ModelIdentity::softwareVersion()));
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: tessaro [--version | --help]\n\n"
                        "The configurator of the CX9137 converter (Modbus Slave / SNMP Agent).\n"
                        "It keeps its workspace (PROJECTS, LANGUAGE, MASTER, Tessaro.xml) beside its\n"
                        "executable when that folder is writable, otherwise in the user's data folder\n"
                        "(~/.local/share/TessaroCX9137). The About dialog shows which.\n\n"
                        "  -h, --help     Show this help and exit.\n"
                        "  -v, --version  Show the version and exit.\n");
            return 0;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int answered = answerCommandLine(argc, argv); answered >= 0)
        return answered;
    QApplication application(argc, argv);
    const QString exeDir = QCoreApplication::applicationDirPath();
    const tessaro::WorkspaceLocation workspace = tessaro::prepareWorkspace(exeDir);
    tessaro::AppState app(exeDir, workspace.dir);
    app.startUp();
    tessaro::QtDesktop desktop;
    tessaro::TFTessaroFirmWare mainWindow(app, desktop);
    mainWindow.show();
    return application.exec();
}
