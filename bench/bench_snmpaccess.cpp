// Showing the SNMP access table editor with a full table (256 read and 256 write rows): load
// SNMP_Trap.xml, fill the grids, lay the window out and paint it once (offscreen).
#include "Fixture.h"
#include "core/shell/AppState.h"
#include "core/snmp/AccessTable.h"
#include "mock/FakeDesktop.h"
#include "ui/snmp/USNMP_Trap_Access.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

class BenchSnmpAccess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firstShowing();
    void laterShowing();
    void writePageFirstPaint();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppState> m_app;
    FakeDesktop m_desktop;
};

void BenchSnmpAccess::initTestCase()
{
    m_app = bench::benchWorkspace(m_dir.path());
    QVERIFY(m_app);
    QVERIFY(saveAccessTable(bench::fullTable(), m_app->configuration.snmpTrapPath).ok());
}

// The window made, shown with the full table and painted: the first use in a run.
void BenchSnmpAccess::firstShowing()
{
    QBENCHMARK
    {
        TFSNMP_Trap_Access w(*m_app, m_desktop);
        w.show();
        const QPixmap painted = w.grab();
        QCOMPARE(painted.width(), 1256);
    }
    QVERIFY(m_desktop.errors.isEmpty());
}

// Every later showing: the same window reloads the file, refills the grids and paints.
void BenchSnmpAccess::laterShowing()
{
    TFSNMP_Trap_Access w(*m_app, m_desktop);
    QBENCHMARK
    {
        w.show();
        const QPixmap painted = w.grab();
        QCOMPARE(painted.width(), 1256);
        w.hide();
    }
}

// The other page shown for the first time after the window opened on the read page.
void BenchSnmpAccess::writePageFirstPaint()
{
    QBENCHMARK
    {
        TFSNMP_Trap_Access w(*m_app, m_desktop);
        w.PageControl1->setCurrentIndex(0);
        w.show();
        w.grab();
        w.PageControl1->setCurrentIndex(1);
        const QPixmap painted = w.grab();
        QCOMPARE(painted.width(), 1256);
    }
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchSnmpAccess bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_snmpaccess.moc"
