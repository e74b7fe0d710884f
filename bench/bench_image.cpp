// A full configuration (256 enabled rows in each SNMP table): load, validate, MIB, image.
#include "core/comm/CommSettings.h"
#include "core/image/ConfigImage.h"
#include "core/snmp/AccessValidation.h"
#include "core/snmp/MibWriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

class BenchImage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void loadAccessTable();
    void validateAccessTable();
    void writeMib();
    void buildImage();
    void buildAndWriteBankFile();

private:
    QTemporaryDir m_dir;
    QString m_parGen, m_snmpTrap;
};

void BenchImage::initTestCase()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("bin")));
    m_parGen = m_dir.filePath(QStringLiteral("ParGen.xml"));
    m_snmpTrap = m_dir.filePath(QStringLiteral("SNMP_Trap.xml"));
    CommSettings s;
    s.securityLevel = 2;
    s.privMode = 1;
    s.privHex = true;
    s.authPass = QStringLiteral("authentication1");
    s.privPass = QStringLiteral("00112233445566778899aabbccddeeff");
    s.contact = QStringLiteral("operations");
    QVERIFY(saveParGen(s, m_parGen).ok());

    AccessTable t;
    for (int i = 0; i < SnmpRows; ++i) {
        SNMPReadRow &r = t.read[std::size_t(i)];
        r = {QStringLiteral("Y"),
             QStringLiteral("Public"),
             QStringLiteral("Int"),
             QStringLiteral("Y"),
             QStringLiteral("N"),
             QStringLiteral("Y"),
             QStringLiteral("5000"),
             QString::number(i * 4),
             QStringLiteral("0"),
             QStringLiteral("32"),
             QStringLiteral("read%1").arg(i),
             QStringLiteral("192.168.1.125"),
             QStringLiteral("None"),
             QStringLiteral("measured value")};
        SNMPWriteRow &w = t.write[std::size_t(i)];
        w = {QStringLiteral("Y"),
             QStringLiteral("Private"),
             QStringLiteral("String"),
             QString::number(i * 4),
             QStringLiteral("0"),
             QStringLiteral("4"),
             QStringLiteral("write%1").arg(i),
             QStringLiteral("None"),
             QStringLiteral("set point")};
    }
    QVERIFY(saveAccessTable(t, m_snmpTrap).ok());
    QVERIFY(!Controllo_dati(t));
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
    const AccessTable t = loadAccessTableForEditor(m_snmpTrap).value;
    QBENCHMARK
    {
        QVERIFY(!Controllo_dati(t));
    }
}

void BenchImage::writeMib()
{
    const QString path = m_dir.filePath(QStringLiteral("GATEWAY.mib"));
    QBENCHMARK
    {
        QVERIFY(Write_MIB_File(path, Read_SNMP_List(loadSnmpTrapFile(m_snmpTrap).value)).ok());
    }
}

void BenchImage::buildImage()
{
    QBENCHMARK
    {
        ImageBuilder builder;
        QVERIFY(builder.Build_Image(m_parGen, m_snmpTrap).isEmpty());
    }
}

void BenchImage::buildAndWriteBankFile()
{
    QBENCHMARK
    {
        ImageBuilder builder;
        QVERIFY(builder.Build_Image(m_parGen, m_snmpTrap).isEmpty());
        QVERIFY(builder.Write_Bank_File(m_dir.path()).ok());
    }
}

QTEST_APPLESS_MAIN(BenchImage)
#include "bench_image.moc"
