// The updater's window, driven as a user would: it carries out the job, shows each operation's state,
// the progress and the result, and stays until closed; closing it mid-transfer stops the job.
#include "UpdateWindow.h"
#include "core/image/ConfigImage.h"
#include "core/shell/ModelIdentity.h"
#include "core/update/UpdaterJob.h"

#include "common/DeviceProcess.h"
#include "common/JobWorkspace.h"
#include "common/TestFiles.h"
#include "mock/FakeDesktop.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

// Each slot builds its own job, and those that talk to a device run it on their own test address
// (3.1 or 3.2), so one slot's device never answers another's.
class TestUpdateWindow : public QObject
{
    Q_OBJECT
private slots:
    void carriesOutTheJob();
    void jobFileMissing();
    void closingStopsTheJob();
    void progressWording_data();
    void progressWording();
};

namespace {

// The job written for the device at `address`, with a firmware of `firmwareSize` bytes.
struct Job : JobWorkspace
{
    // The firmware is filled with 0x11 and the 26624-byte buffer with 0x5A. The buffer is the one
    // later compared byte for byte with what the device holds in bank 2.
    explicit Job(const QString &address, qsizetype firmwareSize = 256 * 1024)
        : JobWorkspace(address, QByteArray(firmwareSize, '\x11'), QByteArray(26624, '\x5A'))
    {
        // The job file must exist on disk before an UpdateWindow is built, because the window is
        // given both the path and what loadUpdateJob read from it.
        writeJob();
    }
    QString path() const { return jobPath(); }
};

// Column 4 of a row holds the operation's state. A missing row gives an empty string, so the QTRY
// polls can run before the rows appear.
QString state(const QTreeWidget *rows, int row)
{
    return rows->topLevelItem(row) ? rows->topLevelItem(row)->text(4) : QString();
}

} // namespace

void TestUpdateWindow::carriesOutTheJob()
{
    Job job(testAddress(u"3.1"_s));
    // The device keeps its memory under the job's folder, in mem, so the test can read bank 2 once
    // the run is over.
    DeviceProcess device(testAddress(u"3.1"_s), job.dir.filePath(u"mem"_s));
    QVERIFY(device.ready());
    UpdateWindow w(job.path(), loadUpdateJob(job.path()));
    w.show();
    // The title and the device label come from the loaded job; without a job they fall back, as
    // jobFileMissing shows.
    QCOMPARE(w.windowTitle(), u"Velmora - CX9137 Ethernet Update"_s);
    QCOMPARE(w.findChild<QLabel *>(u"L_Device"_s)->text(), u"Device "_s + testAddress(u"3.1"_s));
    auto *rows = w.findChild<QTreeWidget *>(u"TV_Operations"_s);
    QCOMPARE(rows->topLevelItemCount(), 2);
    QVERIFY(rows->topLevelItem(0)->text(1).endsWith(u"SimGX9137.sim"_s));
    QCOMPARE(rows->topLevelItem(1)->text(2), u"bank 2 at 0x68000"_s);
    QCOMPARE(state(rows, 0), u"waiting"_s);

    QSignalSpy finished(&w, &UpdateWindow::finished);
    auto *button = w.findChild<QPushButton *>(u"Btn_Close"_s);
    QCOMPARE(button->text(), u"Close"_s);
    // While the job runs, the one button reads Stop; it goes back to Close once finished has
    // fired.
    w.start();
    QCOMPARE(button->text(), u"Stop"_s);
    // The run goes through a real device process, hence the 30-second ceiling.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QCOMPARE(w.exitCode(), 0);
    QCOMPARE(button->text(), u"Close"_s);
    // The window says where the run is kept, and the log holds it.
    const QString log = job.dir.filePath(u"LOG/Ethernet_Update.log"_s);
    QCOMPARE(w.logPath(), log);
    QVERIFY(w.findChild<QPlainTextEdit *>(u"M_Log"_s)->toPlainText().contains(u"Log: "_s + log));
    const QString kept = QString::fromUtf8(readFile(log));
    QVERIFY2(kept.contains(u"Operation 2: done, verified"_s), qPrintable(kept));
    QVERIFY(kept.contains(u"Exit code 0: All 2 operations are done and verified by read-back."_s));
    QCOMPARE(state(rows, 0), u"done, verified"_s);
    QCOMPARE(state(rows, 1), u"done, verified"_s);
    QCOMPARE(w.findChild<QProgressBar *>(u"PB_Progress"_s)->value(), 100);
    QCOMPARE(w.findChild<QLabel *>(u"L_Result"_s)->text(),
             u"All 2 operations are done and verified by read-back."_s);
    QVERIFY(w.findChild<QPlainTextEdit *>(u"M_Log"_s)
                ->toPlainText()
                .contains(u"read back 26624 bytes: identical"_s));
    // The image must land in bank 2 starting at 0x68000, the destination shown in row 1.
    QCOMPARE(device.bank(2).mid(0x68000, 26624), job.image);
    // Screenshots are saved only when TESSARO_SCREENSHOTS names a folder.
    if (const QByteArray shots = qgetenv("TESSARO_SCREENSHOTS"); !shots.isEmpty())
        w.grab().save(QString::fromLocal8Bit(shots) + u"/updater-window.png"_s);

    // The window stays until the user closes it.
    QTest::qWait(100);
    QVERIFY(w.isVisible());
    // Once the run is over, a click on Close hides the window at once, with no question asked.
    QTest::mouseClick(w.findChild<QPushButton *>(u"Btn_Close"_s), Qt::LeftButton);
    QVERIFY(!w.isVisible());
}

void TestUpdateWindow::jobFileMissing()
{
    QTemporaryDir dir;
    // The temporary folder is empty, so the job path derived from it names no file and
    // loadUpdateJob fails.
    const QString path = updaterJobPath(dir.path());
    UpdateWindow w(path, loadUpdateJob(path));
    w.show();
    // start() reports the load failure at once, so the checks below run without waiting for
    // finished.
    w.start();
    // With no job loaded, the title has no device model and the operations list stays empty.
    QCOMPARE(w.windowTitle(), u"Ethernet Update"_s);
    QCOMPARE(w.findChild<QTreeWidget *>(u"TV_Operations"_s)->topLevelItemCount(), 0);
    QVERIFY(w.findChild<QLabel *>(u"L_Result"_s)->text().startsWith(u"Failed: The job file "_s));
    QVERIFY(w.findChild<QLabel *>(u"L_Result"_s)->text().endsWith(u"Ethernet_Update.xml does not exist."_s));
    // Exit code 2 is ExitJobFile.
    QCOMPARE(w.exitCode(), 2);
    if (const QByteArray shots = qgetenv("TESSARO_SCREENSHOTS"); !shots.isEmpty())
        w.grab().save(QString::fromLocal8Bit(shots) + u"/updater-window-nojob.png"_s);
}

void TestUpdateWindow::closingStopsTheJob()
{
    Job job(testAddress(u"3.2"_s));
    // --slow 100 slows the device, so the first transfer is still under way when the window is
    // closed.
    DeviceProcess device(testAddress(u"3.2"_s), job.dir.filePath(u"mem"_s), {u"--slow"_s, u"100"_s});
    QVERIFY(device.ready());
    UpdateWindow w(job.path(), loadUpdateJob(job.path()));
    // FakeDesktop records each question the window asks and replies from answers, in order.
    FakeDesktop desktop;
    w.setDesktop(&desktop);
    w.show();
    QSignalSpy finished(&w, &UpdateWindow::finished);
    w.start();
    auto *rows = w.findChild<QTreeWidget *>(u"TV_Operations"_s);
    // Waits until operation 1 reports sending, the state emitted just before its transfer begins.
    QTRY_COMPARE_WITH_TIMEOUT(state(rows, 0), u"sending"_s, 10000);
    QCOMPARE(w.findChild<QPushButton *>(u"Btn_Close"_s)->text(), u"Stop"_s);
    if (const QByteArray shots = qgetenv("TESSARO_SCREENSHOTS"); !shots.isEmpty())
        w.grab().save(QString::fromLocal8Bit(shots) + u"/updater-window-running.png"_s);
    // The user is asked first, and told that the device stays in its boot loader; No goes on.
    desktop.answers = {false, true};
    // The first answer, No, keeps the job going and the window open.
    w.close();
    QCOMPARE(desktop.questions.size(), 1);
    QVERIFY2(desktop.questions.first().contains(u"stays in its boot loader"_s),
             qPrintable(desktop.questions.first()));
    QVERIFY(w.isVisible());
    QVERIFY(w.running());
    // Stop asks the same question again, and the second answer, Yes, cancels the job.
    QTest::mouseClick(w.findChild<QPushButton *>(u"Btn_Close"_s), Qt::LeftButton);
    QCOMPARE(desktop.questions.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    // Exit code 8 is ExitCancelled, and after it the window closes by itself.
    QCOMPARE(w.exitCode(), 8);
    QTRY_VERIFY(!w.isVisible());
    // The interrupted operation reads stopped and the one after it not started, as JobRunner::run
    // marks them.
    QCOMPARE(state(rows, 0), u"stopped"_s);
    QCOMPARE(state(rows, 1), u"not started"_s);
}

void TestUpdateWindow::progressWording_data()
{
    QTest::addColumn<bool>("readFirmware");
    QTest::addColumn<bool>("readConfiguration");
    QTest::addColumn<QString>("format");
    // clang-format off
    QTest::addRow("both read back")    << true  << true  << u"%p% of the bytes sent and read back"_s;
    // A single operation with read-back is enough for the read-back wording.
    QTest::addRow("one reads back")    << false << true  << u"%p% of the bytes sent and read back"_s;
    QTest::addRow("none reads back")   << false << false << u"%p% of the bytes sent"_s;
    // clang-format on
}

// Read-back is spoken of only when the job reads back.
void TestUpdateWindow::progressWording()
{
    QFETCH(bool, readFirmware);
    QFETCH(bool, readConfiguration);
    QFETCH(QString, format);
    // No device is started: only the progress bar's format is checked, and it is set when the
    // window is built.
    JobWorkspace ws(u"127.0.0.1"_s, QByteArray(1024, '\x11'), QByteArray(26624, '\x5A'));
    ws.input.readFirmware = readFirmware;
    ws.input.readConfiguration = readConfiguration;
    QVERIFY(ws.writeJob());
    UpdateWindow w(ws.jobPath(), loadUpdateJob(ws.jobPath()));
    QCOMPARE(w.findChild<QProgressBar *>(u"PB_Progress"_s)->format(), format);
}

QTEST_MAIN(TestUpdateWindow)
#include "tst_updatewindow.moc"
