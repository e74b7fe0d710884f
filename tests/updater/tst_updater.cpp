// Ethernet_Update against tessaro-device on loopback: the configurator's job end to end, each failure
// with its message and exit code, and the launch contract.
#include "core/image/ConfigImage.h"
#include "core/shell/ModelIdentity.h"
#include "core/update/DeviceProtocol.h"
#include "core/update/UpdaterJob.h"
#include "core/update/UpdaterLaunch.h"

#include "common/DatagramRelay.h"
#include "common/DeviceProcess.h"
#include "common/JobWorkspace.h"
#include "common/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(tessaro::test::Impairment)

class TestUpdater : public QObject
{
    Q_OBJECT
private slots:
    void endToEnd_data();
    void endToEnd();
    void failures_data();
    void failures();
    void unknownArgument();
    void launchContract();
    void lossyNetwork_data();
    void lossyNetwork();
    void linkBreaks();
    void updateLog_data();
    void updateLog();
    void cleanupTestCase();

private:
    struct Run
    {
        int code = -1;
        QString out;
    };
    static Run updater(const QStringList &args, int timeoutMs = 60000);
    QStringList m_lossyRuns; // one line per run through the relay, shown at the end
};

namespace {

// A workspace with a firmware and an image of patternless bytes: a byte out of place shows.
struct Workspace : JobWorkspace
{
    explicit Workspace(const QString &address, bool withFirmwareFile = true)
        : JobWorkspace(address, randomBytes(256 * 1024), randomBytes(26624), withFirmwareFile)
    {
    }
};

} // namespace

TestUpdater::Run TestUpdater::updater(const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(TESSARO_UPDATER), args);
    Run r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    } else {
        r.code = p.exitCode();
    }
    r.out = QString::fromUtf8(p.readAll());
    return r;
}

void TestUpdater::endToEnd_data()
{
    QTest::addColumn<bool>("firmware");
    QTest::addColumn<bool>("readFirmware");
    QTest::addColumn<bool>("configuration");
    QTest::addColumn<bool>("readConfiguration");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("result");
    // clang-format off
    QTest::addRow("firmware then configuration") << true  << true  << true  << true  << testAddress(u"1.1"_s) << u"All 2 operations are done and verified by read-back."_s;
    QTest::addRow("firmware alone, no read-back") << true << false << false << true  << testAddress(u"1.2"_s) << u"The operation is done (no read-back was asked for)."_s;
    QTest::addRow("configuration alone")         << false << true  << true  << true  << testAddress(u"1.3"_s) << u"The operation is done and verified by read-back."_s;
    QTest::addRow("no operation")                << false << true  << false << true  << testAddress(u"1.4"_s) << u"The job lists no operation: nothing was sent to the device."_s;
    // clang-format on
}

void TestUpdater::endToEnd()
{
    QFETCH(bool, firmware);
    QFETCH(bool, readFirmware);
    QFETCH(bool, configuration);
    QFETCH(bool, readConfiguration);
    QFETCH(QString, address);
    QFETCH(QString, result);
    Workspace ws(address);
    ws.input.firmware = firmware;
    ws.input.readFirmware = readFirmware;
    ws.input.configuration = configuration;
    ws.input.readConfiguration = readConfiguration;
    QVERIFY(ws.writeJob());
    DeviceProcess device(address, ws.dir.filePath(u"mem"_s));
    QVERIFY(device.ready());

    const Run r = updater({u"--no-window"_s, u"--job"_s, ws.jobPath()});
    QVERIFY2(r.code == 0, qPrintable(r.out));
    QVERIFY2(r.out.contains(u"Result: "_s + result), qPrintable(r.out));
    QCOMPARE(r.out.contains(u"Progress: 100%"_s), firmware || configuration);

    const QByteArray bank1 = device.bank(1), bank2 = device.bank(2);
    if (firmware) {
        QCOMPARE(bank1.mid(0x8000, ws.firmware.size()), ws.firmware);
        QCOMPARE(bank1.size(), 0x80000);
        // The check sum register: start, length and CRC-32 of the firmware.
        QByteArray css;
        DeviceProtocol::putU32(css, 0x8000);
        DeviceProtocol::putU32(css, quint32(ws.firmware.size()));
        DeviceProtocol::putU32(css, DeviceProtocol::crc32(ws.firmware));
        QCOMPARE(device.registers()[u"registers"_s].toObject()[u"0x78100"_s].toString().toLatin1(),
                 css.toHex());
    } else {
        QVERIFY(bank1.isEmpty());
    }
    if (configuration) {
        QCOMPARE(bank2.mid(0x68000, 26624), ws.image);
        // Nothing else in the bank was touched.
        QCOMPARE(bank2.left(0x68000).count(char(0xFF)), 0x68000);
        QCOMPARE(bank2.mid(0x68000 + 26624).count(char(0xFF)), 0x80000 - 0x68000 - 26624);
    } else {
        QVERIFY(bank2.isEmpty());
    }
    // The last operation sends the device back to its application.
    QCOMPARE(device.registers()[u"mode"_s].toString(), u"application"_s);
    QCOMPARE(device.log().contains("go to application"), firmware || configuration);
}

void TestUpdater::failures_data()
{
    QTest::addColumn<QStringList>("deviceOptions");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("sent");
    // clang-format off
    QTest::addRow("read-back mismatch")  << QStringList{u"--corrupt-read"_s}         << QString()          << 7 << u"Read-back of SimGX9137.sim differs from the file at address 0x28000 of bank 1 (byte 131072 of 262144"_s << true;
    QTest::addRow("silent device")       << QStringList{u"--silent"_s}               << QString()          << 4 << u"does not answer on port 2008 nor on port 2007."_s << false;
    QTest::addRow("wrong protection")    << QStringList{u"--protection"_s, u"0x123"_s} << QString()        << 5 << u"The device refused to unlock with the protection code 0x5A3 at 0x7FF00: wrong protection code."_s << false;
    QTest::addRow("missing firmware")    << QStringList{}                            << u"no firmware"_s   << 3 << u"The file of operation 1 is missing: "_s << false;
    QTest::addRow("firmware outside")    << QStringList{}                            << u"outside"_s       << 3 << u"The file of operation 1 lies outside the folder of the job ("_s << false;
    QTest::addRow("missing job file")    << QStringList{}                            << u"no job"_s        << 2 << u"does not exist."_s << false;
    QTest::addRow("malformed job file")  << QStringList{}                            << u"not xml"_s       << 2 << u"is malformed: it is not well-formed XML"_s << false;
    QTest::addRow("bank the device lacks") << QStringList{u"--banks"_s, u"1"_s}      << QString()          << 6 << u"Failed while sending bank.bin to bank 2 at 0x68000: the device answered \"bank2/0x68000 lies outside the device's memory\"."_s << true;
    QTest::addRow("second boot port")    << QStringList{u"--boot-ports"_s, u"2007"_s} << QString()         << 0 << u"the boot loader answers on port 2007"_s << true;
    QTest::addRow("slow device")         << QStringList{u"--slow"_s, u"150"_s}       << u"small files"_s   << 0 << u"All 2 operations are done and verified by read-back."_s << true;
    // clang-format on
}

void TestUpdater::failures()
{
    QFETCH(QStringList, deviceOptions);
    QFETCH(QString, change);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(bool, sent);
    static int row = 0;
    const QString address = testAddress(u"1.%1"_s.arg(20 + row++)); // one address per row
    Workspace ws(address, change != u"no firmware");
    QVERIFY(ws.writeJob());
    QTemporaryDir elsewhere;
    if (change == u"outside") { // a job that names a file beside no configuration
        ws.input.masterDir = elsewhere.path();
        QVERIFY(writeFile(ws.firmwarePath(), ws.firmware));
        QVERIFY(ws.writeJob());
    }
    if (change == u"no job")
        QVERIFY(QFile::remove(ws.jobPath()));
    if (change == u"not xml")
        QVERIFY(writeFile(ws.jobPath(), "<Ethernet_Update><Version>1000</Ethernet_Update>"));
    if (change == u"small files") {
        QVERIFY(writeFile(ws.firmwarePath(), ws.firmware.left(3000)));
        QVERIFY(writeFile(bankFilePath(ws.input.configFolder), ws.image.left(2000)));
    }
    DeviceProcess device(address, ws.dir.filePath(u"mem"_s), deviceOptions);
    QVERIFY(device.ready());

    const Run r = updater({u"--no-window"_s, u"--job"_s, ws.jobPath()});
    QVERIFY2(r.code == exitCode, qPrintable(r.out));
    QVERIFY2(r.out.contains(message), qPrintable(r.out));
    if (exitCode != 0)
        QVERIFY2(r.out.contains(u"FAILED (exit code %1): "_s.arg(exitCode)), qPrintable(r.out));
    // Nothing is written when a check fails before the transfer, and nothing is sent after a failure.
    QCOMPARE(!device.bank(1).isEmpty() || !device.bank(2).isEmpty(), sent);
    if (exitCode != 0)
        QVERIFY(!device.log().contains("go to application"));
}

void TestUpdater::unknownArgument()
{
    const Run r = updater({u"--no-window"_s, u"--jobs"_s});
    QCOMPARE(r.code, 1);
}

// The configurator's own Execute: the job written beside the executable, the updater started there
// without arguments from another folder. It carries out that job and keeps its window open until the
// user closes it, so the configurator's wait ends by time-out with the updater still running.
void TestUpdater::launchContract()
{
    Workspace ws(testAddress(u"1.9"_s));
    QVERIFY(QFile::copy(QStringLiteral(TESSARO_UPDATER), updaterProgramPath(ws.dir.path())));
    DeviceProcess device(testAddress(u"1.9"_s), ws.dir.filePath(u"mem"_s));
    QVERIFY(device.ready());

    // Time runs as usual until the device holds both files and is back in its application; then
    // the wait is over at once.
    class Clock : public PingClock
    {
    public:
        Clock(DeviceProcess &device, const Workspace &ws) : m_device(device), m_ws(ws) { m_timer.start(); }
        qint64 nowMs() override { return m_done ? UpdaterWaitMs : m_timer.elapsed(); }
        void wait10ms() override
        {
            QThread::msleep(10);
            m_done = m_done || (m_device.registers()[u"mode"_s].toString() == u"application"_s &&
                                m_device.bank(2).mid(0x68000, 26624) == m_ws.image &&
                                m_device.bank(1).mid(0x8000, m_ws.firmware.size()) == m_ws.firmware);
        }

    private:
        DeviceProcess &m_device;
        const Workspace &m_ws;
        QElapsedTimer m_timer;
        bool m_done = false;
    } clock(device, ws);

    const ExecuteOutcome r = Execute_Update(ws.dir.path(), ws.input, clock, 60000);
    QVERIFY(r.job.ok());
    QCOMPARE(r.launch.status, LaunchOutcome::TimedOut);
    QCOMPARE(device.bank(2).mid(0x68000, 26624), ws.image);
    QCOMPARE(device.bank(1).mid(0x8000, ws.firmware.size()), ws.firmware);
    QVERIFY(device.log().contains("go to application"));
    // The window stays after the job has ended, until the user closes it.
    QVERIFY(processRunning(r.launch.pid));
    ::kill(pid_t(r.launch.pid), SIGTERM);
    QTRY_VERIFY(!processRunning(r.launch.pid));
}

void TestUpdater::lossyNetwork_data()
{
    QTest::addColumn<Impairment>("impairment");
    struct Condition
    {
        const char *name;
        Impairment impairment;
    };
    // clang-format off
    const Condition conditions[] = {
        {"5% lost",                                          {0.05, 0,    0,    0, 0, 0}},
        {"5% duplicated",                                    {0,    0.05, 0,    0, 0, 0}},
        {"2% lost, 2% duplicated, 10% 5 ms late, 2 ms each way", {0.02, 0.02, 0.10, 5, 2, 0}},
    };
    // clang-format on
    for (const Condition &c : conditions) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            Impairment i = c.impairment;
            i.seed = seed;
            QTest::addRow("%s, seed %u", c.name, seed) << i;
        }
    }
}

// The configurator's whole job through a relay that loses, duplicates, reorders and delays datagrams:
// every run ends done, with the device's memory exactly the files.
void TestUpdater::lossyNetwork()
{
    QFETCH(Impairment, impairment);
    static int run = 0;
    ++run;
    const QString relayAddress = testAddress(u"4.%1"_s.arg(run)),
                  deviceAddress = testAddress(u"5.%1"_s.arg(run));
    Workspace ws(relayAddress);
    QVERIFY(ws.writeJob());
    DeviceProcess device(deviceAddress, ws.dir.filePath(u"mem"_s));
    QVERIFY(device.ready());
    DatagramRelay relay(relayAddress, deviceAddress, {10000, 2008, 2007}, impairment);
    QVERIFY2(relay.ok(), qPrintable(relay.error()));

    QElapsedTimer took;
    took.start();
    const Run r = updater({u"--no-window"_s, u"--job"_s, ws.jobPath()}, 240000);
    const auto counts = relay.counts();
    const QString last = r.out.trimmed().section(u'\n', -1);
    m_lossyRuns << u"%1 | %2 s | exit %3 | %4 forwarded, %5 lost, %6 duplicated, %7 late | %8"_s
                       .arg(QString::fromLatin1(QTest::currentDataTag()))
                       .arg(double(took.elapsed()) / 1000, 0, 'f', 1)
                       .arg(r.code)
                       .arg(counts.forwarded)
                       .arg(counts.dropped)
                       .arg(counts.duplicated)
                       .arg(counts.reordered)
                       .arg(last);
    QVERIFY2(r.code == 0, qPrintable(r.out));
    QVERIFY2(r.out.contains(u"Result: All 2 operations are done and verified by read-back."_s),
             qPrintable(r.out));
    QVERIFY(impairment.loss == 0 || counts.dropped > 0);
    QVERIFY(impairment.duplicate == 0 || counts.duplicated > 0);

    const QByteArray bank1 = device.bank(1), bank2 = device.bank(2);
    QCOMPARE(bank1.mid(0x8000, ws.firmware.size()), ws.firmware);
    QCOMPARE(bank1.left(0x8000).count(char(0xFF)), 0x8000);
    QCOMPARE(bank1.mid(0x8000 + ws.firmware.size()).count(char(0xFF)), 0x80000 - 0x8000 - ws.firmware.size());
    QCOMPARE(bank2.mid(0x68000, 26624), ws.image);
    QCOMPARE(bank2.left(0x68000).count(char(0xFF)), 0x68000);
    QCOMPARE(bank2.mid(0x68000 + 26624).count(char(0xFF)), 0x80000 - 0x68000 - 26624);
    QByteArray css;
    DeviceProtocol::putU32(css, 0x8000);
    DeviceProtocol::putU32(css, quint32(ws.firmware.size()));
    DeviceProtocol::putU32(css, DeviceProtocol::crc32(ws.firmware));
    QCOMPARE(device.registers()[u"registers"_s].toObject()[u"0x78100"_s].toString().toLatin1(), css.toHex());
    QCOMPARE(device.registers()[u"mode"_s].toString(), u"application"_s);
}

// A link that breaks during the firmware: the failure says which file and block, and how often.
void TestUpdater::linkBreaks()
{
    const QString relayAddress = testAddress(u"4.90"_s), deviceAddress = testAddress(u"5.90"_s);
    Workspace ws(relayAddress);
    QVERIFY(ws.writeJob());
    DeviceProcess device(deviceAddress, ws.dir.filePath(u"mem"_s));
    QVERIFY(device.ready());
    Impairment cut;
    cut.cutAfter = 60;
    DatagramRelay relay(relayAddress, deviceAddress, {10000, 2008, 2007}, cut);
    QVERIFY2(relay.ok(), qPrintable(relay.error()));
    const Run r = updater({u"--no-window"_s, u"--job"_s, ws.jobPath()});
    QVERIFY2(r.code == 4, qPrintable(r.out));
    static const QRegularExpression words(
        uR"(FAILED \(exit code 4\): The device stopped answering while sending SimGX9137.sim to bank 1 at 0x8000: block \d+ of 179, 8 tries; the device last answered with the acknowledgement of block \d+\.)"_s);
    QVERIFY2(words.match(r.out).hasMatch(), qPrintable(r.out));
    QVERIFY(!device.log().contains("go to application"));
}

void TestUpdater::cleanupTestCase()
{
    if (m_lossyRuns.isEmpty())
        return;
    qInfo().noquote() << "Runs through the relay (condition | time | exit code | datagrams | last line):";
    for (const QString &line : std::as_const(m_lossyRuns))
        qInfo().noquote() << "  " << line;
}

void TestUpdater::updateLog_data()
{
    QTest::addColumn<QByteArray>("before"); // the log before the run; "folder": LOG cannot be a folder
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("records"); // runs the log holds afterwards
    QTest::addColumn<bool>("rotated");
    // clang-format off
    QTest::addRow("first run")            << QByteArray()                     << 1 << 1 << false;
    QTest::addRow("appended")             << QByteArray("earlier line\n")     << 2 << 2 << false;
    QTest::addRow("rotated past 1 MiB")   << QByteArray(1024 * 1024 + 1, 'x') << 1 << 1 << true;
    QTest::addRow("just under 1 MiB")     << QByteArray(1024 * 1024, 'x')     << 1 << 1 << false;
    QTest::addRow("LOG is not a folder")  << QByteArray("folder")             << 1 << 0 << false;
    // clang-format on
}

// Every run leaves its record beside the job; a log that cannot be kept never fails the run.
void TestUpdater::updateLog()
{
    QFETCH(QByteArray, before);
    QFETCH(int, runs);
    QFETCH(int, records);
    QFETCH(bool, rotated);
    Workspace ws(u"127.0.0.1"_s);
    ws.input.firmware = false;
    ws.input.configuration = false; // nothing to send: no device is needed
    QVERIFY(ws.writeJob());
    const QString log = ws.dir.filePath(u"LOG/Ethernet_Update.log"_s);
    if (before == "folder") {
        QVERIFY(writeFile(ws.dir.filePath(u"LOG"_s), "a file where the folder should be"));
    } else if (!before.isEmpty()) {
        QVERIFY(QDir(ws.dir.path()).mkdir(u"LOG"_s));
        QVERIFY(writeFile(log, before));
    }
    for (int i = 0; i < runs; ++i) {
        const Run r = updater({u"--no-window"_s, u"--job"_s, ws.jobPath()});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(u"Log: "_s + QDir::toNativeSeparators(QFileInfo(log).absoluteFilePath())),
                 qPrintable(r.out));
        QCOMPARE(r.out.contains(u"The log could not be kept: "_s), records == 0);
    }
    const QString text = QString::fromUtf8(readFile(log));
    QCOMPARE(int(text.count(u"=== "_s)), records);
    if (records > 0) {
        QVERIFY2(text.contains(u"Velmora - CX9137 Ethernet Update  device 127.0.0.1"_s), qPrintable(text));
        QVERIFY(text.contains(u"Exit code 0: The job lists no operation: nothing was sent to the device."_s));
        QVERIFY(
            text.startsWith(rotated || before.isEmpty() ? QString(u"=== "_s) : QString::fromUtf8(before)));
        QVERIFY(QFileInfo(log).size() < 1024 * 1024 + 4096);
    }
    QCOMPARE(readFile(log + u".1"_s), rotated ? before : QByteArray());
}

QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
