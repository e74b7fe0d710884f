// Ethernet_Update: carries out the job the configurator writes beside it (Ethernet_Update.xml),
// in a window or, with --no-window, on standard output.
#include "ConsoleRun.h"
#include "UpdateWindow.h"
#include "core/shell/ModelIdentity.h"
#include "core/update/UpdaterJob.h"

#include <QApplication>
#include <QCommandLineParser>
#include <memory>

using namespace tessaro;

// Chooses a console or GUI application from a raw scan of the arguments, loads the job and runs it
// either through runWithoutWindow or in an UpdateWindow, returning the job's exit code.
int main(int argc, char *argv[])
{
    bool noWindow = false;
    // --help and --version answer on standard output, without a window system.
    for (int i = 1; i < argc; ++i) {
        for (const char *console : {"--no-window", "--help", "-h", "--version", "-v"})
            noWindow = noWindow || qstrcmp(argv[i], console) == 0;
    }
    std::unique_ptr<QCoreApplication> app;
    if (noWindow)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ethernet_Update"));
    QCoreApplication::setApplicationVersion(ModelIdentity::softwareVersion());

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Sends the firmware and configuration images that the job names to the device. "
                       "Without arguments the job is Ethernet_Update.xml beside this program."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption jobOption(QStringLiteral("job"), QStringLiteral("Job file to carry out."),
                                       QStringLiteral("file"));
    const QCommandLineOption noWindowOption(
        QStringLiteral("no-window"), QStringLiteral("Run without a window; progress on standard output."));
    parser.addOption(jobOption);
    parser.addOption(noWindowOption);
    parser.process(*app); // an unknown option ends the program with exit code 1
    // The program takes no positional arguments; any one is reported and ends the run with
    // ExitUsage.
    if (!parser.positionalArguments().isEmpty()) {
        QTextStream(stderr) << "Ethernet_Update: unexpected argument " << parser.positionalArguments().front()
                            << "\n";
        return ExitUsage;
    }
    // Without --job, the job path comes from updaterJobPath applied to the folder that holds the
    // program.
    const QString jobPath = parser.isSet(jobOption) ? parser.value(jobOption)
                                                    : updaterJobPath(QCoreApplication::applicationDirPath());
    const JobRead load = loadUpdateJob(jobPath);
    if (noWindow) {
        QTextStream out(stdout);
        return runWithoutWindow(jobPath, load, out);
    }
    UpdateWindow window(jobPath, load);
    window.show();
    window.start();
    app->exec();
    // exitCode() stays negative only when the window never showed a result; that case is returned
    // as ExitCancelled.
    return window.exitCode() < 0 ? ExitCancelled : window.exitCode();
}
