// The configurator's full job on loopback: a 256 KiB firmware file and the 26624-byte image, both
// written and read back, against tessaro-device. Goal: under 1 s. Best built in Release.
#include "JobRunner.h"
#include "core/image/ConfigImage.h"
#include "core/shell/ModelIdentity.h"
#include "core/update/UpdaterJob.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

// Benchmarks one updater job against a tessaro-device child process. initTestCase builds the job's
// files and starts the device once, and both benchmarks then reuse that job file and that device.
class BenchUpdate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void firmwareAndImageReadBack();
    void updaterProgram();

private:
    // Holds the master folder, the configuration folder, the job file and the device's memory
    // folder, all removed when the test object is destroyed.
    QTemporaryDir m_dir;
    QProcess m_device;
    QString m_jobPath;
};

void BenchUpdate::initTestCase()
{
    UpdaterJobInput in;
    in.address = {QStringLiteral("127"), QStringLiteral("14"), QStringLiteral("9"), QStringLiteral("1")};
    in.masterDir = m_dir.filePath(QStringLiteral("MASTER"));
    in.configFolder = m_dir.filePath(QStringLiteral("PROJECTS/Plant"));
    QVERIFY(QDir().mkpath(in.masterDir) && QDir().mkpath(in.configFolder + QStringLiteral("/bin")));
    // Fills a file with random bytes; it returns true only when the file opened and every byte was
    // written.
    const auto randomFile = [](const QString &path, int size) {
        QByteArray b(size, Qt::Uninitialized);
        for (char &c : b)
            c = char(QRandomGenerator::global()->bounded(256));
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(b) == size;
    };
    QVERIFY(randomFile(in.masterDir + u'/' + ModelIdentity::firmwareFile(), 256 * 1024));
    QVERIFY(randomFile(bankFilePath(in.configFolder), 26624));
    QVERIFY(writeUpdaterJob(m_dir.path(), in).ok());
    m_jobPath = updaterJobPath(m_dir.path());

    // The test waits until the device prints its first output and takes that as the sign that it
    // is listening; it fails after 10 s of silence.
    m_device.start(QStringLiteral(TESSARO_DEVICE),
                   {QStringLiteral("--address"), QStringLiteral("127.14.9.1"), QStringLiteral("--memory"),
                    m_dir.filePath(QStringLiteral("mem"))});
    QVERIFY(m_device.waitForReadyRead(10000));
}

void BenchUpdate::cleanupTestCase()
{
    // Kill, then wait, so no device process outlives the test run.
    m_device.kill();
    m_device.waitForFinished();
}

void BenchUpdate::firmwareAndImageReadBack()
{
    // The job is loaded outside QBENCHMARK, so only the run is timed; each iteration builds a
    // fresh JobRunner from the same loaded job.
    const JobRead load = loadUpdateJob(m_jobPath);
    QVERIFY(load.ok());
    QBENCHMARK
    {
        JobRunner runner(load.value);
        QCOMPARE(runner.run().exitCode, 0);
    }
}

// The whole program as the configurator starts it, process start included.
void BenchUpdate::updaterProgram()
{
    // Each iteration starts the updater process anew, so its start-up is timed along with the job.
    // Each run has 30 s to finish with exit code 0.
    QBENCHMARK
    {
        QProcess p;
        p.start(QStringLiteral(TESSARO_UPDATER),
                {QStringLiteral("--no-window"), QStringLiteral("--job"), m_jobPath});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
    }
}

QTEST_GUILESS_MAIN(BenchUpdate)
#include "bench_update.moc"
