// Ethernet_Update against tessaro-device on loopback: the configurator's job end to end, each failure
// with its message and exit code, jobs written by hand with the steps the configurator never asks for
// and with each refusal and silence of the device, and the launch contract.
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
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <csignal>

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

// Registering Impairment as a metatype is what lets lossyNetwork_data declare a column of that
// type and lets lossyNetwork read it back with QFETCH.
Q_DECLARE_METATYPE(tessaro::test::Impairment)

class TestUpdater : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs each private slot as a test. Each slot ending in _data fills a table, and the
    // slot of the same name runs once per row. cleanupTestCase runs once, after every test.
    void endToEnd_data();
    void endToEnd();
    void failures_data();
    void failures();
    void handWrittenJobs_data();
    void handWrittenJobs();
    void unknownArgument();
    void launchContract();
    void lossyNetwork_data();
    void lossyNetwork();
    void linkBreaks();
    void updateLog_data();
    void updateLog();
    void cleanupTestCase();

private:
    // The outcome of one run of the updater program, gathered by updater() below.
    struct Run
    {
        // Stays -1 when the process had to be killed at the time-out, because no exit code is read
        // then. A check on the code then fails and shows the output.
        int code = -1;
        // Standard output and standard error merged, in the order the process wrote them.
        QString out;
    };
    // Starts the built updater with these arguments and waits up to timeoutMs for it to end. Tests
    // that expect retries pass a longer wait.
    static Run updater(const QStringList &args, int timeoutMs = 60000);
    // Appended to by lossyNetwork before its checks, so a failing run is listed too. Printed by
    // cleanupTestCase.
    QStringList m_lossyRuns; // one line per run through the relay, shown at the end
};

namespace {

// A workspace with a firmware and an image of patternless bytes: a byte out of place shows.
struct Workspace : JobWorkspace
{
    // The firmware is 262144 random bytes (256 * 1024), the size named in the read-back mismatch
    // message, and the image is 26624. withFirmwareFile is handed to JobWorkspace; failures passes
    // false for its "no firmware" row.
    explicit Workspace(const QString &address, bool withFirmwareFile = true)
        : JobWorkspace(address, randomBytes(256 * 1024), randomBytes(26624), withFirmwareFile)
    {
    }
};

// The configurator's job with element texts changed as a hand-written job would: "Name=text" changes
// every element of that name (in the header or in every operation), "2:Name=text" only operation 2's.
// The error names a change that found no element.
QByteArray changedJob(const QByteArray &job, const QStringList &changes, QString *error)
{
    // One parsed change, matched against each start element while the job is copied.
    struct Change
    {
        int operation = 0; // 0: every one
        QString element;
        QString text;
        // Set once the change has replaced an element's text. A change that is never used is
        // reported through error.
        bool used = false;
    };
    QList<Change> list;
    // "2:Ope_GoToApp_After=1" gives operation 2, element "Ope_GoToApp_After" and text "1". Without
    // a colon, or with the colon first (colon > 0 fails), operation stays 0 and the change applies
    // everywhere.
    for (const QString &c : changes) {
        Change change;
        const qsizetype equals = c.indexOf(u'=');
        change.element = c.left(equals);
        if (const qsizetype colon = change.element.indexOf(u':'); colon > 0) {
            change.operation = change.element.left(colon).toInt();
            change.element = change.element.mid(colon + 1);
        }
        change.text = c.mid(equals + 1);
        list.append(change);
    }
    // Every token of the job is read and written back through the writer, so the output keeps the
    // job's structure and differs only in the replaced texts.
    QXmlStreamReader in(job);
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Counts the Operation elements opened so far. Header elements before the first Operation see
    // 0, so only changes without an operation number reach them.
    int operation = 0;
    while (!in.atEnd()) {
        in.readNext();
        if (in.isStartElement() && in.name() == u"Operation")
            ++operation;
        Change *change = nullptr;
        // When several changes name the same element, the loop keeps the last one in the list.
        for (Change &c : list) {
            if (in.isStartElement() && in.name() == c.element &&
                (c.operation == 0 || c.operation == operation))
                change = &c;
        }
        // The start tag goes out first, so the new text lands inside it.
        w.writeCurrentToken(in);
        if (change) {
            // readElementText consumes up to and including the end tag. The writer therefore has
            // to close the element itself, which it does two lines down.
            in.readElementText(); // the configurator's text, left out
            w.writeCharacters(change->text);
            w.writeEndElement();
            change->used = true;
        }
    }
    // Only the last unused change ends up in error. error is written only on failure, so the
    // caller must start it empty. A change without an operation number reads as "0:Name".
    for (const Change &c : std::as_const(list)) {
        if (!c.used)
            *error = u"no element for the change %1:%2"_s.arg(c.operation).arg(c.element);
    }
    return out;
}

// What a device did, in order, as its log tells: its commands ("unlock"; "... on 10000" when they came
// to another port than 2008; ": <status>" when refused), the transfers it served ("write bank2/0x68000")
// and the TFTP requests it refused.
QString deviceDid(const QByteArray &log)
{
    // command matches "<what> on port <n> from <host>: <status>". The port is dropped when it is
    // 2008 and the status when it is "done". So "enter boot loader on port 10000 from …: done"
    // becomes "enter boot loader on 10000", and a refusal keeps ": <status>".
    static const QRegularExpression command(uR"(^(.+) on port (\d+) from \S+: (.+)$)"_s),
        transfer(uR"(^TFTP (read|write) (\S+) from )"_s),
        refused(uR"(^TFTP request from \S+ refused: (.+)$)"_s);
    QStringList did;
    // Each line is tried against command, then transfer, then refused. Lines matching none of them
    // are left out of the result.
    for (const QByteArray &bytes : log.split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (const auto m = command.match(line); m.hasMatch()) {
            did << m.captured(1) + (m.captured(2) == u"2008" ? QString() : u" on "_s + m.captured(2)) +
                       (m.captured(3) == u"done" ? QString() : u": "_s + m.captured(3));
        } else if (const auto t = transfer.match(line); t.hasMatch()) {
            // "TFTP write bank2/0x68000 from …" becomes "write bank2/0x68000". A read keeps its
            // length too, as in "read bank2/0x68000/0x6800".
            did << t.captured(1) + u' ' + t.captured(2);
        } else if (const auto r = refused.match(line); r.hasMatch()) {
            did << u"refused "_s + r.captured(1);
        }
    }
    // Joined with ", " so the result compares directly with the did column of
    // handWrittenJobs_data.
    return did.join(u", "_s);
}

// The check sum register's value for a file written at `start`: start, length and CRC-32.
QString checkSum(quint32 start, const QByteArray &file)
{
    // Three 32-bit values, 12 bytes in all. toHex turns them into 24 lowercase hex digits, the
    // form in which the device's register file stores values, such as "c0ffee".
    QByteArray css;
    DeviceProtocol::putU32(css, start);
    DeviceProtocol::putU32(css, quint32(file.size()));
    DeviceProtocol::putU32(css, DeviceProtocol::crc32(file));
    return QString::fromLatin1(css.toHex());
}

} // namespace

TestUpdater::Run TestUpdater::updater(const QStringList &args, int timeoutMs)
{
    QProcess p;
    // Merged channels let the tests search one text for messages, whichever stream carries them.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // TESSARO_UPDATER is the path of the built updater, given to this test at compile time.
    p.start(QStringLiteral(TESSARO_UPDATER), args);
    Run r;
    if (!p.waitForFinished(timeoutMs)) {
        // After a kill, the second wait lets the process be reaped, so readAll below still returns
        // whatever it printed.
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
    // Which operations the configurator's job holds and whether each reads back, the device
    // address, and the text expected after "Result: ".
    QTest::addColumn<bool>("firmware");
    QTest::addColumn<bool>("readFirmware");
    QTest::addColumn<bool>("configuration");
    QTest::addColumn<bool>("readConfiguration");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("result");
    // clang-format off
    QTest::addRow("firmware then configuration") << true  << true  << true  << true  << testAddress(u"1.1"_s) << u"All 2 operations are done and verified by read-back."_s;
    // readConfiguration is set but configuration is not, so this row shows a read-back flag has no
    // effect on an operation the job does not list.
    QTest::addRow("firmware alone, no read-back") << true << false << false << true  << testAddress(u"1.2"_s) << u"The operation is done (no read-back was asked for)."_s;
    QTest::addRow("configuration alone")         << false << true  << true  << true  << testAddress(u"1.3"_s) << u"The operation is done and verified by read-back."_s;
    // Neither operation is listed. The updater still ends with exit code 0 and sends nothing.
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
    // Each row has its own address, so each device process gets its own.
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
    // The progress line reaches 100% only when at least one operation ran. The "no operation" row
    // prints none.
    QCOMPARE(r.out.contains(u"Progress: 100%"_s), firmware || configuration);

    // A bank reads empty when no operation wrote it, as the else branches below require.
    const QByteArray bank1 = device.bank(1), bank2 = device.bank(2);
    if (firmware) {
        QCOMPARE(bank1.mid(0x8000, ws.firmware.size()), ws.firmware);
        // A written bank is 0x80000 bytes (524288), whatever the file's size.
        QCOMPARE(bank1.size(), 0x80000);
        // The check sum register: start, length and CRC-32 of the firmware.
        QByteArray css;
        DeviceProtocol::putU32(css, 0x8000);
        DeviceProtocol::putU32(css, quint32(ws.firmware.size()));
        DeviceProtocol::putU32(css, DeviceProtocol::crc32(ws.firmware));
        // The device reports register values as hex strings keyed by address, so the expected
        // bytes are hex-encoded as well.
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
    // Options for tessaro-device, a change made to the workspace before the run, the expected exit
    // code, a part of the expected output, and whether any bank received bytes.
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
    // A device whose boot loader listens only on 2007 still gets the whole job, with exit code 0.
    QTest::addRow("second boot port")    << QStringList{u"--boot-ports"_s, u"2007"_s} << QString()         << 0 << u"the boot loader answers on port 2007"_s << true;
    // The files are shrunk to 3000 and 2000 bytes, so a device slowed by the option still finishes
    // within the default wait.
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
    // A counter shared by every row gives addresses 1.20, 1.21 and so on. A row's device therefore
    // never shares an address with another row's.
    static int row = 0;
    const QString address = testAddress(u"1.%1"_s.arg(20 + row++)); // one address per row
    // For "no firmware" the workspace leaves out the firmware file while the job still names it,
    // which gives exit code 3.
    Workspace ws(address, change != u"no firmware");
    QVERIFY(ws.writeJob());
    QTemporaryDir elsewhere;
    if (change == u"outside") { // a job that names a file beside no configuration
        // The job is rewritten with the firmware path pointing into another temporary folder, and
        // that file really exists. The updater has to refuse it for its place, not because it is
        // missing.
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
    // Each row's options shape the device's behaviour, from silence to a wrong protection code.
    DeviceProcess device(address, ws.dir.filePath(u"mem"_s), deviceOptions);
    QVERIFY(device.ready());

    const Run r = updater({u"--no-window"_s, u"--job"_s, ws.jobPath()});
    QVERIFY2(r.code == exitCode, qPrintable(r.out));
    QVERIFY2(r.out.contains(message), qPrintable(r.out));
    // Every failure ends with the same prefix carrying its exit code, on top of the specific
    // message.
    if (exitCode != 0)
        QVERIFY2(r.out.contains(u"FAILED (exit code %1): "_s.arg(exitCode)), qPrintable(r.out));
    // Nothing is written when a check fails before the transfer, and nothing is sent after a failure.
    QCOMPARE(!device.bank(1).isEmpty() || !device.bank(2).isEmpty(), sent);
    // After a failure, the device must never be told to start its application.
    if (exitCode != 0)
        QVERIFY(!device.log().contains("go to application"));
}

void TestUpdater::handWrittenJobs_data()
{
    QTest::addColumn<QString>("operations"); // the configurator's job, without read-back
    QTest::addColumn<QStringList>("job");    // its element texts changed ("2:Name=text": operation 2 only)
    QTest::addColumn<QStringList>("device"); // tessaro-device's options
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");  // after "Result: " or "FAILED (exit code N): "; <device>, <crc>
    QTest::addColumn<QString>("did");   // what the device did, in order (from its log)
    QTest::addColumn<QString>("holds"); // its mode, the banks that changed, the registers written
    // The operations column is matched only on its start: "firmware, configuration" turns the
    // firmware operation on, and the configuration operation comes from the workspace's own
    // setting.
    const QString conf = u"configuration"_s, both = u"firmware, configuration"_s;
    const QString done = u"The operation is done (no read-back was asked for)."_s;
    // clang-format off
    // The steps that the configurator's jobs never ask for, alone and together.
    QTest::addRow("the configurator's job")         << conf << QStringList{} << QStringList{} << 0 << done
        << u"hello, unlock, write bank2/0x68000, go to application"_s << u"application: bank 2 file"_s;
    QTest::addRow("boot loader asked for first")    << conf << QStringList{u"Ope_GoToBoot_Before=1"_s} << QStringList{} << 0 << done
        << u"enter boot loader on 10000, hello, unlock, write bank2/0x68000, go to application"_s << u"application: bank 2 file"_s;
    QTest::addRow("application restarted first")    << conf << QStringList{u"Ope_GoToApp_Before=1"_s} << QStringList{} << 0 << done
        << u"hello, go to application, unlock, write bank2/0x68000, go to application"_s << u"application: bank 2 file"_s;
    QTest::addRow("region erased first")            << conf << QStringList{u"Ope_Erase_Memory=1"_s} << QStringList{} << 0 << done
        << u"hello, unlock, erase, write bank2/0x68000, go to application"_s << u"application: bank 2 file"_s;
    QTest::addRow("internal data")                  << conf << QStringList{u"Ope_Write_Internal_Data=1"_s, u"Ope_WID_Data=0x01 02 a0"_s} << QStringList{} << 0 << done
        << u"hello, unlock, write bank2/0x68000, write register, go to application"_s << u"application: bank 2 file, 0x78300=0102a0"_s;
    QTest::addRow("check sum, then internal data")  << conf << QStringList{u"Ope_Write_CSS=1"_s, u"Ope_Write_Internal_Data=1"_s, u"Ope_WID_Data=C0FFEE"_s} << QStringList{} << 0 << done
        << u"hello, unlock, write bank2/0x68000, write register, write register, go to application"_s << u"application: bank 2 file, 0x50100=<css>, 0x78300=c0ffee"_s;
    QTest::addRow("stays in the boot loader")       << conf << QStringList{u"Ope_GoToApp_After=0"_s} << QStringList{} << 0 << done
        << u"hello, unlock, write bank2/0x68000"_s << u"boot loader: bank 2 file"_s;
    QTest::addRow("every step")                     << conf << QStringList{u"Ope_GoToBoot_Before=1"_s, u"Ope_GoToApp_Before=1"_s, u"Ope_Erase_Memory=1"_s, u"Ope_Read_Back=1"_s, u"Ope_Write_CSS=1"_s, u"Ope_Write_Internal_Data=1"_s, u"Ope_WID_Data=0102"_s} << QStringList{} << 0
        << u"The operation is done and verified by read-back."_s
        << u"enter boot loader on 10000, hello, go to application, unlock, erase, write bank2/0x68000, read bank2/0x68000/0x6800, write register, write register, go to application"_s
        << u"application: bank 2 file, 0x50100=<css>, 0x78300=0102"_s;
    // Each operation enters the boot loader again on 10000. The firmware operation's "write
    // register" is the check sum that holds shows at 0x78100.
    QTest::addRow("each operation asks for the boot loader") << both << QStringList{u"Ope_GoToBoot_Before=1"_s} << QStringList{} << 0
        << u"All 2 operations are done (no read-back was asked for)."_s
        << u"enter boot loader on 10000, hello, unlock, write bank1/0x8000, write register, enter boot loader on 10000, hello, unlock, write bank2/0x68000, go to application"_s
        << u"application: bank 1 file, bank 2 file, 0x78100=<css>"_s;
    // The "1:" prefix sends only operation 1 back to the application, so the second operation
    // starts over with hello.
    QTest::addRow("back to the application in between") << both << QStringList{u"1:Ope_GoToApp_After=1"_s} << QStringList{} << 0
        << u"All 2 operations are done (no read-back was asked for)."_s
        << u"hello, unlock, write bank1/0x8000, write register, go to application, hello, unlock, write bank2/0x68000, go to application"_s
        << u"application: bank 1 file, bank 2 file, 0x78100=<css>"_s;
    // With protection disabled, no unlock is sent, and the device is started unlocked to accept
    // the write.
    QTest::addRow("no protection code, unlocked device") << conf << QStringList{u"Ope_Protection_Enabled=0"_s} << QStringList{u"--unlocked"_s} << 0 << done
        << u"hello, write bank2/0x68000, go to application"_s << u"application: bank 2 file"_s;

    // Each refusal the device can give, made by the job; nothing is sent after it.
    QTest::addRow("unknown command")                << conf << QStringList{u"Ope_Write_CSS=1"_s, u"Ope_Command_CSS=0x0C"_s} << QStringList{} << 6
        << u"The device refused to write the check sum <crc> at 0x50100 with command 0x0C: unknown command."_s
        << u"hello, unlock, write bank2/0x68000, command 0x0c: unknown command"_s << u"boot loader: bank 2 file"_s;
    // The device names the command by its own meaning of 0x05, so the refusal in its log reads
    // "erase".
    QTest::addRow("payload of the wrong length")    << conf << QStringList{u"Ope_Write_Internal_Data=1"_s, u"Ope_WID_Command=0x05"_s, u"Ope_WID_Data=0102"_s} << QStringList{} << 6
        << u"The device refused to write 2 bytes of internal data at 0x78300 with command 0x05: malformed request."_s
        << u"hello, unlock, write bank2/0x68000, erase: malformed request"_s << u"boot loader: bank 2 file"_s;
    QTest::addRow("erase while locked")             << conf << QStringList{u"Ope_Protection_Enabled=0"_s, u"Ope_Erase_Memory=1"_s} << QStringList{} << 5
        << u"The device refused to erase 26624 bytes of bank 2 at 0x68000: device locked: writes need the protection code first."_s
        << u"hello, erase: device locked: writes need the protection code first"_s << u"boot loader: nothing written"_s;
    QTest::addRow("write while locked")             << conf << QStringList{u"Ope_Protection_Enabled=0"_s} << QStringList{} << 6
        << u"Failed while sending bank.bin to bank 2 at 0x68000: the device answered \"device locked: unlock with the protection code first\"."_s
        << u"hello, refused device locked: unlock with the protection code first"_s << u"boot loader: nothing written"_s;
    QTest::addRow("erase of a bank the device lacks") << conf << QStringList{u"Ope_Bank_Type=9"_s, u"Ope_Erase_Memory=1"_s} << QStringList{} << 6
        << u"The device refused to erase 26624 bytes of bank 9 at 0x68000: address, bank or memory type outside the device's memory, or a register that cannot be written."_s
        << u"hello, unlock, erase: address, bank or memory type outside the device's memory, or a register that cannot be written"_s << u"boot loader: nothing written"_s;
    // The start address is changed while the file keeps its 26624 bytes. The device refuses the
    // TFTP write request itself, so nothing reaches the bank.
    QTest::addRow("file past the end of the bank")  << conf << QStringList{u"Ope_Start_Address=0x7F000"_s} << QStringList{} << 6
        << u"Failed while sending bank.bin to bank 2 at 0x7F000: the device answered \"26624 bytes do not fit at bank2/0x7F000\"."_s
        << u"hello, unlock, refused 26624 bytes do not fit at bank2/0x7F000"_s << u"boot loader: nothing written"_s;
    QTest::addRow("the protection register written") << conf << QStringList{u"Ope_Write_Internal_Data=1"_s, u"Ope_WID_Address=0x7FF00"_s, u"Ope_WID_Data=0102"_s} << QStringList{} << 6
        << u"The device refused to write 2 bytes of internal data at 0x7FF00: address, bank or memory type outside the device's memory, or a register that cannot be written."_s
        << u"hello, unlock, write bank2/0x68000, write register: address, bank or memory type outside the device's memory, or a register that cannot be written"_s << u"boot loader: bank 2 file"_s;

    // A device that falls silent part-way, after its round trip is known: each row waits out 8 tries
    // (about 5 s).
    QTest::addRow("silent after hello")             << conf << QStringList{} << QStringList{u"--silent-after"_s, u"1"_s} << 4
        << u"The device does not answer (<device>, port 2008): unlock with the protection code 0x5A3 at 0x7FF00 (8 tries)."_s
        << u"hello"_s << u"application: nothing written"_s;
    QTest::addRow("silent after the erase")         << conf << QStringList{u"Ope_Erase_Memory=1"_s} << QStringList{u"--silent-after"_s, u"3"_s} << 4
        << u"The device stopped answering while sending bank.bin to bank 2 at 0x68000: the write request for bank2/0x68000, 8 tries; no answer at all."_s
        << u"hello, unlock, erase"_s << u"boot loader: bank 2 erased"_s;
    // Of 179 firmware blocks, the 33rd is where the updater gives up. The configuration operation
    // is never reached.
    QTest::addRow("silent in the middle of the firmware") << both << QStringList{} << QStringList{u"--silent-after"_s, u"40"_s} << 4
        << u"The device stopped answering while sending SimGX9137.sim to bank 1 at 0x8000: block 33 of 179, 8 tries; the device last answered with the acknowledgement of block 32."_s
        << u"hello, unlock, write bank1/0x8000"_s << u"boot loader: nothing written"_s;
    QTest::addRow("silent in the middle of the read-back") << conf << QStringList{u"Ope_Read_Back=1"_s} << QStringList{u"--silent-after"_s, u"24"_s} << 4
        << u"The device stopped answering while reading back bank.bin: block 17, 8 tries; the device last answered with block 16."_s
        << u"hello, unlock, write bank2/0x68000, read bank2/0x68000/0x6800"_s << u"boot loader: bank 2 file"_s;
    QTest::addRow("silent before the application") << conf << QStringList{} << QStringList{u"--silent-after"_s, u"22"_s} << 4
        << u"The device does not answer (<device>, port 2008): start the application (8 tries)."_s
        << u"hello, unlock, write bank2/0x68000"_s << u"boot loader: bank 2 file"_s;
    // clang-format on
}

// Jobs written by hand against a device whose banks hold zeros: the updater's exit code and last line,
// what the device was asked to do, and what it holds afterwards.
void TestUpdater::handWrittenJobs()
{
    QFETCH(QString, operations);
    QFETCH(QStringList, job);
    QFETCH(QStringList, device);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    QFETCH(QString, did);
    QFETCH(QString, holds);
    static int row = 0;
    // Pre-increment, so addresses start at 6.1.
    const QString address = testAddress(u"6.%1"_s.arg(++row));
    Workspace ws(address);
    // Read-back is off in both operations. Only rows that set Ope_Read_Back=1 ask for it.
    ws.input.firmware = operations.startsWith(u"firmware"_s);
    ws.input.readFirmware = false;
    ws.input.readConfiguration = false;
    QString error;
    // The job comes from Compile_XML_Parameter and is then edited. error stays empty only if every
    // change found an element.
    const QByteArray written = changedJob(Compile_XML_Parameter(ws.input), job, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(writeFile(ws.jobPath(), written));
    const QString memory = ws.dir.filePath(u"mem"_s);
    // Both banks start as zeros, so a written file, an erased span (0xFF) and untouched memory can
    // be told apart.
    const QByteArray zeros(0x80000, '\0');
    QVERIFY(QDir().mkpath(memory));
    QVERIFY(writeFile(memory + u"/bank1.bin"_s, zeros));
    QVERIFY(writeFile(memory + u"/bank2.bin"_s, zeros));
    DeviceProcess dev(address, memory, device);
    QVERIFY(dev.ready());

    const Run r = updater({u"--no-window"_s, u"--job"_s, ws.jobPath()});
    // The updater's last output line, after trailing blank lines are trimmed off.
    const QString last = r.out.trimmed().section(u'\n', -1);
    // <device> becomes the row's address and <crc> the CRC-32 of the image in DeviceProtocol's hex
    // form, so "says" can hold messages that depend on the run.
    const QString expected = (exitCode == 0 ? u"Result: "_s : u"FAILED (exit code %1): "_s.arg(exitCode)) +
                             QString(says)
                                 .replace(u"<device>"_s, address)
                                 .replace(u"<crc>"_s, DeviceProtocol::hex(DeviceProtocol::crc32(ws.image)));
    QVERIFY2(r.code == exitCode, qPrintable(r.out));
    QCOMPARE(last, expected);
    const QByteArray log = dev.log();
    // The full log is printed only when the summary differs, to show the lines it was built from.
    if (deviceDid(log) != did)
        qInfo().noquote() << "The device's log:\n" << QString::fromUtf8(log);
    QCOMPARE(deviceDid(log), did);

    QStringList held;
    const struct
    {
        int bank;
        quint32 start;
        QByteArray file;
    } files[] = {{1, 0x8000, ws.firmware}, {2, 0x68000, ws.image}};
    for (const auto &f : files) {
        const QByteArray bytes = dev.bank(f.bank);
        // Both references start from the zeros the bank began with. withFile has the file in
        // place, and erased has 0xFF over exactly the file's span.
        QByteArray withFile = zeros, erased = zeros;
        withFile.replace(f.start, f.file.size(), f.file);
        erased.replace(f.start, f.file.size(), QByteArray(f.file.size(), char(0xFF)));
        // Bank 2 holding the image at 0x68000 and zeros elsewhere gives "bank 2 file". A bank
        // still all zeros adds nothing. "changed elsewhere" matches no row's holds, so any other
        // content fails the comparison.
        if (bytes == withFile)
            held << u"bank %1 file"_s.arg(f.bank);
        else if (bytes == erased)
            held << u"bank %1 erased"_s.arg(f.bank);
        else if (bytes != zeros)
            held << u"bank %1 changed elsewhere"_s.arg(f.bank);
    }
    const QJsonObject state = dev.registers();
    const QJsonObject registers = state[u"registers"_s].toObject();
    // QJsonObject keeps its keys sorted, so 0x50100 comes before 0x78300, the order the rows are
    // written in.
    for (auto it = registers.begin(); it != registers.end(); ++it)
        held << it.key() + u'=' + it.value().toString();
    const QString got =
        state[u"mode"_s].toString() + u": "_s + (held.isEmpty() ? u"nothing written"_s : held.join(u", "_s));
    // Each <css> becomes the value checkSum gives for the file its register covers: the image at
    // 0x68000 for 0x50100, the firmware at 0x8000 for 0x78100.
    QCOMPARE(got, QString(holds)
                      .replace(u"0x50100=<css>"_s, u"0x50100="_s + checkSum(0x68000, ws.image))
                      .replace(u"0x78100=<css>"_s, u"0x78100="_s + checkSum(0x8000, ws.firmware)));
}

void TestUpdater::unknownArgument()
{
    // "--jobs" is not an option the updater knows, and it must end with exit code 1.
    const Run r = updater({u"--no-window"_s, u"--jobs"_s});
    QCOMPARE(r.code, 1);
}

// The configurator's own Execute: the job written beside the executable, the updater started there
// without arguments from another folder. It carries out that job and keeps its window open until the
// user closes it, so the configurator's wait ends by time-out with the updater still running.
void TestUpdater::launchContract()
{
    Workspace ws(testAddress(u"1.9"_s));
    // The copy sits in the workspace folder, where Execute_Update looks for the program beside the
    // job.
    QVERIFY(QFile::copy(QStringLiteral(TESSARO_UPDATER), updaterProgramPath(ws.dir.path())));
    DeviceProcess device(testAddress(u"1.9"_s), ws.dir.filePath(u"mem"_s));
    QVERIFY(device.ready());

    // Time runs as usual until the device holds both files and is back in its application; then
    // the wait is over at once.
    class Clock : public PingClock
    {
    public:
        // The timer starts with the clock, so nowMs reports real time from the start of the wait.
        Clock(DeviceProcess &device, const Workspace &ws) : m_device(device), m_ws(ws) { m_timer.start(); }
        // Before the device is done, elapsed real time is reported. From then on the clock stays
        // at UpdaterWaitMs.
        qint64 nowMs() override { return m_done ? UpdaterWaitMs : m_timer.elapsed(); }
        void wait10ms() override
        {
            QThread::msleep(10);
            // m_done latches. Once set, the || skips the queries to the device on later ticks.
            // Each tick after the 10 ms sleep checks the mode and both files in memory.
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

    // ws.input still asks for both operations, so the job written beside the copy sends firmware
    // and image.
    const ExecuteOutcome r = Execute_Update(ws.dir.path(), ws.input, clock, 60000);
    QVERIFY(r.job.ok());
    // The updater keeps its window after the job, so the wait can only end by time-out, even
    // though the job succeeded.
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
        // Three seeds per condition give 9 rows. Each row copies the condition and sets only its
        // seed.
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
    // One counter shared by all rows gives each run a pair of addresses: the relay at 4.N and the
    // device at 5.N.
    static int run = 0;
    ++run;
    const QString relayAddress = testAddress(u"4.%1"_s.arg(run)),
                  deviceAddress = testAddress(u"5.%1"_s.arg(run));
    // The workspace is built with the relay's address, so the updater talks only to the relay. The
    // relay forwards the three ports that the device logs show in use.
    Workspace ws(relayAddress);
    QVERIFY(ws.writeJob());
    DeviceProcess device(deviceAddress, ws.dir.filePath(u"mem"_s));
    QVERIFY(device.ready());
    DatagramRelay relay(relayAddress, deviceAddress, {10000, 2008, 2007}, impairment);
    QVERIFY2(relay.ok(), qPrintable(relay.error()));

    QElapsedTimer took;
    took.start();
    // Four times the default wait, room for the retries that lost datagrams cause.
    const Run r = updater({u"--no-window"_s, u"--job"_s, ws.jobPath()}, 240000);
    const auto counts = relay.counts();
    const QString last = r.out.trimmed().section(u'\n', -1);
    // The relay's reordered count is shown as "late". The line is recorded before any check, so a
    // failed run also appears at the end.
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
    // These two checks confirm the relay really lost and duplicated datagrams when asked to, so a
    // pass is not down to an untouched link.
    QVERIFY(impairment.loss == 0 || counts.dropped > 0);
    QVERIFY(impairment.duplicate == 0 || counts.duplicated > 0);

    const QByteArray bank1 = device.bank(1), bank2 = device.bank(2);
    QCOMPARE(bank1.mid(0x8000, ws.firmware.size()), ws.firmware);
    // The 0x8000 bytes before the firmware, and everything after it, must remain 0xFF, just as in
    // bank 2 below.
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
    // Addresses 4.90 and 5.90 lie apart from those lossyNetwork counts up from 1.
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
    // A job cut short never sends the device back to its application.
    QVERIFY(!device.log().contains("go to application"));
}

void TestUpdater::cleanupTestCase()
{
    // Nothing is printed when lossyNetwork did not run, for example when only other tests were
    // selected.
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
    // 1048577 bytes is one past 1 MiB, which moves the old log aside. Exactly 1 MiB in the next
    // row is kept and appended to.
    QTest::addRow("rotated past 1 MiB")   << QByteArray(1024 * 1024 + 1, 'x') << 1 << 1 << true;
    QTest::addRow("just under 1 MiB")     << QByteArray(1024 * 1024, 'x')     << 1 << 1 << false;
    // "folder" is a sentinel, not log content: a plain file named LOG takes the folder's place, so
    // no record can be written.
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
    // The job sends nothing, so no device process is started. The address appears only in the
    // log's header.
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
        // Every run reports where its log is, as an absolute path with native separators, even
        // when that log could not be kept.
        QVERIFY2(r.out.contains(u"Log: "_s + QDir::toNativeSeparators(QFileInfo(log).absoluteFilePath())),
                 qPrintable(r.out));
        // The warning must appear exactly when no record can be kept, and the exit code stays 0
        // either way.
        QCOMPARE(r.out.contains(u"The log could not be kept: "_s), records == 0);
    }
    const QString text = QString::fromUtf8(readFile(log));
    // Each record holds one "=== " line. In the "appended" row the earlier line plus two runs
    // gives 2.
    QCOMPARE(int(text.count(u"=== "_s)), records);
    if (records > 0) {
        QVERIFY2(text.contains(u"Velmora - CX9137 Ethernet Update  device 127.0.0.1"_s), qPrintable(text));
        QVERIFY(text.contains(u"Exit code 0: The job lists no operation: nothing was sent to the device."_s));
        // Old content stays at the front of the log unless it was rotated away. A new or rotated
        // log starts with a record.
        QVERIFY(
            text.startsWith(rotated || before.isEmpty() ? QString(u"=== "_s) : QString::fromUtf8(before)));
        // After rotation, or appended to the 1 MiB log, the file must stay under 1 MiB + 4096
        // bytes.
        QVERIFY(QFileInfo(log).size() < 1024 * 1024 + 4096);
    }
    // Rotation moves the old log, byte for byte, to Ethernet_Update.log.1. Without rotation that
    // file must read empty.
    QCOMPARE(readFile(log + u".1"_s), rotated ? before : QByteArray());
}

// A main without a GUI: the test needs an event loop only for processes, sockets and timers.
QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
