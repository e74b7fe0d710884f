#include "core/shell/AppState.h"
#include "ui/platform/Desktop.h"
#include "ui/shell/UTessaroFirmWare.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    tessaro::AppState app(QCoreApplication::applicationDirPath());
    app.startUp();
    tessaro::QtDesktop desktop;
    tessaro::TFTessaroFirmWare mainWindow(app, desktop);
    mainWindow.show();
    return application.exec();
}
