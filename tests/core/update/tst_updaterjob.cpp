#include "core/common/Paths.h"
#include "core/update/UpdaterJob.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;
using namespace Qt::StringLiterals;

class TestUpdaterJob : public QObject
{
    Q_OBJECT
private slots:
    void header();
    void operations_data();
    void operations();
    void operationChildrenInOrder();
    void writtenBesideExecutable();
};

namespace {

UpdaterJobInput input()
{
    UpdaterJobInput in;
    in.address = {u"192"_s, u" 168"_s, u"1"_s, u"5 "_s};
    in.masterDir = joinPath(u"/opt/tessaro"_s, u"MASTER"_s);
    in.configFolder = joinPath(joinPath(u"/opt/tessaro"_s, u"PROJECTS"_s), u"Plant"_s);
    return in;
}

QDomElement root(const UpdaterJobInput &in)
{
    QDomDocument doc;
    doc.setContent(Compile_XML_Parameter(in));
    return doc.documentElement();
}

QString child(const QDomElement &e, const char *name)
{
    return e.firstChildElement(QString::fromLatin1(name)).text();
}

} // namespace

void TestUpdaterJob::header()
{
    const QDomElement r = root(input());
    QCOMPARE(r.tagName(), u"Ethernet_Update"_s);
    QStringList names;
    for (QDomElement e = r.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << e.tagName() + u'=' + (e.firstChildElement().isNull() ? e.text() : QString());
    QCOMPARE(names, (QStringList{u"Version=1000"_s, u"Title=Velmora - CX9137 Ethernet Update"_s,
                                 u"IP_Address_Dev=192. 168.1.5 "_s, u"Application_Port=10000"_s,
                                 u"Boot_Port=2008"_s, u"Boot_Port_Sec=2007"_s,
                                 u"Address_Protection=0x7FF00"_s, u"Protections="_s, u"Operations="_s}));
    const QDomElement protections = r.firstChildElement(u"Protections"_s);
    QCOMPARE(protections.elementsByTagName(u"Protection"_s).size(), 1);
    QVERIFY(QRegularExpression(u"^0x[0-9A-F]{3}$"_s).match(child(protections, "Protection")).hasMatch());
    QVERIFY(QRegularExpression(u"^0x[0-9A-F]{5}$"_s).match(child(r, "Address_Protection")).hasMatch());
}

void TestUpdaterJob::operations_data()
{
    QTest::addColumn<bool>("firmware");
    QTest::addColumn<bool>("readFirmware");
    QTest::addColumn<bool>("configuration");
    QTest::addColumn<bool>("readConfiguration");
    QTest::addColumn<QStringList>(
        "expected"); // per operation: start address, bank, read back, go to app after
    // clang-format off
    QTest::addRow("all four boxes")          << true  << true  << true  << true  << QStringList{u"0x8000 1 1 0"_s, u"0x68000 2 1 1"_s};
    QTest::addRow("configuration only")      << false << true  << true  << false << QStringList{u"0x68000 2 0 1"_s};
    QTest::addRow("firmware only")           << true  << false << false << true  << QStringList{u"0x8000 1 0 1"_s};
    QTest::addRow("neither")                 << false << true  << false << true  << QStringList{};
    QTest::addRow("both, no read-back")      << true  << false << true  << false << QStringList{u"0x8000 1 0 0"_s, u"0x68000 2 0 1"_s};
    // clang-format on
}

void TestUpdaterJob::operations()
{
    QFETCH(bool, firmware);
    QFETCH(bool, readFirmware);
    QFETCH(bool, configuration);
    QFETCH(bool, readConfiguration);
    QFETCH(QStringList, expected);
    UpdaterJobInput in = input();
    in.firmware = firmware;
    in.readFirmware = readFirmware;
    in.configuration = configuration;
    in.readConfiguration = readConfiguration;
    const QDomElement ops = root(in).firstChildElement(u"Operations"_s);
    QStringList got;
    for (QDomElement op = ops.firstChildElement(); !op.isNull(); op = op.nextSiblingElement()) {
        QCOMPARE(op.tagName(), u"Operation"_s);
        got << QStringList{child(op, "Ope_Start_Address"), child(op, "Ope_Bank_Type"),
                           child(op, "Ope_Read_Back"), child(op, "Ope_GoToApp_After")}
                   .join(u' ');
        const bool isFirmware = child(op, "Ope_Bank_Type") == u"1";
        QCOMPARE(child(op, "Ope_FileName"),
                 isFirmware ? joinPath(in.masterDir, u"SimGX9137.sim"_s)
                            : joinPath(joinPath(in.configFolder, u"bin"_s), u"bank.bin"_s));
        QCOMPARE(child(op, "Ope_Write_CSS"), isFirmware ? u"1"_s : u"0"_s);
        QCOMPARE(child(op, "Ope_Address_CSS"), isFirmware ? u"0x78100"_s : u"0x50100"_s);
    }
    QCOMPARE(got, expected);
}

void TestUpdaterJob::operationChildrenInOrder()
{
    const QDomElement op = root(input()).firstChildElement(u"Operations"_s).firstChildElement();
    QStringList got;
    for (QDomElement e = op.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        got << e.tagName() + u'=' + (e.tagName() == u"Ope_FileName" ? u"<path>"_s : e.text());
    QCOMPARE(got, (QStringList{u"Ope_Protection_Enabled="_s,
                               u"Ope_GoToBoot_Before=0"_s,
                               u"Ope_GoToApp_Before=0"_s,
                               u"Ope_IP_Address="_s,
                               u"Ope_Port=2008"_s,
                               u"Ope_Port_Sec=2007"_s,
                               u"Ope_Erase_Memory=0"_s,
                               u"Ope_FileName=<path>"_s,
                               u"Ope_Start_Address=0x8000"_s,
                               u"Ope_Memory_Type=0"_s,
                               u"Ope_Bank_Type=1"_s,
                               u"Ope_Read_Back=1"_s,
                               u"Ope_Write_CSS=1"_s,
                               u"Ope_Address_CSS=0x78100"_s,
                               u"Ope_Command_CSS=0x0B"_s,
                               u"Ope_Write_Internal_Data=0"_s,
                               u"Ope_WID_Address=0x78300"_s,
                               u"Ope_WID_Command=0x0B"_s,
                               u"Ope_WID_Data="_s,
                               u"Ope_GoToApp_After=0"_s}));
}

void TestUpdaterJob::writtenBesideExecutable()
{
    QTemporaryDir dir;
    QVERIFY(writeUpdaterJob(dir.path(), input()).ok());
    QFile f(dir.filePath(u"Ethernet_Update.xml"_s));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), Compile_XML_Parameter(input()));
    const WriteResult failed = writeUpdaterJob(dir.filePath(u"missing"_s), input());
    QVERIFY(!failed.ok());
    QVERIFY(failed.error.contains(u"Ethernet_Update.xml"_s));
}

QTEST_APPLESS_MAIN(TestUpdaterJob)
#include "tst_updaterjob.moc"
