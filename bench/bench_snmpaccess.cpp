// Showing the SNMP access table editor with a full table (256 read and 256 write rows): load
// SNMP_Trap.xml, fill the grids, lay the window out and paint it once (offscreen).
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
    m_app = std::make_unique<AppState>(m_dir.path());
    m_app->startUp();
    QVERIFY(!createConfiguration(m_app->workspace.projectsDir(), QStringLiteral("Bench")));
    m_app->openConfiguration(QStringLiteral("Bench"));
    AccessTable table;
    for (int i = 0; i < SnmpRows; ++i) {
        const QString n = QString::number(i + 1);
        table.read[std::size_t(i)] = {u"Y"_qs,
                                      u"Public"_qs,
                                      i % 2 ? u"Int"_qs : u"String"_qs,
                                      u"Y"_qs,
                                      u"N"_qs,
                                      u"Y"_qs,
                                      u"1000"_qs,
                                      n,
                                      u"0"_qs,
                                      u"16"_qs,
                                      u"read"_qs + n,
                                      u"192.168.1."_qs + QString::number(i % 250),
                                      u"None"_qs,
                                      u"Temperature of the boiler room, sensor "_qs + n};
        table.write[std::size_t(i)] = {u"Y"_qs,
                                       u"Private"_qs,
                                       u"Int"_qs,
                                       n,
                                       u"3"_qs,
                                       u"8"_qs,
                                       u"write"_qs + n,
                                       u"None"_qs,
                                       u"Set point of the valve "_qs + n};
    }
    QVERIFY(saveAccessTable(table, m_app->configuration.snmpTrapPath).ok());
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
