/*
 * Tests writeAll and saveFileWhole: the first pushes bytes to a device, the second replaces a file
 * as a whole. writeAll is driven through test::FailDevice, which wraps another device and accepts
 * only a given number of bytes. The tests check that the shortfall is reported and that exactly
 * the accepted bytes reached the wrapped buffer. saveFileWhole is checked for replacing a longer
 * file completely and for refusing a path whose folder does not exist without creating anything.
 * Through its writer callback, it is also checked for keeping the old file, with no temporary file
 * left, when the write fails partway.
 */
#include "core/common/SaveFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "common/TestFiles.h"
#include "mock/FailDevice.h"

using namespace tessaro;
using test::FailDevice;

class TestSaveFile : public QObject
{
    Q_OBJECT
private slots:
    void shortWriteReported();
    void replacesWholeFile();
    void unwritablePathLeavesNothing();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
};

void TestSaveFile::shortWriteReported()
{
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // FailDevice passes the first 100 bytes on to buffer and then fails, so writing 1000 bytes
    // must end in the device-full error and leave exactly 100 'x' in buffer.
    FailDevice device(buffer, 100);
    QVERIFY(device.open(QIODevice::WriteOnly));
    const WriteResult r = writeAll(device, QByteArray(1000, 'x'));
    QVERIFY(!r.ok());
    QCOMPARE(r.error, QStringLiteral("device full"));
    QCOMPARE(buffer.data(), QByteArray(100, 'x'));
    // With a limit of 2000, above the 1000 bytes written, the same call succeeds, so the earlier
    // failure comes from the limit and not from writeAll itself.
    QBuffer roomyBuffer;
    QVERIFY(roomyBuffer.open(QIODevice::WriteOnly));
    FailDevice roomy(roomyBuffer, 2000);
    QVERIFY(roomy.open(QIODevice::WriteOnly));
    QVERIFY(writeAll(roomy, QByteArray(1000, 'x')).ok());
}

void TestSaveFile::replacesWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bank.bin"));
    QVERIFY(saveFileWhole(path, QByteArray(40000, 'a')).ok());
    // The second, shorter save must not leave the tail of the first 40000 bytes behind: the file
    // reads back as the 10 new bytes only.
    QVERIFY(saveFileWhole(path, QByteArray(10, 'b')).ok());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray(10, 'b'));
}

void TestSaveFile::unwritablePathLeavesNothing()
{
    QTemporaryDir dir;
    // The folder "missing" is never created, so the save cannot place its file there; the error
    // must name the file, and nothing may appear at the path.
    const QString path = dir.filePath(QStringLiteral("missing/bank.bin"));
    const WriteResult r = saveFileWhole(path, "data");
    QVERIFY(!r.ok());
    QVERIFY(r.error.contains(QStringLiteral("bank.bin")));
    QVERIFY(!QFile::exists(path));
}

void TestSaveFile::failedSaveKeepsOldFile_data()
{
    // The limits run from nothing accepted to all but the last of the 40000 bytes saved, so even a
    // write one byte short must keep the old file.
    QTest::addColumn<qint64>("limit");
    // clang-format off
    QTest::addRow("nothing written")      << qint64(0);
    QTest::addRow("fails midway")         << qint64(20000);
    QTest::addRow("last byte missing")    << qint64(39999);
    // clang-format on
}

// The save goes through QSaveFile as every save does; the disk "fills up" after `limit` bytes.
void TestSaveFile::failedSaveKeepsOldFile()
{
    QFETCH(qint64, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    const QByteArray old = "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1></Par_Gen>\n";
    QVERIFY(test::writeFile(path, old));

    // Stays -1 unless the callback runs, so the comparison with limit below also proves that
    // saveFileWhole called it.
    qint64 passed = -1;
    const WriteResult r =
        saveFileWhole(path, QByteArray(40000, 'n'), [&](QIODevice &file, const QByteArray &bytes) {
            // The callback wraps the device that saveFileWhole hands it; passed() records how many
            // bytes actually went through, which must equal limit.
            FailDevice device(file, limit);
            device.open(QIODevice::WriteOnly);
            const WriteResult written = writeAll(device, bytes);
            passed = device.passed();
            return written;
        });
    QCOMPARE(passed, limit);
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains(QStringLiteral("ParGen.xml")) &&
                 r.error.contains(QStringLiteral("device full")),
             qPrintable(r.error));
    QCOMPARE(test::readFile(path), old);
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("ParGen.xml")});
}

QTEST_APPLESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
