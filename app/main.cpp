/*
 * Starts the configurator, or answers a few command-line options and exits before any window
 * system is needed. answerCommandLine returns -1 when no option was recognised, and only then does
 * main go on. It prepares the workspace, starts the application state on it and shows the main
 * window until the event loop ends. The library check gets a QCoreApplication of its own, so it
 * runs without a display.
 */
#include "core/common/NetServices.h"
#include "core/common/ProjectLibrary.h"
#include "core/shell/AppState.h"
#include "core/shell/ArchiveServices.h"
#include "core/shell/ModelIdentity.h"
#include "core/shell/WorkspaceLocation.h"
#include "ui/platform/Desktop.h"
#include "ui/shell/UTessaroFirmWare.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {

// Opens each library the configurator opens on first use, as it would, and says what came of it.
int checkLibraries(int argc, char *argv[])
{
    // A QCoreApplication rather than the QApplication main makes later, so the check runs without
    // a window system.
    QCoreApplication application(argc, argv);
    int failed = 0;
    // Each library is tried even after an earlier one fails, so the report always covers both; one
    // failure gives exit status 1.
    for (const tessaro::ProjectLibrary &library : {tessaro::kNetLibrary, tessaro::kArchiveLibrary}) {
        const tessaro::Result<void *> r = tessaro::openProjectLibrary(library);
        std::printf("%s: %s\n", library.what, r.ok() ? "ok" : qPrintable(r.error));
        failed += r.ok() ? 0 : 1;
    }
    return failed ? 1 : 0;
}

// --version and --help are the configurator's whole command line, answered before any window
// system is needed; anything else on it is ignored.
int answerCommandLine(int argc, char *argv[])
{
    // Options are read in argv order and the first recognised one decides: "--version --help"
    // prints only the version.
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
                        "  -h, --help             Show this help and exit.\n"
                        "  -v, --version          Show the version and exit.\n"
                        "  --check-libraries      Open the network and archive libraries, which the\n"
                        "                         configurator opens on first use, and say whether\n"
                        "                         they can be used.\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--check-libraries") == 0)
            return checkLibraries(argc, argv);
    }
    // Answers are 0, or 0 or 1 from checkLibraries, so -1 is free to mean no answer was given.
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int answered = answerCommandLine(argc, argv); answered >= 0)
        return answered;
    QApplication application(argc, argv);
    const QString exeDir = QCoreApplication::applicationDirPath();
    // The workspace may end up outside the executable's folder, so AppState is handed
    // workspace.dir as well as exeDir.
    const tessaro::WorkspaceLocation workspace = tessaro::prepareWorkspace(exeDir);
    // Start-up shows no message box; the texts fall back to English without the shipped languages.
    if (!workspace.languages.ok())
        std::fprintf(stderr, "tessaro: the shipped languages could not be copied into %s: %s\n",
                     qPrintable(workspace.dir), qPrintable(workspace.languages.error));
    tessaro::AppState app(exeDir, workspace.dir);
    // startUp runs before the window is made, so the window is built on a started state.
    app.startUp();
    tessaro::QtDesktop desktop;
    tessaro::TFTessaroFirmWare mainWindow(app, desktop);
    mainWindow.show();
    // By Qt's default, exec returns once the last window closes, and its value becomes the exit
    // status.
    return application.exec();
}
