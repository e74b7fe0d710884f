#include "update/UpdaterLaunch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace tessaro;
using namespace Qt::StringLiterals;

class TestUpdaterLaunch : public QObject
{
    Q_OBJECT
private slots:
    void endsAtOnce();
    void outlivesTheWait();
    void notStartable_data();
    void notStartable();
    void programPath();

private:
    QString script(const QTemporaryDir &dir, const QByteArray &body, bool executable = true);
};

QString TestUpdaterLaunch::script(const QTemporaryDir &dir, const QByteArray &body, bool executable)
{
    const QString path = dir.filePath(u"Ethernet_Update"_s);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        p |= QFile::ExeOwner;
    f.setPermissions(p);
    return path;
}

void TestUpdaterLaunch::endsAtOnce()
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(u"ran"_s);
    const QString program = script(dir, "touch '" + marker.toUtf8() + "'");
    QElapsedTimer t;
    t.start();
    const LaunchOutcome r = Start_Program(program);
    QCOMPARE(r.status, LaunchOutcome::Ended);
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(QFile::exists(marker));
}

void TestUpdaterLaunch::outlivesTheWait()
{
    QTemporaryDir dir;
    const QString program = script(dir, "exec sleep 30");
    int steps = 0;
    QElapsedTimer t;
    t.start();
    const LaunchOutcome r = Start_Program(program, {}, 300, [&] {
        ++steps;
        QThread::msleep(10);
    });
    QCOMPARE(r.status, LaunchOutcome::TimedOut);
    QVERIFY(t.elapsed() >= 300);
    QVERIFY(steps >= 5);
    // The updater goes on after the wait has given up.
    QVERIFY(processRunning(r.pid));
    QThread::msleep(100);
    QVERIFY(processRunning(r.pid));
    ::kill(pid_t(r.pid), SIGTERM);
    QTRY_VERIFY(!processRunning(r.pid));
}

void TestUpdaterLaunch::notStartable_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("executable");
    QTest::addRow("missing") << false << false;
    QTest::addRow("not executable") << true << false;
}

void TestUpdaterLaunch::notStartable()
{
    QFETCH(bool, exists);
    QFETCH(bool, executable);
    QTemporaryDir dir;
    const QString program = exists ? script(dir, "exit 0", executable) : dir.filePath(u"Ethernet_Update"_s);
    const LaunchOutcome r = Start_Program(program);
    QCOMPARE(r.status, LaunchOutcome::NotStarted);
    QVERIFY2(r.error.contains(program), qPrintable(r.error));
}

void TestUpdaterLaunch::programPath()
{
    QVERIFY(updaterProgramPath(u"/opt/t"_s).endsWith(u"Ethernet_Update"_s));
}

QTEST_GUILESS_MAIN(TestUpdaterLaunch)
#include "tst_updaterlaunch.moc"
