/*
 * Checks that readUpdateJob reads back the job document written by Compile_XML_Parameter, refuses
 * broken documents with a message naming the element, and that readJobFiles loads each operation's
 * file. Most malformed rows start from a full generated job and change one element through edited,
 * so each row tests one rule against an otherwise valid document. normaliseIpv4 is tested on its
 * own, and the prolog rows put text before the root. The files slot builds real files in a
 * temporary folder and points the job's folder at it before reading them.
 */
#include "core/image/ConfigImage.h"
#include "core/shell/Workspace.h"
#include "core/update/JobReader.h"
#include "core/update/UpdaterJob.h"

#include "common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

class TestJobReader : public QObject
{
    Q_OBJECT
private slots:
    void configuratorJob_data();
    void configuratorJob();
    void operationAddress();
    void malformed_data();
    void malformed();
    void addresses_data();
    void addresses();
    void files_data();
    void files();
    void prologBeforeTheRoot_data();
    void prologBeforeTheRoot();
};

namespace {

UpdaterJobInput input(bool firmware, bool readFirmware, bool configuration, bool readConfiguration)
{
    UpdaterJobInput in;
    in.address = {u"192"_s, u" 168"_s, u"2"_s, u"205 "_s};
    in.firmware = firmware;
    in.readFirmware = readFirmware;
    in.configuration = configuration;
    in.readConfiguration = readConfiguration;
    in.masterDir = u"/opt/tessaro/MASTER"_s;
    in.configFolder = u"/opt/tessaro/PROJECTS/Plant"_s;
    return in;
}

// The configurator's full job with one element's text replaced (or the element removed).
QByteArray edited(const QString &element, const std::optional<QString> &text)
{
    // The edit always starts from the job with all four boxes set, so both operations exist. Only
    // the first match is changed, which for per-operation elements is operation 1.
    QString xml = QString::fromUtf8(Compile_XML_Parameter(input(true, true, true, true)));
    const QString open = u'<' + element + u'>', close = u"</"_s + element + u'>';
    const qsizetype at = xml.indexOf(open);
    const qsizetype end = xml.indexOf(close, at);
    // An element written empty appears as <Name/> with no close tag, so the self-closing form is
    // replaced instead. The generated job's empty Ope_IP_Address takes this branch in
    // operationAddress.
    if (at < 0 || end < 0) { // an empty element is written <Name/>
        const QString empty = u'<' + element + u"/>"_s;
        const qsizetype e = xml.indexOf(empty);
        // nullopt removes the element. An engaged empty QString writes <Name></Name>, which the
        // "empty flag" and "file name empty" rows rely on.
        return xml.replace(e, empty.size(), text ? open + *text + close : QString()).toUtf8();
    }
    // The replaced span runs from the open tag through the end of the close tag, so the whole
    // element is swapped out.
    return xml.replace(at, end + close.size() - at, text ? open + *text + close : QString()).toUtf8();
}

} // namespace

void TestJobReader::configuratorJob_data()
{
    QTest::addColumn<bool>("firmware");
    QTest::addColumn<bool>("readFirmware");
    QTest::addColumn<bool>("configuration");
    QTest::addColumn<bool>("readConfiguration");
    // clang-format off
    QTest::addRow("both, both read back")     << true  << true  << true  << true;
    // A read-back box is allowed without its write box; it is simply not used.
    QTest::addRow("firmware, no read-back")   << true  << false << false << true;
    QTest::addRow("configuration, read back") << false << false << true  << true;
    // Both read-back boxes are set but neither write box is, which must give zero operations.
    QTest::addRow("neither")                  << false << true  << false << true;
    // clang-format on
}

void TestJobReader::configuratorJob()
{
    QFETCH(bool, firmware);
    QFETCH(bool, readFirmware);
    QFETCH(bool, configuration);
    QFETCH(bool, readConfiguration);
    const UpdaterJobInput in = input(firmware, readFirmware, configuration, readConfiguration);
    const JobRead r = readUpdateJob(Compile_XML_Parameter(in));
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.value.title, u"Velmora - CX9137 Ethernet Update"_s);
    QCOMPARE(r.value.deviceAddress, u"192.168.2.205"_s);
    QCOMPARE(r.value.applicationPort, quint16(10000));
    QCOMPARE(r.value.bootPort, quint16(2008));
    QCOMPARE(r.value.bootPortSec, quint16(2007));
    QCOMPARE(r.value.addressProtection, 0x7FF00u);
    QCOMPARE(r.value.protection, 0x5A3u);
    // One operation per chosen write box, with firmware first.
    QCOMPARE(r.value.operations.size(), qsizetype(firmware) + qsizetype(configuration));
    int i = 0;
    if (firmware) {
        const JobOperation &op = r.value.operations[i++];
        QCOMPARE(op.fileName, joinPath(in.masterDir, u"SimGX9137.sim"_s));
        QCOMPARE(op.startAddress, 0x8000u);
        QCOMPARE(op.bankType, 1);
        QCOMPARE(op.readBack, readFirmware);
        QCOMPARE(op.writeCss, true);
        QCOMPARE(op.addressCss, 0x78100u);
        QCOMPARE(op.commandCss, quint8(0x0B));
        // The firmware operation goes to the application afterwards only when no configuration
        // operation follows it.
        QCOMPARE(op.goToAppAfter, !configuration);
    }
    if (configuration) {
        const JobOperation &op = r.value.operations[i++];
        QCOMPARE(op.fileName, bankFilePath(in.configFolder));
        QCOMPARE(op.startAddress, 0x68000u);
        QCOMPARE(op.bankType, 2);
        QCOMPARE(op.readBack, readConfiguration);
        QCOMPARE(op.writeCss, false);
        QCOMPARE(op.goToAppAfter, true);
    }
    // std::as_const keeps the range loop from detaching the list.
    for (const JobOperation &op : std::as_const(r.value.operations)) {
        // Empty Ope_Protection_Enabled unlocks; empty Ope_IP_Address is the job's device.
        QCOMPARE(op.protectionEnabled, true);
        QCOMPARE(op.ipAddress, u"192.168.2.205"_s);
        QCOMPARE(op.port, quint16(2008));
        QCOMPARE(op.portSec, quint16(2007));
        QCOMPARE(op.goToBootBefore, false);
        QCOMPARE(op.eraseMemory, false);
        QCOMPARE(op.writeInternalData, false);
        QCOMPARE(op.widData, QByteArray());
    }
}

void TestJobReader::operationAddress()
{
    // Only operation 1 gets its own address. Operation 2 keeps the empty element and takes the
    // job's device address.
    const JobRead r = readUpdateJob(edited(u"Ope_IP_Address"_s, u"127.0.0.3"_s));
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.value.operations[0].ipAddress, u"127.0.0.3"_s);
    QCOMPARE(r.value.operations[1].ipAddress, u"192.168.2.205"_s);
}

void TestJobReader::malformed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // clang-format off
    QTest::addRow("not XML")           << QByteArray("<Ethernet_Update><Title>")                      << u"it is not well-formed XML"_s;
    // A document with another root is not refused for its root's name; the reader reports the
    // first element it misses.
    QTest::addRow("another root")      << QByteArray("<Conf_Settings/>")                               << u"the element IP_Address_Dev is missing"_s;
    QTest::addRow("address missing")   << edited(u"IP_Address_Dev"_s, std::nullopt)                    << u"the element IP_Address_Dev is missing or holds other elements"_s;
    QTest::addRow("address letters")   << edited(u"IP_Address_Dev"_s, u"plc.local"_s)                  << u"IP_Address_Dev is \"plc.local\", not an IPv4 address"_s;
    // Ports must lie from 1 to 65535, so 0 here and 70000 in the next row are refused.
    QTest::addRow("port zero")         << edited(u"Boot_Port"_s, u"0"_s)                               << u"Boot_Port is \"0\", not a number from 1 to 65535"_s;
    QTest::addRow("port too high")     << edited(u"Application_Port"_s, u"70000"_s)                    << u"Application_Port is \"70000\", not a number from 1 to 65535"_s;
    QTest::addRow("protection gone")   << edited(u"Protections"_s, std::nullopt)                       << u"the element Protections/Protection is missing"_s;
    // Protection must be a number in the formats parseNumber accepts.
    QTest::addRow("protection text")   << edited(u"Protection"_s, u"secret"_s)                         << u"Protection is \"secret\", not a number"_s;
    QTest::addRow("flag word")         << edited(u"Ope_Read_Back"_s, u"yes"_s)                         << u"Ope_Read_Back of operation 1 is \"yes\", not 1 or 0"_s;
    // A flag must be 1 or 0, and empty text is refused rather than read as 0.
    QTest::addRow("empty flag")        << edited(u"Ope_GoToApp_After"_s, QString())                    << u"Ope_GoToApp_After of operation 1 is \"\", not 1 or 0"_s;
    // Numbers are written with 0x or in decimal, so a trailing h is refused.
    QTest::addRow("address in hex?")   << edited(u"Ope_Start_Address"_s, u"68000h"_s)                  << u"Ope_Start_Address of operation 1 is \"68000h\", not a number"_s;
    // Banks range from 1 to 255, so 0 is refused.
    QTest::addRow("bank zero")         << edited(u"Ope_Bank_Type"_s, u"0"_s)                           << u"Ope_Bank_Type of operation 1 is \"0\", not a number from 1 to 255"_s;
    QTest::addRow("file name empty")   << edited(u"Ope_FileName"_s, QString())                         << u"Ope_FileName of operation 1 is empty"_s;
    QTest::addRow("element missing")   << edited(u"Ope_Port_Sec"_s, std::nullopt)                      << u"the element Ope_Port_Sec of operation 1 is missing"_s;
    // 0x123 leaves three hex digits, an odd count, so it is not whole bytes.
    QTest::addRow("odd internal data") << edited(u"Ope_WID_Data"_s, u"0x123"_s)                        << u"Ope_WID_Data of operation 1 is \"0x123\", not up to 256 bytes in hexadecimal"_s;
    // Only the start of this message is pinned down.
    QTest::addRow("data not hex")      << edited(u"Ope_WID_Data"_s, u"zz"_s)                           << u"Ope_WID_Data of operation 1 is \"zz\""_s;
    // Write_Internal_Data is set to 1 while the generated WID data stays empty.
    QTest::addRow("data asked, none")  << edited(u"Ope_Write_Internal_Data"_s, u"1"_s)                 << u"Ope_WID_Data of operation 1 is empty but Ope_Write_Internal_Data is 1"_s;
    // clang-format on
}

void TestJobReader::malformed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const JobRead r = readUpdateJob(bytes);
    QVERIFY(!r.ok());
    // The expected error only has to appear somewhere, so the reader may add context around it.
    QVERIFY2(r.error.contains(error), qPrintable(r.error));
}

void TestJobReader::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    // clang-format off
    QTest::addRow("plain")            << u"127.0.0.2"_s          << u"127.0.0.2"_s;
    QTest::addRow("typed with blanks") << u"192. 168.1.5 "_s     << u"192.168.1.5"_s;
    // Leading zeros are dropped; 010 becomes 10.
    QTest::addRow("leading zeros")    << u"010.001.0.9"_s        << u"10.1.0.9"_s;
    // A refused address comes back as an empty QString.
    QTest::addRow("octet over 255")   << u"192.168.1.256"_s      << QString();
    QTest::addRow("three parts")      << u"192.168.1"_s          << QString();
    QTest::addRow("empty part")       << u"192..1.5"_s           << QString();
    QTest::addRow("blank inside")     << u"19 2.168.1.5"_s       << QString();
    QTest::addRow("sign")             << u"+1.2.3.4"_s           << QString();
    // clang-format on
}

void TestJobReader::addresses()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    QCOMPARE(normaliseIpv4(text), address);
}

void TestJobReader::files_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("error");
    // clang-format off
    QTest::addRow("both present")     << QString()            << QString();
    // Error rows give only the start of the message; the path at its end is checked separately.
    QTest::addRow("firmware missing") << u"no firmware"_s     << u"The file of operation 1 is missing: "_s;
    QTest::addRow("image empty")      << u"empty image"_s     << u"The file of operation 2 is empty: "_s;
    QTest::addRow("image a folder")   << u"folder image"_s    << u"The file of operation 2 is not a file: "_s;
    // The firmware path is a symlink to a file in another temporary folder.
    QTest::addRow("firmware a link out") << u"link out"_s     << u"The file of operation 1 lies outside the folder of the job ("_s;
    // clang-format on
}

void TestJobReader::files()
{
    QFETCH(QString, change);
    QFETCH(QString, error);
    QTemporaryDir dir;
    UpdaterJobInput in = input(true, true, true, true);
    in.masterDir = dir.filePath(u"MASTER"_s);
    in.configFolder = dir.filePath(u"PROJECTS/Plant"_s);
    // The bank file lives in the bin subfolder of the project folder, so that subfolder must exist
    // first.
    QVERIFY(QDir().mkpath(in.masterDir) && QDir().mkpath(in.configFolder + u"/bin"_s));
    const QString firmware = joinPath(in.masterDir, u"SimGX9137.sim"_s);
    QTemporaryDir elsewhere;
    if (change == u"link out") {
        QVERIFY(writeFile(elsewhere.filePath(u"firmware"_s), QByteArray(1000, 'f')));
        // The link's target lies in elsewhere, outside the folder that holds MASTER and PROJECTS.
        QVERIFY(QFile::link(elsewhere.filePath(u"firmware"_s), firmware));
    } else if (change != u"no firmware") {
        QVERIFY(writeFile(firmware, QByteArray(1000, 'f')));
    }
    // A folder is created where the bank file belongs.
    if (change == u"folder image")
        QVERIFY(QDir().mkpath(bankFilePath(in.configFolder)));
    else
        QVERIFY(writeFile(bankFilePath(in.configFolder),
                          change == u"empty image" ? QByteArray() : QByteArray(26624, 'c')));
    JobRead r = readUpdateJob(Compile_XML_Parameter(in));
    QVERIFY(r.ok());
    // The job's folder is set only after reading, and readJobFiles checks each file against it.
    // dir holds both MASTER and PROJECTS, so only the link row points outside it.
    r.value.folder = dir.path();
    const JobFiles f = readJobFiles(r.value);
    QVERIFY2(f.error.startsWith(error), qPrintable(f.error));
    if (error.isEmpty()) {
        // Contents come back in operation order: firmware (1000 bytes), then the image (26624
        // bytes).
        QCOMPARE(f.value, (QList<QByteArray>{QByteArray(1000, 'f'), QByteArray(26624, 'c')}));
    } else {
        // The message ends with the offending path in native separators: the bank file for the
        // image rows, the firmware path otherwise.
        QVERIFY(f.error.endsWith(
            QDir::toNativeSeparators(change.contains(u"image") ? bankFilePath(in.configFolder) : firmware)));
    }
}

void TestJobReader::prologBeforeTheRoot_data()
{
    QTest::addColumn<QByteArray>("prolog");
    // clang-format off
    QTest::addRow("declaration")      << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    QTest::addRow("comment")          << QByteArray("<!-- by hand -->");
    QTest::addRow("instruction")      << QByteArray("<?editor x?>\n");
    QTest::addRow("byte-order mark")  << QByteArray("\xEF\xBB\xBF");
    // clang-format on
}

void TestJobReader::prologBeforeTheRoot()
{
    QFETCH(QByteArray, prolog);
    const JobRead r = readUpdateJob(prolog + Compile_XML_Parameter(input(true, true, true, true)));
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.value.deviceAddress, u"192.168.2.205"_s);
    // Both operations must still be read despite the text before the root.
    QCOMPARE(r.value.operations.size(), 2);
}

QTEST_APPLESS_MAIN(TestJobReader)
#include "tst_jobreader.moc"
