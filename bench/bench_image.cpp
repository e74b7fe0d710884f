// A full configuration (256 enabled rows in each SNMP table): load, validate, MIB, image; and the
// same table with 100,000 surplus rows, which every reader checks and skips.
#include "Fixture.h"
#include "core/comm/CommSettings.h"
#include "core/common/SaveFile.h"
#include "core/image/ConfigImage.h"
#include "core/snmp/AccessValidation.h"
#include "core/snmp/MibWriter.h"
#include "core/snmp/TextGrid.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

// Each slot times one stage of turning a configuration into device files. initTestCase writes the
// inputs once, and every slot reads them through the paths kept in the members.
class BenchImage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void loadSnmpTrap();
    void loadSnmpTrapWithSurplusRows();
    void loadAccessTable();
    void validateAccessTable();
    void readIpAddresses();
    void writeMib();
    void writeMibWithoutSync();
    void buildImage();
    void buildAndWriteBankFile();
    void buildAndWriteBankFileWithoutSync();

private:
    // Holds both configurations for the whole run: the full one at its top level and the copy with
    // 100,000 extra rows in its surplus subfolder.
    QTemporaryDir m_dir;
    QString m_parGen, m_snmpTrap, m_surplus;
};

namespace {

// A plain write: what the whole-or-nothing save costs beyond it is the disk sync.
void writeWithoutSync(const QString &path, const QByteArray &bytes)
{
    // A failed QVERIFY here returns from this helper, and QtTest records the failure against the
    // running slot.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(writeAll(f, bytes).ok());
}

} // namespace

void BenchImage::initTestCase()
{
    QVERIFY(bench::writeConfiguration(m_dir.path()));
    m_parGen = m_dir.filePath(QStringLiteral("ParGen.xml"));
    m_snmpTrap = m_dir.filePath(QStringLiteral("SNMP_Trap.xml"));
    // The timed slots rely on a table that passes the check, so this fails the run early if the
    // written table does not.
    QVERIFY(!checkAccessTable(loadAccessTableForEditor(m_snmpTrap).value));
    // A subfolder keeps the same file names, so the surplus copy can be read by the same loaders.
    QVERIFY(bench::writeConfiguration(m_dir.filePath(QStringLiteral("surplus")), 100000));
    m_surplus = m_dir.filePath(QStringLiteral("surplus/SNMP_Trap.xml"));
    qInfo("SNMP_Trap.xml: %lld bytes; with 100,000 surplus rows: %lld bytes", QFileInfo(m_snmpTrap).size(),
          QFileInfo(m_surplus).size());
}

void BenchImage::loadSnmpTrap()
{
    QBENCHMARK
    {
        QCOMPARE(loadSnmpTrapFile(m_snmpTrap).value.read.size(), SnmpRows);
    }
}

// Passes only if all 100,000 surplus rows are skipped and exactly SnmpRows read rows come back.
void BenchImage::loadSnmpTrapWithSurplusRows()
{
    QBENCHMARK
    {
        QCOMPARE(loadSnmpTrapFile(m_surplus).value.read.size(), SnmpRows);
    }
}

void BenchImage::loadAccessTable()
{
    QBENCHMARK
    {
        QVERIFY(loadAccessTableForEditor(m_snmpTrap).ok());
    }
}

void BenchImage::validateAccessTable()
{
    // Loaded once, outside the loop, so only the check itself is timed.
    const AccessTable t = loadAccessTableForEditor(m_snmpTrap).value;
    QBENCHMARK
    {
        QVERIFY(!checkAccessTable(t));
    }
}

void BenchImage::readIpAddresses()
{
    // The IP_Address cells of a full read table, as the image builder and the table check read them.
    QStringList cells;
    // The third octet i/64 runs from 0 to 3 and the fourth from 0 to 255, e.g. row 100 gives
    // 192.168.1.100.
    for (int i = 0; i < SnmpRows; ++i)
        cells << QStringLiteral("192.168.%1.%2").arg(i / 64).arg(i);
    // Summing the last octets gives the loop a result, which is checked after it; it is above zero
    // because the octets include 1 to 255.
    quint32 sum = 0;
    QBENCHMARK
    {
        for (const QString &cell : std::as_const(cells))
            sum += Str_To_IP(cell).octets[3];
    }
    QVERIFY(sum > 0);
}

void BenchImage::writeMib()
{
    // Loads, lists and writes the MIB each pass; writeMibWithoutSync does the same work with a
    // plain write, so the gap between the two is the save's own cost.
    const QString path = m_dir.filePath(QStringLiteral("GATEWAY.mib"));
    QBENCHMARK
    {
        QVERIFY(Write_MIB_File(path, Read_SNMP_List(loadSnmpTrapFile(m_snmpTrap).value)).ok());
    }
}

void BenchImage::writeMibWithoutSync()
{
    const QString path = m_dir.filePath(QStringLiteral("GATEWAY.mib"));
    QBENCHMARK
    {
        const MibLists lists = Read_SNMP_List(loadSnmpTrapFile(m_snmpTrap).value);
        QVERIFY(lists.refused.isEmpty());
        writeWithoutSync(path, mibText(lists));
    }
}

void BenchImage::buildImage()
{
    // A fresh builder each pass, so no state carries over from one iteration to the next.
    QBENCHMARK
    {
        ImageBuilder builder;
        QVERIFY(builder.Build_Image(m_parGen, m_snmpTrap).ok());
    }
}

void BenchImage::buildAndWriteBankFile()
{
    QBENCHMARK
    {
        ImageBuilder builder;
        QVERIFY(builder.Build_Image(m_parGen, m_snmpTrap).ok());
        QVERIFY(builder.Write_Bank_File(m_dir.path()).ok());
    }
}

void BenchImage::buildAndWriteBankFileWithoutSync()
{
    // The path is worked out once, outside the loop, so only building and writing are timed.
    const QString path = bankFilePath(m_dir.path());
    QBENCHMARK
    {
        ImageBuilder builder;
        QVERIFY(builder.Build_Image(m_parGen, m_snmpTrap).ok());
        writeWithoutSync(path, builder.image());
    }
}

// No application object is made, because none of the stages timed here needs one.
QTEST_APPLESS_MAIN(BenchImage)
#include "bench_image.moc"
