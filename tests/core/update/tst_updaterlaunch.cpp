/*
 * Checks how Start_Program runs the updater and how Execute_Update writes the job before starting
 * it. Each slot writes a small shell script named Ethernet_Update into a temporary folder through
 * script, so the outcome depends only on what the script does: end, sleep, touch a marker or check
 * its arguments. The long wait runs on an injected FakeClock, so the time limit passes without
 * real waiting. The shared texts table supplies the messages that ExecuteOutcome::result builds.
 */
#include "core/text/TextTable.h"
#include "core/update/UpdaterLaunch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

#include "mock/FakeClock.h"

using namespace tessaro;
using namespace Qt::StringLiterals;

// Loaded once with the default language and shared by all slots; result formats its messages from
// it.
static const TextTable texts = [] {
    TextTable t;
    t.Load_Default_Lang();
    return t;
}();

class TestUpdaterLaunch : public QObject
{
    Q_OBJECT
private slots:
    void endsAtOnce();
    void outlivesTheWait();
    void notStartable_data();
    void notStartable();
    void programPath();
    void executeWritesJobThenStarts();
    void executeWithTheJobInTheWorkspace();
    void executeWithUnwritableJob();
    void executeWithoutUpdater();

private:
    QString script(const QTemporaryDir &dir, const QByteArray &body, bool executable = true);
};

// Returns an empty path if the file cannot be opened. Permissions are owner-only, and the execute
// bit is set only when asked, so notStartable can make a script that exists but cannot run.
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
    // The marker path is quoted with single quotes, so blanks in the temporary path survive the
    // shell.
    const QString program = script(dir, "touch '" + marker.toUtf8() + "'");
    QElapsedTimer t;
    t.start();
    const LaunchOutcome r = Start_Program(program);
    QCOMPARE(r.status, LaunchOutcome::Ended);
    qInfo() << "returned after" << t.elapsed() << "ms";
    // A program that ends quickly must be reported well within one second rather than after the
    // wait.
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(QFile::exists(marker));
}

void TestUpdaterLaunch::outlivesTheWait()
{
    QTemporaryDir dir;
    const QString program = script(dir, "exec sleep 30");
    // The whole 150 s wait passes on the injected clock: one look every 10 ms step, then give up.
    test::FakeClock clock;
    const LaunchOutcome r = Start_Program(program, {}, UpdaterWaitMs, clock);
    QCOMPARE(r.status, LaunchOutcome::TimedOut);
    // The clock advances in 10 ms steps, so the whole wait takes UpdaterWaitMs / 10 steps.
    QCOMPARE(clock.steps, UpdaterWaitMs / 10);
    // The updater goes on after the wait has given up.
    QVERIFY(processRunning(r.pid));
    // After 100 ms of real time the program must still be running, so giving up the wait does not
    // stop it.
    QThread::msleep(100);
    QVERIFY(processRunning(r.pid));
    ::kill(pid_t(r.pid), SIGTERM);
    // QTRY_VERIFY polls until the terminated process has gone, up to its default timeout.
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
    // The missing row passes a path that is never created.
    const QString program = exists ? script(dir, "exit 0", executable) : dir.filePath(u"Ethernet_Update"_s);
    const LaunchOutcome r = Start_Program(program);
    QCOMPARE(r.status, LaunchOutcome::NotStarted);
    QVERIFY2(r.error.contains(program), qPrintable(r.error));
}

void TestUpdaterLaunch::programPath()
{
    QVERIFY(updaterProgramPath(u"/opt/t"_s).endsWith(u"Ethernet_Update"_s));
}

void TestUpdaterLaunch::executeWritesJobThenStarts()
{
    QTemporaryDir dir;
    // The stand-in finds its job in its own folder, whatever the current folder is.
    script(dir, "d=$(dirname \"$0\"); test -f \"$d/Ethernet_Update.xml\" && touch \"$d/ran\"");
    // With a default input the job must still be written and the script must find it beside
    // itself.
    const ExecuteOutcome r = Execute_Update(dir.path(), UpdaterJobInput());
    QVERIFY(r.job.ok());
    QCOMPARE(r.launch.status, LaunchOutcome::Ended);
    QVERIFY(r.result(texts).ok());
    QVERIFY(QFile::exists(dir.filePath(u"ran"_s)));
}

void TestUpdaterLaunch::executeWithTheJobInTheWorkspace()
{
    // Installed where the user cannot write: the job lies in the workspace and is named with --job.
    QTemporaryDir exe;
    QTemporaryDir workspace;
    script(exe, "test \"$1\" = --job && test -f \"$2\" && echo \"$2\" > \"$(dirname \"$2\")/ran\"");
    // When the job folder is the program's own folder (even with a trailing slash), no arguments
    // are passed.
    QCOMPARE(updaterArguments(exe.path(), exe.path() + u"/"_s), QStringList());
    PaintingClock clock;
    const ExecuteOutcome r = Execute_Update(exe.path(), workspace.path(), UpdaterJobInput(), clock);
    QVERIFY(r.job.ok());
    QCOMPARE(r.launch.status, LaunchOutcome::Ended);
    // The job must not be written beside the program when a workspace is given.
    QVERIFY(!QFile::exists(exe.filePath(u"Ethernet_Update.xml"_s)));
    const QString job = updaterJobPath(workspace.path());
    QVERIFY(QFile::exists(job));
    QFile ran(workspace.filePath(u"ran"_s));
    QVERIFY(ran.open(QIODevice::ReadOnly));
    // The script wrote its second argument, so this shows the updater was handed the workspace
    // job's path.
    QCOMPARE(QString::fromLocal8Bit(ran.readAll()).trimmed(), job);
}

void TestUpdaterLaunch::executeWithUnwritableJob()
{
    QTemporaryDir dir;
    script(dir, "touch \"$(dirname \"$0\")/ran\"");
    // A folder with the job file's name makes writing the job fail.
    QVERIFY(QDir(dir.path()).mkdir(u"Ethernet_Update.xml"_s)); // a folder where the job file belongs
    const ExecuteOutcome r = Execute_Update(dir.path(), UpdaterJobInput());
    // When the job cannot be written, result reports the job's error unchanged.
    QVERIFY(!r.job.ok());
    QCOMPARE(r.result(texts).error, r.job.error);
    // This gives a wrongly started program time to leave its marker; none may appear.
    QThread::msleep(200);
    QVERIFY(!QFile::exists(dir.filePath(u"ran"_s)));
}

void TestUpdaterLaunch::executeWithoutUpdater()
{
    QTemporaryDir dir;
    const ExecuteOutcome r = Execute_Update(dir.path(), UpdaterJobInput());
    QVERIFY(r.job.ok());
    QVERIFY(QFile::exists(dir.filePath(u"Ethernet_Update.xml"_s)));
    // The job is written even though no updater exists to start.
    QCOMPARE(r.launch.status, LaunchOutcome::NotStarted);
    // The message names the expected program path in native separators.
    QCOMPARE(r.result(texts).error, u"The update program %1 was not found."_s.arg(
                                        QDir::toNativeSeparators(updaterProgramPath(dir.path()))));
}

QTEST_GUILESS_MAIN(TestUpdaterLaunch)
#include "tst_updaterlaunch.moc"
