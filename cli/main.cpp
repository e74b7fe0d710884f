// tessaro-cli: the configurator's work without a window.
#include "cli/Commands.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // Windows hands over the arguments whole (from the wide command line) only through the
    // application object: argv holds them in the ANSI code page.
    QCoreApplication application(argc, argv);
    return tessaro::cli::run(QCoreApplication::arguments().mid(1));
#else
    // Every command runs straight through, without events, so no application object is made: its
    // set-up (the process locale among it) is work that none of the commands needs. Arguments are
    // decoded as QCoreApplication::arguments() decodes them here.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return tessaro::cli::run(args);
#endif
}
