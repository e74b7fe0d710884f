// Start to first paint: the configurator's main window against a bare Qt Widgets window.
// Built twice: `bench_startup` (the main window, with every dialog the product links) and
// `bench_startup_bare` (an empty QWidget). Each quits at the first paint of its window, so
// `bench/startup.sh` can time whole processes in pairs.
#ifndef BARE_WINDOW
#include "core/shell/AppState.h"
#include "ui/platform/Desktop.h"
#include "ui/shell/UTessaroFirmWare.h"
#endif

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace {
// Ends the run once the window has painted for the first time.
class QuitOnFirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QuitOnFirstPaint quit;
#ifdef BARE_WINDOW
    QWidget window;
    window.resize(694, 440);
#else
    // A fresh workspace as on a first start; the window is the product's own.
    QTemporaryDir workspace;
    tessaro::AppState app(workspace.path());
    app.startUp();
    tessaro::QtDesktop desktop;
    tessaro::TFTessaroFirmWare window(app, desktop);
#endif
    window.installEventFilter(&quit);
    window.show();
    return application.exec();
}
