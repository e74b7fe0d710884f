// tessaro-cli: the configurator's work without a window.
#include "cli/Commands.h"

#include <QStringList>

int main(int argc, char *argv[])
{
    // Every command runs straight through, without events, so no application object is made: its
    // set-up (the process locale among it) is work that none of the commands needs. Arguments are
    // decoded as QCoreApplication::arguments() decodes them.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return tessaro::cli::run(args);
}
