// The simulated device's TFTP server against clients no one here wrote: curl and tftp-hpa.
#include "core/update/DeviceProtocol.h"

#include "common/DeviceProcess.h"
#include "common/TestFiles.h"

#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <memory>
#include <vector>

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

// Tests that run the simulated device's TFTP server on port 2008 against curl, tftp-hpa and
// hand-built UDP datagrams. Every test checks what was stored through the device's memory banks,
// its log or its register file.
class TestDeviceTftp : public QObject
{
    Q_OBJECT
private slots:
    void curlRoundTrip_data();
    void curlRoundTrip();
    void curlRefused_data();
    void curlRefused();
    void tftpHpaRoundTrip();
    void repeatedPackets();
    void optionsAnswered_data();
    void optionsAnswered();
    void limitOfTransfers();
    void registerWrites();

private:
    static int run(const QString &program, const QStringList &args, const QString &dir);
};

// Runs the program in `dir` with stdout and stderr merged and answers its exit code. When a
// non-zero code comes back, the command line and the output are logged, so a failing row shows the
// client's own message.
int TestDeviceTftp::run(const QString &program, const QStringList &args, const QString &dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // If the program does not finish within 30 s, or was never started, it is killed and -1 is
    // answered; none of the exit codes compared in this file is -1, so a hung client fails its row
    // instead of stalling the run.
    if (!p.waitForFinished(30000)) {
        p.kill();
        return -1;
    }
    if (p.exitCode() != 0)
        qInfo().noquote() << program << args.join(u' ') << "->" << p.exitCode() << p.readAll();
    return p.exitCode();
}

// Each row gets its own test address. 2048 bytes in 512-byte blocks is exactly four blocks, so the
// transfer has to end with an empty fifth block. 262144 bytes in 1468-byte blocks are 178 full
// blocks (261304 bytes) followed by a last block of 840.
void TestDeviceTftp::curlRoundTrip_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("blockSize");
    QTest::addColumn<QString>("region");
    // clang-format off
    QTest::addRow("image, default block size")      << testAddress(u"2.1"_s) << 26624  << QString()  << u"bank2/0x68000"_s;
    QTest::addRow("firmware, 1468-byte blocks")     << testAddress(u"2.2"_s) << 262144 << u"1468"_s  << u"bank1/0x8000"_s;
    QTest::addRow("whole blocks: empty last block") << testAddress(u"2.3"_s) << 2048   << u"512"_s   << u"bank3/0"_s;
    QTest::addRow("one byte, large blocks")         << testAddress(u"2.4"_s) << 1      << u"8192"_s  << u"mem0/bank4/4096"_s;
    // clang-format on
}

void TestDeviceTftp::curlRoundTrip()
{
    QFETCH(QString, address);
    QFETCH(int, size);
    QFETCH(QString, blockSize);
    QFETCH(QString, region);
    QTemporaryDir dir;
    DeviceProcess device(address, dir.filePath(u"mem"_s), {u"--unlocked"_s});
    QVERIFY(device.ready());
    const QByteArray data = randomBytes(size);
    QVERIFY(writeFile(dir.filePath(u"out.bin"_s), data));
    QStringList options{u"-sS"_s};
    // An empty column leaves out the option, so curl uses its default block size.
    if (!blockSize.isEmpty())
        options << u"--tftp-blksize"_s << blockSize;
    const QString url = u"tftp://%1:2008/%2"_s.arg(address, region);
    QCOMPARE(run(u"curl"_s, options + QStringList{u"-T"_s, u"out.bin"_s, url}, dir.path()), 0);

    const auto r = DeviceProtocol::parseRegion(region);
    QVERIFY(r);
    // Whatever the region's address, the bank read back always holds 0x80000 bytes.
    QCOMPARE(device.bank(r->bank).size(), 0x80000);
    QCOMPARE(device.bank(r->bank).mid(r->address, size), data);
    // Everything after the written bytes up to the end of the bank must still be 0xFF. For the
    // first row that is 0x80000 - 0x68000 - 26624 = 71680 bytes. Bytes before the address are not
    // checked.
    QVERIFY(device.bank(r->bank).mid(r->address + quint32(size)).count(char(0xFF)) ==
            0x80000 - r->address - quint32(size));

    // A read names its length as a third path part, for example ".../bank2/0x68000/26624". The
    // "read without a length" row of curlRefused shows that the device refuses a read without one.
    const QString readUrl = u"%1/%2"_s.arg(url).arg(size);
    QCOMPARE(run(u"curl"_s, options + QStringList{u"-o"_s, u"in.bin"_s, readUrl}, dir.path()), 0);
    QCOMPARE(readFile(dir.filePath(u"in.bin"_s)), data);
}

// The device's refusals must reach curl as distinct TFTP errors, and curl turns each of them into
// the exit code in the last column.
void TestDeviceTftp::curlRefused_data()
{
    QTest::addColumn<QStringList>("deviceOptions");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("region");
    QTest::addColumn<int>("curlExit");
    // curl's exit codes: 68 file not found, 69 permission problem, 70 out of disk space.
    // clang-format off
    QTest::addRow("write while locked")       << QStringList{}                << true  << u"bank2/0x68000"_s << 69;
    QTest::addRow("read without a length")    << QStringList{u"--unlocked"_s} << false << u"bank2/0x68000"_s << 68;
    QTest::addRow("no such bank")             << QStringList{u"--unlocked"_s} << true  << u"bank9/0"_s       << 69;
    QTest::addRow("not a region")             << QStringList{u"--unlocked"_s} << true  << u"etc/passwd"_s    << 68;
    // At 0x7FFF0 only 16 bytes are left before 0x80000, so the 100-byte upload cannot fit and is
    // refused as out of space.
    QTest::addRow("past the end of the bank") << QStringList{u"--unlocked"_s} << true  << u"bank2/0x7FFF0"_s << 70;
    // clang-format on
}

void TestDeviceTftp::curlRefused()
{
    QFETCH(QStringList, deviceOptions);
    QFETCH(bool, write);
    QFETCH(QString, region);
    QFETCH(int, curlExit);
    QTemporaryDir dir;
    // Every row shares one address and starts a fresh device in a new temporary directory, with
    // the row's options.
    DeviceProcess device(testAddress(u"2.5"_s), dir.filePath(u"mem"_s), deviceOptions);
    QVERIFY(device.ready());
    QVERIFY(writeFile(dir.filePath(u"out.bin"_s), randomBytes(100)));
    const QString url = u"tftp://%1:2008/%2"_s.arg(testAddress(u"2.5"_s), region);
    const QStringList args = write ? QStringList{u"-sS"_s, u"-T"_s, u"out.bin"_s, url}
                                   : QStringList{u"-sS"_s, u"-o"_s, u"in.bin"_s, url};
    QCOMPARE(run(u"curl"_s, args, dir.path()), curlExit);
    // Bank 2 is either untouched (empty) or still all 0xFF: no refused request may leave bytes in
    // it.
    QVERIFY(device.bank(2).isEmpty() || device.bank(2).count(char(0xFF)) == 0x80000);
}

void TestDeviceTftp::tftpHpaRoundTrip()
{
    // The test is skipped rather than failed when no `tftp` program is on the PATH.
    if (QStandardPaths::findExecutable(u"tftp"_s).isEmpty())
        QSKIP("tftp-hpa is not installed (scripts/install-deps.sh --test installs it)");
    QTemporaryDir dir;
    DeviceProcess device(testAddress(u"2.6"_s), dir.filePath(u"mem"_s), {u"--unlocked"_s});
    QVERIFY(device.ready());
    const QByteArray data = randomBytes(5000);
    QVERIFY(writeFile(dir.filePath(u"out.bin"_s), data));
    // tftp-hpa takes the port after the host and the command after -c. "put" writes out.bin to the
    // region, and the later "get" reads it back with an explicit length of 5000.
    QCOMPARE(run(u"tftp"_s,
                 {u"-m"_s, u"binary"_s, testAddress(u"2.6"_s), u"2008"_s, u"-c"_s, u"put"_s, u"out.bin"_s,
                  u"bank2/0x68000"_s},
                 dir.path()),
             0);
    QCOMPARE(device.bank(2).mid(0x68000, data.size()), data);
    QCOMPARE(run(u"tftp"_s,
                 {u"-m"_s, u"binary"_s, testAddress(u"2.6"_s), u"2008"_s, u"-c"_s, u"get"_s,
                  u"bank2/0x68000/5000"_s, u"in.bin"_s},
                 dir.path()),
             0);
    QCOMPARE(readFile(dir.filePath(u"in.bin"_s)), data);
}

namespace {

// Builds a 4-byte TFTP header, with the opcode and the block number each big-endian, followed by
// `data`. packet(4, 1) is 00 04 00 01, an acknowledgement of block 1. packet(3, 1, x) is data
// block 1 carrying x.
QByteArray packet(quint16 op, quint16 block, const QByteArray &data = {})
{
    QByteArray p;
    p.append(char(op >> 8)).append(char(op & 0xFF)).append(char(block >> 8)).append(char(block & 0xFF));
    return p + data;
}

// The next datagram within a second, with the port it came from.
QByteArray receive(QUdpSocket &s, quint16 *from = nullptr)
{
    // An empty array comes back after a second of silence, so a comparison with an expected packet
    // fails instead of waiting forever.
    if (!s.hasPendingDatagrams() && !s.waitForReadyRead(1000))
        return {};
    // The buffer is sized from the pending datagram and then cut to the length readDatagram
    // reports.
    QByteArray b(qsizetype(s.pendingDatagramSize()), Qt::Uninitialized);
    quint16 port = 0;
    // The sender's port is the transfer's own port. Later packets of the same transfer must go
    // there, not to 2008.
    b.truncate(s.readDatagram(b.data(), b.size(), nullptr, &port));
    if (from)
        *from = port;
    return b;
}

} // namespace

// A client whose acknowledgement is lost sends its block again: the device acknowledges it again
// without storing it twice; a repeated acknowledgement never makes the device send a block twice.
void TestDeviceTftp::repeatedPackets()
{
    QTemporaryDir dir;
    DeviceProcess device(testAddress(u"2.7"_s), dir.filePath(u"mem"_s), {u"--unlocked"_s});
    QVERIFY(device.ready());
    const QHostAddress address(testAddress(u"2.7"_s));
    QUdpSocket s;
    QVERIFY(s.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    const QByteArray first = randomBytes(512), last = randomBytes(100);

    // A write request: opcode 2, "bank3/0x100", NUL, "octet", NUL, 2 + 11 + 1 + 5 + 1 = 20 bytes.
    // The length is given explicitly because the literal begins with a NUL byte.
    s.writeDatagram(QByteArray("\0\2bank3/0x100\0octet\0", 20), address, 2008);
    quint16 tid = 0;
    // A write request is acknowledged with block 0, coming from the transfer's new port.
    QCOMPARE(receive(s, &tid), packet(4, 0));
    QVERIFY(tid != 2008); // the transfer runs from its own port
    s.writeDatagram(packet(3, 1, first), address, tid);
    QCOMPARE(receive(s), packet(4, 1));
    // Block 1 is sent again, as after a lost acknowledgement. It must be acknowledged again and
    // not stored as a further block.
    s.writeDatagram(packet(3, 1, first), address, tid);
    QCOMPARE(receive(s), packet(4, 1));
    s.writeDatagram(packet(3, 2, last), address, tid);
    QCOMPARE(receive(s), packet(4, 2));
    // The bank reads 512 bytes of `first`, 100 of `last`, and 88 untouched 0xFF bytes up to 700.
    // Had the repeated block 1 been stored again as a new block, `last` would start 512 bytes
    // later. QTRY retries until the device has stored the bytes.
    QTRY_COMPARE(device.bank(3).mid(0x100, 700), first + last + QByteArray(88, char(0xFF)));

    // A read request for the same 612 bytes: 2 + 15 + 1 + 5 + 1 = 24 bytes. 612 = 512 + 100, so
    // block 2 is short and ends the transfer.
    s.writeDatagram(QByteArray("\0\1bank3/0x100/612\0octet\0", 24), address, 2008);
    QCOMPARE(receive(s, &tid), packet(3, 1, first));
    s.writeDatagram(packet(4, 1), address, tid);
    // The repeated acknowledgement of block 1 must not bring a second copy of block 2.
    s.writeDatagram(packet(4, 1), address, tid);
    QCOMPARE(receive(s), packet(3, 2, last));
    s.writeDatagram(packet(4, 2), address, tid);
    // Waits 300 ms after the final acknowledgement. Any datagram arriving then would be a repeated
    // block or a block past the end.
    QVERIFY(!s.waitForReadyRead(300)); // no second block 2, nothing after the last
}

namespace {

// Builds a read request (opcode 1) in octet mode. Each option name and each value follows as its
// own NUL-terminated string, so `options` alternates names and values.
QByteArray readRequest(const QByteArray &name, const QList<QByteArray> &options)
{
    QByteArray p("\0\1", 2);
    p.append(name).append('\0').append("octet").append('\0');
    for (const QByteArray &o : options)
        p.append(o).append('\0');
    return p;
}

} // namespace

// What the device accepts of a read request's options, and that a window goes out whole.
void TestDeviceTftp::optionsAnswered_data()
{
    // `accepted` lists the pairs in the order the device is expected to answer them, not the order
    // they were asked in: the tsize row asks "tsize" first but expects "blksize" first.
    QTest::addColumn<QList<QByteArray>>("options");
    QTest::addColumn<QList<QByteArray>>("accepted");
    QTest::addColumn<int>("blocksAtOnce");
    // clang-format off
    QTest::addRow("timeout of 5 s acknowledged")    << QList<QByteArray>{"blksize", "512", "timeout", "5"}   << QList<QByteArray>{"blksize", "512", "timeout", "5"}  << 1;
    // A 5 s timeout is acknowledged and a 30 s one is not, so the device's answer drops that pair.
    QTest::addRow("timeout of 30 s left out")       << QList<QByteArray>{"blksize", "512", "timeout", "30"}  << QList<QByteArray>{"blksize", "512"}                  << 1;
    QTest::addRow("windowsize 4: four blocks")      << QList<QByteArray>{"blksize", "512", "windowsize", "4"} << QList<QByteArray>{"blksize", "512", "windowsize", "4"} << 4;
    // A tsize of 0 in a read request is answered with the length the request names, which is 5000
    // from "bank1/0/5000".
    QTest::addRow("tsize answered with the length") << QList<QByteArray>{"tsize", "0", "blksize", "1024"}    << QList<QByteArray>{"blksize", "1024", "tsize", "5000"} << 1;
    // clang-format on
}

void TestDeviceTftp::optionsAnswered()
{
    QFETCH(QList<QByteArray>, options);
    QFETCH(QList<QByteArray>, accepted);
    QFETCH(int, blocksAtOnce);
    // The static counter gives each row its own host: the first row gets 2.20, the fourth 2.23.
    static int row = 0;
    const QString host = testAddress(u"2.%1"_s.arg(20 + row++));
    QTemporaryDir dir;
    DeviceProcess device(host, dir.filePath(u"mem"_s));
    QVERIFY(device.ready());
    QUdpSocket s;
    QVERIFY(s.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    s.writeDatagram(readRequest("bank1/0/5000", options), QHostAddress(host), 2008);
    quint16 tid = 0;
    // The option acknowledgement is opcode 6 followed by the accepted pairs, NUL-terminated. The
    // comparison is byte for byte, so the order of the pairs matters.
    QByteArray expected("\0\6", 2);
    for (const QByteArray &o : accepted)
        expected.append(o).append('\0');
    QCOMPARE(receive(s, &tid), expected);
    // Acknowledging block 0 accepts the options and starts the data.
    s.writeDatagram(packet(4, 0), QHostAddress(host), tid);
    for (int b = 1; b <= blocksAtOnce; ++b) {
        const QByteArray p = receive(s);
        // Only the headers are compared. The blocks must arrive numbered 1 to `blocksAtOnce` with
        // no acknowledgement in between.
        QCOMPARE(p.left(4), packet(3, quint16(b)));
    }
    // Once the window has been received, no further datagram may already be queued.
    QVERIFY(!s.hasPendingDatagrams()); // no more than the window before an acknowledgement
}

// At most four transfers at a time; a fifth is refused as busy. A transfer whose client went away
// ends after its eighth try and makes room again.
void TestDeviceTftp::limitOfTransfers()
{
    QTemporaryDir dir;
    const QString host = testAddress(u"2.8"_s);
    DeviceProcess device(host, dir.filePath(u"mem"_s));
    QVERIFY(device.ready());
    // Five sockets, each on its own port, so each request starts a separate transfer.
    std::vector<std::unique_ptr<QUdpSocket>> clients;
    for (int i = 0; i < 5; ++i) {
        clients.push_back(std::make_unique<QUdpSocket>());
        QVERIFY(clients.back()->bind(QHostAddress(QHostAddress::AnyIPv4), 0));
        // Each request asks for the whole 0x80000-byte bank. Because the clients never
        // acknowledge, none of the four transfers can finish before they time out.
        clients.back()->writeDatagram(readRequest("bank1/0/0x80000", {}), QHostAddress(host), 2008);
        const QByteArray answer = receive(*clients.back());
        // The first four requests get data block 1. The fifth gets an error packet (opcode 5, code
        // 0) whose text contains "busy".
        if (i < 4) {
            QCOMPARE(answer.left(4), packet(3, 1));
        } else {
            QCOMPARE(answer.left(4), packet(5, 0));
            QVERIFY2(answer.contains("busy"), answer.constData());
        }
    }
    // Nobody answers: after eight tries over about 12 s each transfer ends.
    QTRY_VERIFY_WITH_TIMEOUT(device.log().count("the client stopped answering (8 tries)") == 4, 20000);
    // The refused fifth client asks again, this time for only 100 bytes, and must now be served.
    clients[4]->writeDatagram(readRequest("bank1/0/100", {}), QHostAddress(host), 2008);
    QCOMPARE(receive(*clients[4]).left(4), packet(3, 1));
}

// Many register writes: each is appended to the log, the log is folded into registers.json now and
// then, and a restarted device knows every register.
void TestDeviceTftp::registerWrites()
{
    QTemporaryDir dir;
    const QString host = testAddress(u"2.9"_s);
    QUdpSocket s;
    QVERIFY(s.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    // Each write goes to the same port 2008 as a register-write datagram. The datagram's sequence
    // is the low 16 bits of the address, and its payload is the address followed by the value,
    // each written by putU32. The write counts as done only if a reply decodes and its status is
    // Ok.
    const auto write = [&](quint32 address, quint32 value) {
        DeviceProtocol::Datagram d;
        d.command = DeviceProtocol::WriteRegister;
        d.sequence = quint16(address);
        DeviceProtocol::putU32(d.payload, address);
        DeviceProtocol::putU32(d.payload, value);
        s.writeDatagram(DeviceProtocol::encode(d), QHostAddress(host), 2008);
        const auto answer = DeviceProtocol::decode(receive(s));
        return answer && answer->status == DeviceProtocol::Ok;
    };
    {
        DeviceProcess device(host, dir.filePath(u"mem"_s), {u"--unlocked"_s});
        QVERIFY(device.ready());
        // 300 registers, from 0x1004 up to 0x1000 + 4 × 300 = 0x14B0, each holding its own index.
        for (quint32 r = 1; r <= 300; ++r)
            QVERIFY(write(0x1000 + 4 * r, r));
        // Fewer than 300 lines in registers.log shows that part of the log was already folded into
        // registers.json while the writes went on.
        QVERIFY(readFile(dir.filePath(u"mem/registers.log"_s)).count('\n') < 300);
        QCOMPARE(device.registers()[u"registers"_s].toObject().size(), 300);
    }
    DeviceProcess device(host, dir.filePath(u"mem"_s), {u"--unlocked"_s});
    QVERIFY(device.ready());
    // A 301st register, 0x1000, written to the restarted device.
    QVERIFY(write(0x1000, 0));
    const QJsonObject regs = device.registers()[u"registers"_s].toObject();
    QCOMPARE(regs.size(), 301);
    // Values are stored as eight lower-case hex digits: 300 is 0x12c and reads "0000012c".
    QCOMPARE(regs[u"0x1004"_s].toString(), u"00000001"_s);
    QCOMPARE(regs[u"0x14B0"_s].toString(), u"0000012c"_s);
}

QTEST_GUILESS_MAIN(TestDeviceTftp)
#include "tst_device_tftp.moc"
