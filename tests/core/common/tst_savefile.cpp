#include "core/common/SaveFile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

namespace {

// A device that accepts `limit` bytes, then fails every write.
class FailDevice : public QBuffer
{
public:
    explicit FailDevice(qint64 limit) : m_limit(limit) {}

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        if (pos() >= m_limit) {
            setErrorString(QStringLiteral("device full"));
            return -1;
        }
        return QBuffer::writeData(data, qMin(len, m_limit - pos()));
    }

private:
    qint64 m_limit;
};

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT
private slots:
    void shortWriteReported();
    void replacesWholeFile();
    void unwritablePathLeavesNothing();
};

void TestSaveFile::shortWriteReported()
{
    FailDevice device(100);
    QVERIFY(device.open(QIODevice::WriteOnly));
    const WriteResult r = writeAll(device, QByteArray(1000, 'x'));
    QVERIFY(!r.ok());
    QCOMPARE(r.error, QStringLiteral("device full"));
    FailDevice roomy(2000);
    QVERIFY(roomy.open(QIODevice::WriteOnly));
    QVERIFY(writeAll(roomy, QByteArray(1000, 'x')).ok());
}

void TestSaveFile::replacesWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bank.bin"));
    QVERIFY(saveFileWhole(path, QByteArray(40000, 'a')).ok());
    QVERIFY(saveFileWhole(path, QByteArray(10, 'b')).ok());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray(10, 'b'));
}

void TestSaveFile::unwritablePathLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/bank.bin"));
    const WriteResult r = saveFileWhole(path, "data");
    QVERIFY(!r.ok());
    QVERIFY(r.error.contains(QStringLiteral("bank.bin")));
    QVERIFY(!QFile::exists(path));
}

QTEST_APPLESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
