// Showing the communication settings editor: load ParGen.xml, lay the window out, paint it once
// (offscreen). The tallest layout (version 3, "Auth Priv", AES with "Hex").
#include "Fixture.h"
#include "core/comm/CommSettings.h"
#include "core/shell/AppState.h"
#include "mock/FakeDesktop.h"
#include "ui/comm/UParGen.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

class BenchParGen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firstShowing();
    void laterShowing();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppState> m_app;
    FakeDesktop m_desktop;
};

void BenchParGen::initTestCase()
{
    m_app = bench::benchWorkspace(m_dir.path());
    QVERIFY(m_app);
    QVERIFY(saveParGen(bench::fullSettings(), m_app->configuration.parGenPath).ok());
}

// The window made, shown and painted: the first use in a run.
void BenchParGen::firstShowing()
{
    QBENCHMARK
    {
        TFParGen w(*m_app, m_desktop);
        w.show();
        const QPixmap painted = w.grab();
        QCOMPARE(painted.height(), 907);
    }
}

// Every later showing: the same window reloads the file, lays out and paints.
void BenchParGen::laterShowing()
{
    TFParGen w(*m_app, m_desktop);
    QBENCHMARK
    {
        w.show();
        const QPixmap painted = w.grab();
        QCOMPARE(painted.height(), 907);
        w.hide();
    }
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchParGen bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_pargen.moc"
