// Building and writing the configuration image of a full configuration.
#include "comm/CommSettings.h"
#include "image/ConfigImage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

class BenchImage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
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
}

void BenchImage::buildImage()
{
    QBENCHMARK {
        ImageBuilder builder;
        QVERIFY(builder.Build_Image(m_parGen, m_snmpTrap).isEmpty());
    }
}

void BenchImage::buildAndWriteBankFile()
{
    QBENCHMARK {
        ImageBuilder builder;
        QVERIFY(builder.Build_Image(m_parGen, m_snmpTrap).isEmpty());
        QVERIFY(builder.Write_Bank_File(m_dir.path()).ok());
    }
}

QTEST_APPLESS_MAIN(BenchImage)
#include "bench_image.moc"
