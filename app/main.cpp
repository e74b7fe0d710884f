#include "platform/Desktop.h"
#include "shell/AppState.h"
#include "shell/UTessaroFirmWare.h"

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
