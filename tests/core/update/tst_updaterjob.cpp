// Which operations the job lists for each choice of the dialog's boxes, and where the file goes. The
// whole document, element by element, is held by the golden files of tst_xmlgolden (Job-*.xml).
#include "core/common/Paths.h"
#include "core/update/UpdaterJob.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;
using namespace Qt::StringLiterals;

class TestUpdaterJob : public QObject
{
    Q_OBJECT
private slots:
    void operations_data();
    void operations();
    void writtenBesideExecutable();
};

namespace {

// The address parts carry blanks to be trimmed. Every box is left at its default, and operations
// sets the boxes per row.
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

// Gives the text of the first child element with that name; a missing child gives an empty string.
QString child(const QDomElement &e, const char *name)
{
    return e.firstChildElement(QString::fromLatin1(name)).text();
}

} // namespace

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
    // Read-back boxes without write boxes must produce an empty Operations element.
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
    // Every child of Operations must be an Operation, so stray elements fail here.
    for (QDomElement op = ops.firstChildElement(); !op.isNull(); op = op.nextSiblingElement()) {
        QCOMPARE(op.tagName(), u"Operation"_s);
        got << QStringList{child(op, "Ope_Start_Address"), child(op, "Ope_Bank_Type"),
                           child(op, "Ope_Read_Back"), child(op, "Ope_GoToApp_After")}
                   .join(u' ');
        // Bank 1 marks the firmware operation; any other bank is treated as the configuration
        // image.
        const bool isFirmware = child(op, "Ope_Bank_Type") == u"1";
        QCOMPARE(child(op, "Ope_FileName"),
                 isFirmware ? joinPath(in.masterDir, u"SimGX9137.sim"_s)
                            : joinPath(joinPath(in.configFolder, u"bin"_s), u"bank.bin"_s));
        QCOMPARE(child(op, "Ope_Write_CSS"), isFirmware ? u"1"_s : u"0"_s);
        // Both operations carry a CSS address, although only the firmware one sets Write_CSS to 1.
        QCOMPARE(child(op, "Ope_Address_CSS"), isFirmware ? u"0x78100"_s : u"0x50100"_s);
    }
    // Comparing after the loop checks both the order and the count of operations.
    QCOMPARE(got, expected);
}

void TestUpdaterJob::writtenBesideExecutable()
{
    QTemporaryDir dir;
    // The job must land in the given folder under the name Ethernet_Update.xml, byte for byte as
    // the generator writes it.
    QVERIFY(writeUpdaterJob(dir.path(), input()).ok());
    QFile f(dir.filePath(u"Ethernet_Update.xml"_s));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), Compile_XML_Parameter(input()));
    // Writing into a folder that does not exist must fail, and the error must name the file.
    const WriteResult failed = writeUpdaterJob(dir.filePath(u"missing"_s), input());
    QVERIFY(!failed.ok());
    QVERIFY(failed.error.contains(u"Ethernet_Update.xml"_s));
}

QTEST_APPLESS_MAIN(TestUpdaterJob)
#include "tst_updaterjob.moc"
