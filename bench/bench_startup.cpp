// Start to first paint: the configurator's main window against bare Qt Widgets windows.
// Built three times: `bench_startup` (the main window, with every dialog the product has, made on
// first use as in the product), `bench_startup_bare` (an empty QWidget) and `bench_startup_text` (the
// same window showing one line of text: the font machinery every window with text pays for). At its
// window's first paint each prints the time since `TESSARO_BENCH_LAUNCH` (the launch time in seconds,
// as bash's EPOCHREALTIME gives it), its processor time and its peak resident size, then quits, so
// that `bench/startup.sh` can compare whole processes in pairs at microsecond resolution.
#ifdef PRODUCT_WINDOW
#include "core/shell/AppState.h"
#include "ui/platform/Desktop.h"
#include "ui/shell/UTessaroFirmWare.h"
#include <QTemporaryDir>
#else
#include <QLabel>
#endif

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

double seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// Reports and ends the run once the window has painted for the first time.
class QuitOnFirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            const double now =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            const char *launch = std::getenv("TESSARO_BENCH_LAUNCH");
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%.6f %.6f %ld\n", launch ? now - std::atof(launch) : 0.0,
                        seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QuitOnFirstPaint quit;
#ifdef PRODUCT_WINDOW
    // A fresh workspace as on a first start; the window is the product's own.
    QTemporaryDir workspace;
    tessaro::AppState app(workspace.path());
    app.startUp();
    tessaro::QtDesktop desktop;
    tessaro::TFTessaroFirmWare window(app, desktop);
#else
    QWidget window;
    window.resize(694, 440);
#ifdef TEXT_WINDOW
    auto *label = new QLabel(QStringLiteral("Step 1 - Configuration"), &window);
    label->move(16, 84);
#endif
#endif
    window.installEventFilter(&quit);
    window.show();
    return application.exec();
}
