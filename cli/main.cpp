// tessaro-cli: the configurator's work without a window.
#include "cli/Commands.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    return tessaro::cli::run(QCoreApplication::arguments().mid(1));
}
