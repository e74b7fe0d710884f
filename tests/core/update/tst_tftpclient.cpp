// The updater's TFTP client against a server no one here wrote: tftpd-hpa, started by the test on its
// own loopback address, with and without options (it knows blksize and tsize but not windowsize, so
// the client falls back to lock-step blocks), and a refusal in words.
#include "net/TftpClient.h"

#include "common/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

namespace {

const QString Tftpd = u"/usr/sbin/in.tftpd"_s;

QString address(int n)
{
    static const int run = 20 + int(QCoreApplication::applicationPid() % 200);
    return u"127.%1.6.%2"_s.arg(run).arg(n);
}

// tftpd-hpa in the foreground on one loopback address and port, serving absolute paths inside `dir`.
class TftpdProcess
{
public:
    TftpdProcess(const QString &address, quint16 port, const QString &dir)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // -L: stay in the foreground; -c: writes may create files; -p: no checks beyond the file
        // system's own; -u: the user the transfers run as.
        m_process.start(Tftpd, {u"-L"_s, u"-c"_s, u"-p"_s, u"-u"_s, u"root"_s, u"-a"_s,
                                u"%1:%2"_s.arg(address).arg(port), dir});
        m_started = m_process.waitForStarted(5000);
        QThread::msleep(200); // until it listens
    }
    ~TftpdProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
    bool running() const { return m_started && m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    bool m_started = false;
};

} // namespace

class TestTftpClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void refused();
};

void TestTftpClient::initTestCase()
{
    if (!QFile::exists(Tftpd))
        QSKIP("tftpd-hpa is not installed (scripts/install-deps.sh --test installs it)");
    // tftpd-hpa drops to the transfer user for every transfer, which only root may do.
    if (::geteuid() != 0)
        QSKIP("tftpd-hpa serves transfers only when started by root");
}

void TestTftpClient::roundTrip_data()
{
    QTest::addColumn<bool>("options");
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<int>("size");
    // clang-format off
    QTest::addRow("options: blksize and tsize, no windowsize") << true  << 1468 << 262144;
    QTest::addRow("options, whole blocks: empty last block")   << true  << 1024 << 4096;
    QTest::addRow("no options: RFC 1350 only")                 << false << 1468 << 26624;
    QTest::addRow("no options, whole blocks")                  << false << 1468 << 1024;
    QTest::addRow("one byte")                                  << true  << 1468 << 1;
    // clang-format on
}

void TestTftpClient::roundTrip()
{
    QFETCH(bool, options);
    QFETCH(int, blockSize);
    QFETCH(int, size);
    static int row = 0;
    const QString host = address(++row);
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::WriteOther |
                                          QFile::ExeOther);
    TftpdProcess server(host, 6969, dir.path());
    QVERIFY(server.running());

    RetryTimer timer;
    TftpClientSettings settings;
    settings.options = options;
    settings.blockSize = blockSize;
    TftpClient client(QHostAddress(host), 6969, timer, settings);
    const QByteArray data = randomBytes(size);
    const QString name = dir.filePath(u"up.bin"_s);
    QVERIFY(writeFile(name, {})); // tftpd-hpa writes over an existing file only
    qint64 lastProgress = -1;
    const TftpOutcome put = client.put(name, data, [&](qint64 moved) {
        lastProgress = moved;
        return true;
    });
    QVERIFY2(put.ok(), qPrintable(put.error));
    QCOMPARE(lastProgress, qint64(size));
    QCOMPARE(readFile(name), data);

    QByteArray back;
    const TftpOutcome get = client.get(name, size, &back);
    QVERIFY2(get.ok(), qPrintable(get.error));
    QCOMPARE(back, data);
    QVERIFY(timer.smoothedUs() >= 0); // the round trip was measured
}

void TestTftpClient::refused()
{
    const QString host = address(50);
    QTemporaryDir dir;
    TftpdProcess server(host, 6969, dir.path());
    QVERIFY(server.running());
    RetryTimer timer;
    TftpClient client(QHostAddress(host), 6969, timer);
    QByteArray back;
    const TftpOutcome r = client.get(dir.filePath(u"missing.bin"_s), 100, &back);
    QCOMPARE(r.kind, TftpOutcome::Refused);
    QVERIFY2(r.error.startsWith(u"the device answered \""_s), qPrintable(r.error));
}

QTEST_GUILESS_MAIN(TestTftpClient)
#include "tst_tftpclient.moc"
