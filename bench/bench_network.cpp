// The configurator's update job (a 256 KiB firmware and the 26624-byte image, both written and read
// back) through the test relay, and paired on a clean loopback against the same transfers made by
// curl and tftp-hpa against tftpd-hpa. Best built in Release; tftpd-hpa needs root.
//
//   bench_network [RUNS]      RUNS per condition (default 30)
//
// Goals: every run done, the device's memory exact, at 10% loss, at 10% duplication and at 25%
// reordering by 5 ms; with 20 ms each way the job in at most 3 s; on a clean loopback no slower
// than curl and tftp-hpa.
#include "common/DatagramRelay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <memory>

using namespace tessaro::test;

namespace {

// All results go to standard output through this one stream.
QTextStream out(stdout);

// Random contents make a block that is lost, repeated or out of order show up as a mismatch when
// the device's memory is compared.
QByteArray randomBytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (char &c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

// True only when the whole buffer was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so it never matches a non-empty expected file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The job file the configurator writes for a device at `address`, with its two files beside it.
struct Job
{
    // The folder, and everything written into it, is removed when the Job is destroyed.
    QTemporaryDir dir;
    QByteArray firmware = randomBytes(256 * 1024);
    QByteArray image = randomBytes(26624);

    // Lays out MASTER and PROJECTS/Plant/bin in the temporary folder, then writes the job for the
    // device at `address`.
    bool write(const QString &address)
    {
        QDir().mkpath(dir.filePath(QStringLiteral("MASTER")));
        QDir().mkpath(dir.filePath(QStringLiteral("PROJECTS/Plant/bin")));
        writeFile(dir.filePath(QStringLiteral("MASTER/SimGX9137.sim")), firmware);
        writeFile(dir.filePath(QStringLiteral("PROJECTS/Plant/bin/bank.bin")), image);
        return writeJob(address);
    }
    bool writeJob(const QString &address);
};

// Returns the exit code, or -1 on a timeout (300 s by default) or a crash; stdout and stderr are
// merged into one channel.
int runProcess(const QString &program, const QStringList &args, int timeoutMs = 300000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // A process still running at the timeout is killed and waited for, so none outlives the call.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Runs the simulated device as a child process for as long as the object lives; the destructor
// kills it and waits for it to end.
class Device
{
public:
    Device(const QString &address, const QString &memory) : m_memory(memory)
    {
        m_process.start(QStringLiteral(TESSARO_DEVICE),
                        {QStringLiteral("--address"), address, QStringLiteral("--memory"), memory});
        // Waits up to 10 s for the device's first output before the constructor returns.
        m_process.waitForReadyRead(10000);
    }
    ~Device()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    // Reads bankN.bin from the memory folder, e.g. bank(2) reads bank2.bin; a missing file gives
    // an empty array.
    QByteArray bank(int n) const
    {
        return readFile(QDir(m_memory).filePath(QStringLiteral("bank%1.bin").arg(n)));
    }

private:
    QString m_memory;
    QProcess m_process;
};

struct Outcome
{
    bool done = false;
    double seconds = 0;
};

// Each run gets its own memory folder and device, so no run's banks count for another. With an
// impairment, a relay forwards ports 10000, 2008 and 2007 from the relay address to the device;
// with none, the job already names the device itself.
Outcome runJob(Job &job, const QString &jobPath, const QString &deviceAddress, const QString &relayAddress,
               const Impairment *impairment)
{
    QTemporaryDir memory;
    Device device(deviceAddress, memory.path());
    std::unique_ptr<DatagramRelay> relay;
    if (impairment)
        relay = std::make_unique<DatagramRelay>(relayAddress, deviceAddress,
                                                QList<quint16>{10000, 2008, 2007}, *impairment);
    // The clock starts once the device and relay are up, so it covers only the updater's run.
    QElapsedTimer t;
    t.start();
    const int code = runProcess(QStringLiteral(TESSARO_UPDATER),
                                {QStringLiteral("--no-window"), QStringLiteral("--job"), jobPath});
    Outcome o;
    o.seconds = double(t.nsecsElapsed()) / 1e9;
    // A run is done only if the updater exits 0 and both files sit byte for byte in the device's
    // memory: the firmware from 0x8000 in bank 1, the image from 0x68000 in bank 2.
    o.done = code == 0 && device.bank(1).mid(0x8000, job.firmware.size()) == job.firmware &&
             device.bank(2).mid(0x68000, job.image.size()) == job.image;
    return o;
}

// Takes the list by value, so sorting leaves the caller's copy untouched. An even count gives the
// upper middle value (4 values give index 2); an empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

#include "core/update/UpdaterJob.h"

// Needs an address of at least four dotted parts, because octets[0] to octets[3] are read into the
// job one string each.
bool Job::writeJob(const QString &address)
{
    tessaro::UpdaterJobInput in;
    const QStringList octets = address.split(u'.');
    for (int i = 0; i < 4; ++i)
        in.address[std::size_t(i)] = octets[i];
    in.masterDir = dir.filePath(QStringLiteral("MASTER"));
    in.configFolder = dir.filePath(QStringLiteral("PROJECTS/Plant"));
    // The job file lands in the job's own folder, where main looks for Ethernet_Update.xml to pass
    // to the updater.
    return tessaro::writeUpdaterJob(dir.path(), in).ok();
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // RUNS defaults to 30. The 20 ms condition runs a third as often and the clean pairs half as
    // often, each at least 5 times, e.g. 30 gives 10 and 15.
    const int runs = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 30;
    const QString device = QStringLiteral("127.14.10.1");
    // direct's job and files serve every clean-loopback pair and the reference transfers.
    Job direct, relayed;
    if (!direct.write(device) || !relayed.write(QStringLiteral("127.14.11.1")))
        return 2;
    const QString directJob = direct.dir.filePath(QStringLiteral("Ethernet_Update.xml"));

    struct Condition
    {
        const char *name;
        Impairment impairment;
        int runs;
    };
    // Each condition sets the impairment its name describes; the seed is filled in per run below.
    const Condition conditions[] = {
        {"10% lost", {0.10, 0, 0, 0, 0, 0, -1}, runs},
        {"10% duplicated", {0, 0.10, 0, 0, 0, 0, -1}, runs},
        {"25% reordered by 5 ms", {0, 0, 0.25, 5, 0, 0, -1}, runs},
        {"20 ms each way", {0, 0, 0, 0, 20, 0, -1}, qMax(5, runs / 3)},
    };
    int relayRun = 0;
    for (const Condition &c : conditions) {
        int done = 0;
        QList<double> times;
        for (int i = 0; i < c.runs; ++i) {
            ++relayRun;
            const QString relayAddress = QStringLiteral("127.14.11.%1").arg(relayRun % 250 + 1);
            // A fresh job whose file names the relay address, so the updater's traffic passes
            // through the relay to the device.
            Job job;
            job.write(relayAddress);
            Impairment imp = c.impairment;
            // Each run of a condition gets its own seed, i + 1, and the same seed in every
            // invocation of the benchmark.
            imp.seed = unsigned(i + 1);
            const Outcome o = runJob(job, job.dir.filePath(QStringLiteral("Ethernet_Update.xml")), device,
                                     relayAddress, &imp);
            done += o.done ? 1 : 0;
            times << o.seconds;
        }
        // Prints the number of runs done out of those tried, then the median and slowest times in
        // seconds.
        out << qSetFieldWidth(24) << Qt::left << c.name << qSetFieldWidth(0) << done << "/" << c.runs
            << " done, median " << QString::number(median(times), 'f', 2) << " s, slowest "
            << QString::number(*std::max_element(times.begin(), times.end()), 'f', 2) << " s" << Qt::endl;
    }

    // Clean loopback, in pairs: our job against the device, and the same four transfers made by curl
    // (writes, with 1468-byte blocks) and tftp-hpa (read-backs) against tftpd-hpa.
    const QString tftpd = QStringLiteral("/usr/sbin/in.tftpd");
    // Without the daemon, only the impaired results are printed and the benchmark still exits 0.
    if (!QFile::exists(tftpd)) {
        out << "tftpd-hpa is not installed: no paired comparison" << Qt::endl;
        return 0;
    }
    QTemporaryDir served;
    const QString server = QStringLiteral("127.14.12.1");
    QProcess daemon;
    // The daemon listens on port 6969 of its own loopback address and serves the temporary folder.
    daemon.start(tftpd, {QStringLiteral("-L"), QStringLiteral("-c"), QStringLiteral("-p"),
                         QStringLiteral("-u"), QStringLiteral("root"), QStringLiteral("-a"),
                         server + QStringLiteral(":6969"), served.path()});
    // The daemon gets a fixed 300 ms to start listening before the first transfer.
    QThread::msleep(300);
    const QString fw = direct.dir.filePath(QStringLiteral("MASTER/SimGX9137.sim"));
    const QString img = direct.dir.filePath(QStringLiteral("PROJECTS/Plant/bin/bank.bin"));
    // For each of the two files: the target is created empty, curl uploads the file, tftp reads it
    // back, and the copy must equal the original. Returns the elapsed seconds, or -1 if any step
    // failed.
    const auto reference = [&] {
        QElapsedTimer t;
        t.start();
        bool ok = true;
        for (const QString &file : {fw, img}) {
            const QString target = served.filePath(QFileInfo(file).fileName());
            writeFile(target, {});
            // Because of &&, once a step fails the later steps are skipped, but the loop still
            // runs to the end.
            ok = ok && runProcess(QStringLiteral("curl"),
                                  {QStringLiteral("-sS"), QStringLiteral("--tftp-blksize"),
                                   QStringLiteral("1468"), QStringLiteral("-T"), file,
                                   QStringLiteral("tftp://%1:6969/%2").arg(server, target)}) == 0;
            ok = ok && runProcess(QStringLiteral("tftp"),
                                  {QStringLiteral("-m"), QStringLiteral("binary"), server,
                                   QStringLiteral("6969"), QStringLiteral("-c"), QStringLiteral("get"),
                                   target, served.filePath(QStringLiteral("back.bin"))}) == 0;
            ok = ok && readFile(served.filePath(QStringLiteral("back.bin"))) == readFile(file);
        }
        return ok ? double(t.nsecsElapsed()) / 1e9 : -1.0;
    };
    QList<double> ours, theirs, ratios;
    // Each iteration runs ours and then the reference back to back, so both see the same
    // conditions. A pair in which either side failed is reported and left out of all three lists.
    for (int i = 0; i < qMax(5, runs / 2); ++i) {
        // An empty relay address and no impairment: the updater talks to the device directly.
        const Outcome o = runJob(direct, directJob, device, {}, nullptr);
        const double r = reference();
        if (!o.done || r < 0) {
            out << "a clean run failed (ours " << o.done << ", reference " << r << ")" << Qt::endl;
            continue;
        }
        ours << o.seconds;
        theirs << r;
        // Each pair's ratio is kept, and the median of those ratios is reported: 1.2 s against 1.0
        // s gives 1.2x, and below 1 means the job beat curl and tftp-hpa.
        ratios << o.seconds / r;
    }
    // The daemon is stopped and waited for before the summary is printed, so it does not outlive
    // the benchmark.
    daemon.terminate();
    daemon.waitForFinished();
    out << "clean loopback: ours median " << QString::number(median(ours), 'f', 3) << " s, curl + tftp-hpa "
        << QString::number(median(theirs), 'f', 3) << " s, ratio " << QString::number(median(ratios), 'f', 2)
        << "x (median of pairs)" << Qt::endl;
    return 0;
}
