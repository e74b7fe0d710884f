/*
 * Runs the command-line tool as a child process and checks its exit codes, standard output and
 * standard error for the commands texts, image, check, mib, csv, map, inspect, compare and device.
 * Each test writes configuration files into a temporary folder, calls cli() and compares the
 * results with expected bytes or with parsed JSON. inspectBuilt chains an image build with a text
 * inspection and a JSON inspection, and checks the reported checksum against the file's own bytes.
 * The device tests start a simulated device on a loopback address and run the updater.
 * deviceCommands relies on the order of its steps, because each step leaves the device in the
 * state the next one expects.
 */
#include "core/text/TextTable.h"

#include "core/snmp/AccessTable.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/DeviceProcess.h"
#include "common/JobWorkspace.h"
#include "common/TestFiles.h"
#include "core/image/ImageRows.h"
#include "core/update/DeviceProtocol.h"

#include <QUdpSocket>

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void builtinTexts();
    void withLanguage();
    void unreadableLanguage_data();
    void unreadableLanguage();
    void image();
    void imageFromMalformedSettings();
    void imageWarnsOfFailedChecks();
    void check_data();
    void check();
    void checkAccessTable_data();
    void checkAccessTable();
    void mib();
    void unreadableConfiguration_data();
    void unreadableConfiguration();
    void inspectCommunicationImages_data();
    void inspectCommunicationImages();
    void inspectSnmpImages_data();
    void inspectSnmpImages();
    void inspectOtherImages_data();
    void inspectOtherImages();
    void inspectRefused_data();
    void inspectRefused();
    void compareImage_data();
    void compareImage();
    void accessCsvAndMap();
    void deviceNothingListening();
    void deviceCommands();

private:
    // Exit code and captured output of one run; code -1 means the process did not finish within 30
    // seconds or could not start.
    struct Run
    {
        int code;
        QByteArray out, err;
    };
    // asNobody has an effect only on Unix and only when the tests run as root.
    Run cli(const QStringList &args, bool asNobody = false);
    // Builds the image of a configuration with the given files (empty: no file) with `image`, then
    // inspects it as text and as JSON; answers the JSON.
    QJsonObject inspectBuilt(const QByteArray &parGen, const QByteArray &snmpTrap);
};

void TestCli::accessCsvAndMap()
{
    QTemporaryDir dir;
    // Folder a gets its table written directly; folder b starts empty and gets the table only
    // through CSV import.
    const QString a = dir.filePath(u"a"_s), b = dir.filePath(u"b"_s);
    QVERIFY(QDir().mkpath(a) && QDir().mkpath(b));
    AccessTable t;
    // The three read rows differ only in one number (0, 2, 4) and their names temp0 to temp2. The
    // last field holds a comma, a quote, a newline and a non-ASCII letter, and the CSV round trip
    // must keep all of them.
    for (int i = 0; i < 3; ++i)
        t.read[std::size_t(i)] = {u"Y"_s,
                                  u"Public"_s,
                                  u"Int"_s,
                                  u"N"_s,
                                  u"N"_s,
                                  u"N"_s,
                                  {},
                                  QString::number(i * 2),
                                  u"0"_s,
                                  u"16"_s,
                                  u"temp%1"_s.arg(i),
                                  u"10.0.0.1"_s,
                                  u"None"_s,
                                  u"Füll, \"x\"\nstand"_s};
    // The two write rows differ only in one value (0 and 4), and the expected warning shows that
    // they share bits of byte 8.
    t.write[0] = {u"Y"_s, u"Private"_s, u"Int"_s, u"8"_s, u"0"_s, u"8"_s, u"set1"_s, u"None"_s, {}};
    t.write[1] = {u"Y"_s, u"Private"_s, u"Int"_s, u"8"_s, u"4"_s, u"8"_s, u"set2"_s, u"None"_s, {}};
    QVERIFY(saveAccessTable(t, a + u"/SNMP_Trap.xml"_s).ok());

    Run r = cli({u"check"_s, a});
    // Overlapping rows warn on stderr but still exit 0, and the warning text is compared byte for
    // byte.
    QCOMPARE(r.code, 0); // overlaps are warnings
    QCOMPARE(r.err,
             QByteArray("tessaro-cli: warning: Rows 1 and 2 of the write table share bits of byte 8.\n"));

    // Out of one configuration and into an empty one: the same file.
    QCOMPARE(cli({u"csv"_s, u"export"_s, a, u"--read"_s, u"-o"_s, dir.filePath(u"r.csv"_s)}).code, 0);
    QCOMPARE(cli({u"csv"_s, u"export"_s, a, u"--write"_s, u"-o"_s, dir.filePath(u"w.csv"_s)}).code, 0);
    QCOMPARE(cli({u"csv"_s, u"import"_s, b, u"--read"_s, dir.filePath(u"r.csv"_s)}).code, 0);
    // The write import must repeat the overlap warning. After both imports, b's table file must
    // equal a's byte for byte, so export followed by import loses nothing.
    r = cli({u"csv"_s, u"import"_s, b, u"--write"_s, dir.filePath(u"w.csv"_s)});
    QCOMPARE(r.code, 0);
    QVERIFY(r.err.contains("share bits of byte 8"));
    QCOMPARE(readFile(b + u"/SNMP_Trap.xml"_s), readFile(a + u"/SNMP_Trap.xml"_s));

    // A refusal names the CSV line and leaves the file as it was.
    QVERIFY(writeFile(dir.filePath(u"bad.csv"_s),
                      "Community_Name,Type,Position,Bit,NumBits,Description,IP_Address\n"
                      "Public,Int,1020,0,64,late,10.0.0.1\n"));
    r = cli({u"csv"_s, u"import"_s, b, u"--read"_s, dir.filePath(u"bad.csv"_s)});
    // A refused import exits 1 and reports on stdout.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.startsWith("CSV line 2: Error row 1!! [SNMP Read] The object runs past byte 1023"),
             r.out.constData());
    QCOMPARE(readFile(b + u"/SNMP_Trap.xml"_s), readFile(a + u"/SNMP_Trap.xml"_s));

    // The map as SVG: well formed, a title per span, shared bits in red.
    QCOMPARE(cli({u"map"_s, a, u"-o"_s, dir.filePath(u"map.svg"_s)}).code, 0);
    const QByteArray svg = readFile(dir.filePath(u"map.svg"_s));
    // Reading every token to the end makes the reader notice any error in the XML's structure.
    QXmlStreamReader xml(svg);
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Row 3 is the third read row, named temp2.
    QVERIFY(svg.contains("<title>Row 3: temp2</title>"));
    QVERIFY(svg.contains("#e00000"));
}

TestCli::Run TestCli::cli(const QStringList &args, bool asNobody)
{
    QProcess p;
#ifdef Q_OS_UNIX
    // Root reads through permissions: such a run takes the identity of nobody.
    if (asNobody && ::geteuid() == 0)
        p.setChildProcessModifier([] {
            // setgroups must come first while the child is still root, and setgid must come before
            // setuid, because once the user ID changes, the group and the supplementary groups can
            // no longer be changed. Exit code 120 marks a failed identity change, which no
            // expected code in these tests matches.
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(120);
        });
#else
    Q_UNUSED(asNobody);
#endif
    // The path of the program comes from the TESSARO_CLI macro.
    p.start(QStringLiteral(TESSARO_CLI), args);
    // A hung or unstarted process yields -1 and empty output, which fails every comparison against
    // 0, 1 or 2.
    if (!p.waitForFinished(30000))
        return {-1, {}, {}};
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

void TestCli::builtinTexts()
{
    const Run r = cli({QStringLiteral("texts")});
    QCOMPARE(r.code, 0);
    // One output line per entry of the text table.
    QCOMPARE(r.out.count('\n'), TextTable::Count);
    QVERIFY(r.out.startsWith("STR0 = Begin\n"));
    QVERIFY(r.out.contains(QStringLiteral("STR9 = \u00b6None Configuration Opened \u00b6\n").toUtf8()));
    TextTable builtin, read;
    builtin.Load_Default_Lang();
    read.Load_Default_Lang();
    // The printed output is read back as a language file over the defaults and must equal the
    // built-in table, so the texts output round-trips.
    read.applyLangText(TextTable::decodeLangFile(r.out));
    QCOMPARE(read.texts(), builtin.texts());
}

void TestCli::withLanguage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Italiano.lng"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file starts with a UTF-8 byte order mark and uses CRLF line ends. Neither may leak into
    // the keys or the values that are printed.
    f.write("\xEF\xBB\xBFSTR17 = Nuova configurazione\r\nSTR9 = \xC2\xB6Nessuna \xC2\xB6\r\n");
    f.close();
    const Run r = cli({QStringLiteral("texts"), QStringLiteral("--language"), path});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("STR17 = Nuova configurazione\n"));
    QVERIFY(r.out.contains(QStringLiteral("STR9 = \u00b6Nessuna \u00b6\n").toUtf8()));
    // Entries the language file lacks keep their built-in English text.
    QVERIFY(r.out.contains("STR18 = Open Configuration\n"));
}

void TestCli::unreadableLanguage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addRow("missing") << QStringLiteral("no-such.lng");
    // A folder given as the language file must fail like a missing file.
    QTest::addRow("a folder") << QStringLiteral(".");
}

void TestCli::unreadableLanguage()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    const Run r = cli({QStringLiteral("texts"), QStringLiteral("--language"), dir.filePath(file)});
    QVERIFY(r.code != 0);
    // A failure prints nothing on stdout; the message goes to stderr.
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.contains("cannot read language file"));
}

void TestCli::image()
{
    QTemporaryDir dir;
    // By default the image is written to bin/bank.bin inside the configuration, so the folder must
    // exist beforehand.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")),
                      "<Par_Gen><SNMP_Contact>ops</SNMP_Contact></Par_Gen>"));
    Run r = cli({QStringLiteral("image"), dir.path()});
    QCOMPARE(r.code, 0);
    const QByteArray bank = readFile(dir.filePath(QStringLiteral("bin/bank.bin")));
    QCOMPARE(bank.size(), 26624);
    // The contact text from ParGen.xml must appear at offset 456 of the image.
    QCOMPARE(bank.mid(456, 3), QByteArray("ops"));
    const QString other = dir.filePath(QStringLiteral("copy.bin"));
    r = cli({QStringLiteral("image"), dir.path(), QStringLiteral("-o"), other});
    QCOMPARE(r.code, 0);
    QCOMPARE(readFile(other), bank);
    // A configuration folder that does not exist must fail.
    r = cli({QStringLiteral("image"), dir.filePath(QStringLiteral("absent"))});
    QVERIFY(r.code != 0);
}

void TestCli::imageFromMalformedSettings()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")), "<Par_Gen>\n<a></b>"));
    const Run r = cli({QStringLiteral("image"), dir.path()});
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains("ParGen.xml") && r.err.contains("line 2"), r.err.constData());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("bin/bank.bin"))));
}

// The image is built as the files say, but a configuration the editors refuse is named on stderr.
void TestCli::imageWarnsOfFailedChecks()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    // An IP part of 256 fails the editor checks, but the image is still built and the run exits 0
    // with one warning.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")),
                      "<Par_Gen><PROFINET_IP4>256</PROFINET_IP4></Par_Gen>"));
    const Run r = cli({QStringLiteral("image"), dir.path()});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QByteArray("tessaro-cli: warning: ParGen.xml does not pass the checks of Step 2: "
                               "Error SNMP!! IP Address 4 must be between 0 and 255\n"));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("bin/bank.bin"))).size(), 26624);
}

void TestCli::check_data()
{
    QTest::addColumn<QByteArray>("parGen"); // empty: no file
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("output");
    // clang-format off
    QTest::addRow("no settings file")  << QByteArray() << 0 << QByteArray();
    QTest::addRow("valid")             << QByteArray("<Par_Gen><PROFINET_IP1>10</PROFINET_IP1></Par_Gen>") << 0 << QByteArray();
    // The row also sets a non-numeric subnet mask part, yet only the IP address error is expected
    // on stdout.
    QTest::addRow("bad IP3")           << QByteArray("<Par_Gen><PROFINET_IP3>256</PROFINET_IP3><PROFINET_SM1>x</PROFINET_SM1></Par_Gen>") << 1
                                       << QByteArray("Error SNMP!! IP Address 3 must be between 0 and 255\n");
    // An empty slave address element counts as out of range, not as absent.
    QTest::addRow("slave address empty") << QByteArray("<Par_Gen><MODBUS_SLAVE_IDDEVICE/></Par_Gen>") << 1
                                       << QByteArray("Error Modbus Slave!! ID Device must be between 1 and 247\n");
    // Malformed XML exits 2 with nothing on stdout, unlike failed checks, which exit 1.
    QTest::addRow("malformed")         << QByteArray("<Par_Gen>") << 2 << QByteArray();
    // An XML declaration before the root element is accepted, and the check still runs.
    QTest::addRow("declaration first") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Par_Gen><PROFINET_IP1>300</PROFINET_IP1></Par_Gen>") << 1
                                       << QByteArray("Error SNMP!! IP Address 1 must be between 0 and 255\n");
    // An authenticating security level with no user element fails.
    QTest::addRow("v3 user empty")     << QByteArray("<Par_Gen><SNMP_VER3_SECURITY_LEVEL>Auth NoPriv</SNMP_VER3_SECURITY_LEVEL><SNMP_VER3_AUTHORITY>12345678</SNMP_VER3_AUTHORITY></Par_Gen>") << 1
                                       << QByteArray("Error SNMP!! User must not be empty when the Security Level uses authentication\n");
    // An enabled gateway outside the IP address's subnet fails.
    QTest::addRow("gateway elsewhere") << QByteArray("<Par_Gen><PROFINET_EN_GAT>1</PROFINET_EN_GAT><PROFINET_GAT1>10</PROFINET_GAT1></Par_Gen>") << 1
                                       << QByteArray("Error! The Gateway is not in the subnet of the IP Address\n");
    // clang-format on
}

void TestCli::check()
{
    QFETCH(QByteArray, parGen);
    QFETCH(int, code);
    QFETCH(QByteArray, output);
    QTemporaryDir dir;
    // An empty parGen writes no file, so check runs on an empty folder.
    if (!parGen.isEmpty())
        QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")), parGen));
    const Run r = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, output);
}

void TestCli::checkAccessTable_data()
{
    QTest::addColumn<QByteArray>("snmpTrap");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("output");
    // One complete valid read row, used alone, duplicated or altered.
    const QByteArray good =
        "<row Enable=\"Y\" Community_Name=\"Public\" Type=\"Int\" Position=\"0\" Bit=\"0\" NumBits=\"8\" "
        "Description=\"temp1\" IP_Address=\"10.0.0.1\"/>";
    // clang-format off
    QTest::addRow("valid")           << "<SNMP_Trap><SNMP_Trap_Read>" + good + "</SNMP_Trap_Read></SNMP_Trap>" << 0 << QByteArray();
    // The second row copies the first with another description and an empty Type, so the error
    // names row 2.
    QTest::addRow("row 2 bad type")  << "<SNMP_Trap><SNMP_Trap_Read>" + good + QByteArray(good).replace("temp1", "temp2").replace("\"Int\"", "\"\"") +
                                        "</SNMP_Trap_Read></SNMP_Trap>" << 1 << QByteArray("Error row 2!! [SNMP Read] Type must be selected\n");
    // Two identical rows fail only on their shared description.
    QTest::addRow("duplicates")      << "<SNMP_Trap><SNMP_Trap_Read>" + good + good + "</SNMP_Trap_Read></SNMP_Trap>" << 1
                                     << QByteArray("Error!! The Descriptions must be all differents\n");
    QTest::addRow("malformed")       << QByteArray("<SNMP_Trap>") << 2 << QByteArray();
    // clang-format on
}

void TestCli::checkAccessTable()
{
    QFETCH(QByteArray, snmpTrap);
    QFETCH(int, code);
    QFETCH(QByteArray, output);
    QTemporaryDir dir;
    // Only SNMP_Trap.xml is written, so ParGen.xml is absent.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("SNMP_Trap.xml")), snmpTrap));
    const Run r = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, output);
}

void TestCli::mib()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("SNMP_Trap.xml")),
              "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Type=\"Int\" "
              "Description=\"temp1\"/></SNMP_Trap_Read></SNMP_Trap>");
    const QString out = dir.filePath(QStringLiteral("out.mib"));
    QCOMPARE(cli({QStringLiteral("mib"), dir.path(), QStringLiteral("-o"), out}).code, 0);
    const QByteArray text = readFile(out);
    // The MIB text uses CRLF line ends.
    QVERIFY(text.startsWith("GATEWAY DEFINITIONS ::= BEGIN\r\n"));
    // The first read row becomes object 1 under bufferinval, with read-only access and its
    // description as text.
    QVERIFY(text.contains("temp1 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current DESCRIPTION "
                          "\"temp1\" ::= { bufferinval 1 }\r\n"));
    // Without a table file the MIB holds the fixed part only.
    QTemporaryDir empty;
    QCOMPARE(cli({QStringLiteral("mib"), empty.path(), QStringLiteral("-o"), out}).code, 0);
    // An empty folder produces only the fixed part, so no row object appears.
    QVERIFY(!readFile(out).contains("bufferinval 1 }"));
    // Without -o the command must fail for this folder.
    QVERIFY(cli({QStringLiteral("mib"), empty.path()}).code != 0);
}

void TestCli::unreadableConfiguration_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("error");
    // clang-format off
    QTest::addRow("image, folder without permissions") << u"permissions"_s << u"image"_s << 1 << QByteArray("Permission denied");
    QTest::addRow("check, folder without permissions") << u"permissions"_s << u"check"_s << 2 << QByteArray("Permission denied");
    QTest::addRow("mib, folder without permissions")   << u"permissions"_s << u"mib"_s   << 1 << QByteArray("Permission denied");
    QTest::addRow("image, FIFO for SNMP_Trap.xml")     << u"fifo"_s        << u"image"_s << 1 << QByteArray("SNMP_Trap.xml: Cannot read");
    QTest::addRow("check, FIFO for SNMP_Trap.xml")     << u"fifo"_s        << u"check"_s << 2 << QByteArray("not a regular file");
    QTest::addRow("mib, FIFO for SNMP_Trap.xml")       << u"fifo"_s        << u"mib"_s   << 1 << QByteArray("not a regular file");
    QTest::addRow("image, folder for ParGen.xml")      << u"folder"_s      << u"image"_s << 1 << QByteArray("ParGen.xml: Cannot read");
    QTest::addRow("check, folder for ParGen.xml")      << u"folder"_s      << u"check"_s << 2 << QByteArray("it is a folder");
    // Here the obstacle is a description that mib refuses and that image and check do not reach.
    QTest::addRow("mib, description ending the module") << u"description"_s << u"mib"_s  << 1 << QByteArray("SNMP_Trap_Read row 2");
    // clang-format on
}

void TestCli::unreadableConfiguration()
{
#ifndef Q_OS_UNIX
    QSKIP("the obstacles are made with POSIX calls");
#else
    QFETCH(QString, obstacle);
    QFETCH(QString, command);
    QFETCH(int, code);
    QFETCH(QByteArray, error);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("config/bin")));
    const QString config = dir.filePath(QStringLiteral("config"));
    auto path = [&](const char *name) { return config + u'/' + QString::fromLatin1(name); };
    // The second row's description holds an escaped quote followed by MIB syntax; the mib row
    // expects an error naming row 2 of the read table.
    QVERIFY(writeFile(path("ParGen.xml"), "<Par_Gen/>"));
    QVERIFY(
        writeFile(path("SNMP_Trap.xml"),
                  "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Community_Name=\"c\" Description=\"ok1\"/>"
                  "<row Enable=\"Y\" Description=\"x&quot; ::= { y 1 }\"/></SNMP_Trap_Read></SNMP_Trap>"));
    if (obstacle == u"fifo") {
        QVERIFY(QFile::remove(path("SNMP_Trap.xml")));
        // Opening a FIFO with no writer for reading would block, so the tool must refuse it as not
        // a regular file instead of waiting.
        QCOMPARE(::mkfifo(QFile::encodeName(path("SNMP_Trap.xml")).constData(), 0600), 0);
    } else if (obstacle == u"folder") {
        QVERIFY(QFile::remove(path("ParGen.xml")));
        // A folder named ParGen.xml takes the place of the file.
        QVERIFY(QDir().mkpath(path("ParGen.xml")));
    } else if (obstacle == u"permissions") {
        // A checkout inside a private folder keeps nobody from starting the program at all.
        if (::geteuid() == 0 && cli({QStringLiteral("texts")}, true).code != 0)
            QSKIP("the identity of nobody cannot start the program from this build folder");
        // The temporary folder is opened to others so that nobody can reach config; then config
        // loses all permissions.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(config).constData(), 0), 0);
    }
    const QString out = dir.filePath(QStringLiteral("out.mib"));
    QStringList args{command, config};
    if (command == u"mib")
        args << QStringLiteral("-o") << out;
    // Right after the run the permissions are restored, before any comparison can return early, so
    // that QTemporaryDir can delete the folder.
    const Run r = cli(args, obstacle == u"permissions");
    ::chmod(QFile::encodeName(config).constData(), 0755);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(error), r.err.constData());
    // A failed run leaves neither an image nor a MIB file behind.
    QVERIFY(!QFile::exists(path("bin/bank.bin")));
    QVERIFY(!QFile::exists(out));
#endif
}

namespace {

// Reads width bytes from offset at as a little-endian number. The loop starts at the highest byte
// and shifts left, so bytes 01 02 with width 2 give 0x0201 = 513. Widths above 4 would overflow
// the 32-bit result.
uint32_t le(const QByteArray &b, int at, int width)
{
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = v << 8 | uint8_t(b[at + i]);
    return v;
}

// A valid read row shared by the inspect, compare and device tests; position 10 is the value that
// the compare tests move.
const QByteArray kTemp1Row =
    "<row Enable=\"Y\" Community_Name=\"public\" Type=\"Int\" Position=\"10\" Bit=\"0\" "
    "NumBits=\"16\" On_Change=\"Y\" Description=\"temp1\" IP_Address=\"192.168.1.5\"/>";

} // namespace

// Any failed step returns an empty object, so the caller's first QCOMPARE fails.
QJsonObject TestCli::inspectBuilt(const QByteArray &parGen, const QByteArray &snmpTrap)
{
    QTemporaryDir dir;
    if (!parGen.isEmpty() && !writeFile(dir.filePath(u"ParGen.xml"_s), parGen))
        return {};
    if (!snmpTrap.isEmpty() && !writeFile(dir.filePath(u"SNMP_Trap.xml"_s), snmpTrap))
        return {};
    const QString image = dir.filePath(u"image.bin"_s);
    if (cli({u"image"_s, dir.path(), u"-o"_s, image}).code != 0)
        return {};
    const Run text = cli({u"inspect"_s, image});
    // The text inspection must call the image sound before the JSON run is trusted.
    if (text.code != 0 || !text.out.startsWith("Configuration image of 26624 bytes: sound\n")) {
        qWarning() << text.out << text.err;
        return {};
    }
    const Run json = cli({u"inspect"_s, image, u"--json"_s});
    if (json.code != 0)
        return {};
    QJsonObject doc = QJsonDocument::fromJson(json.out).object();
    // The check sum held against the file's own bytes.
    const QByteArray bytes = readFile(image);
    uint32_t sum = 0;
    // The sum of bytes 0 to 2043, kept in 32 bits, must equal the checksum the JSON reports.
    for (int i = 0; i < 2044; ++i)
        sum += uint8_t(bytes[i]);
    if (doc[u"general"_s][u"checksum"_s].toInteger() != sum)
        return {};
    // The image is attached as hex so that tests can compare JSON fields with raw bytes.
    doc[u"bytes"_s] = QString::fromLatin1(bytes.toHex());
    return doc;
}

void TestCli::inspectCommunicationImages_data()
{
    // The rows come from the shared test files and give a body column of ParGen elements.
    addCommunicationRows();
}

void TestCli::inspectCommunicationImages()
{
    QFETCH(QByteArray, body);
    const QJsonObject doc = inspectBuilt("<Par_Gen>" + body + "</Par_Gen>", {});
    QCOMPARE(doc[u"size"_s].toInt(), 26624);
    QCOMPARE(doc[u"checksumOk"_s].toBool(), true);
    QCOMPARE(doc[u"offset"_s].toInt(), 0);
    const QByteArray bytes = QByteArray::fromHex(doc[u"bytes"_s].toString().toLatin1());
    const QJsonObject general = doc[u"general"_s].toObject();
    // Each JSON field must match the raw bytes: the baud rate is 4 bytes at offset 12, the SNMP
    // options 4 bytes at 432, the IP address is bytes 40 to 43 in order, and the location is 16
    // bytes at 472 with NUL padding removed.
    QCOMPARE(general[u"serialBaudRate"_s].toInteger(), le(bytes, 12, 4));
    QCOMPARE(general[u"snmpOptions"_s].toInteger(), le(bytes, 432, 4));
    QCOMPARE(general[u"ipAddress"_s].toString(), u"%1.%2.%3.%4"_s.arg(uint8_t(bytes[40]))
                                                     .arg(uint8_t(bytes[41]))
                                                     .arg(uint8_t(bytes[42]))
                                                     .arg(uint8_t(bytes[43])));
    QCOMPARE(general[u"location"_s].toString(), QString::fromLatin1(bytes.mid(472, 16)).remove(QChar(0)));
}

void TestCli::inspectSnmpImages_data()
{
    addSnmpRecordRows();
}

void TestCli::inspectSnmpImages()
{
    QFETCH(QByteArray, readRow);
    QFETCH(QByteArray, writeRow);
    QFETCH(QByteArray, readRecord);
    QFETCH(QByteArray, writeRecord);
    // Only SNMP_Trap.xml is written, with one enabled row in each table, built from the data row's
    // attributes.
    const QJsonObject doc = inspectBuilt({}, "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" " + readRow +
                                                 "/></SNMP_Trap_Read><SNMP_Trap_Write><row Enable=\"Y\" " +
                                                 writeRow + "/></SNMP_Trap_Write></SNMP_Trap>");
    QCOMPARE(doc[u"checksumOk"_s].toBool(), true);
    const QJsonArray read = doc[u"read"_s].toArray(), write = doc[u"write"_s].toArray();
    QCOMPARE(read.size(), 1);
    QCOMPARE(write.size(), 1);
    // Fields common to read and write records: 16-bit values at 0, 2 and 4, flag 0x08 of byte 7
    // for an integer, a 16-byte community at 12 and a 16-byte description at 28.
    for (const auto &[row, record] :
         {std::pair{read.at(0).toObject(), readRecord}, {write.at(0).toObject(), writeRecord}}) {
        QCOMPARE(row[u"slot"_s].toInt(), 0);
        QCOMPARE(row[u"position"_s].toInteger(), le(record, 0, 2));
        QCOMPARE(row[u"bit"_s].toInteger(), le(record, 2, 2));
        QCOMPARE(row[u"numBits"_s].toInteger(), le(record, 4, 2));
        QCOMPARE(row[u"int"_s].toBool(), bool(record[7] & 0x08));
        QCOMPARE(row[u"community"_s].toString(), QString::fromLatin1(record.mid(12, 16)).remove(QChar(0)));
        QCOMPARE(row[u"description"_s].toString(), QString::fromLatin1(record.mid(28, 16)).remove(QChar(0)));
    }
    const QJsonObject r = read.at(0).toObject();
    // Trigger flags are bits 0x01, 0x02 and 0x04 of byte 7, and the time is 4 bytes at offset 8;
    // only read records carry them.
    QCOMPARE(r[u"onChange"_s].toBool(), bool(readRecord[7] & 0x01));
    QCOMPARE(r[u"onCommand"_s].toBool(), bool(readRecord[7] & 0x02));
    QCOMPARE(r[u"onTimer"_s].toBool(), bool(readRecord[7] & 0x04));
    QCOMPARE(r[u"time"_s].toInteger(), le(readRecord, 8, 4));
    QCOMPARE(r[u"ip"_s].toString(), u"%1.%2.%3.%4"_s.arg(uint8_t(readRecord[47]))
                                        .arg(uint8_t(readRecord[46]))
                                        .arg(uint8_t(readRecord[45]))
                                        .arg(uint8_t(readRecord[44])));
    // Write records carry no IP address and no timer fields.
    QVERIFY(!write.at(0).toObject().contains(u"ip"_s));
    QVERIFY(!write.at(0).toObject().contains(u"onTimer"_s));
}

void TestCli::inspectOtherImages_data()
{
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<QByteArray>("snmpTrap");
    QTest::addColumn<int>("readRows");
    QByteArray surplus = "<SNMP_Trap><SNMP_Trap_Read>";
    // 300 enabled rows, each with its own community name.
    for (int i = 0; i < 300; ++i)
        surplus += "<row Enable=\"Y\" Community_Name=\"c" + QByteArray::number(i) + "\"/>";
    surplus += "</SNMP_Trap_Read></SNMP_Trap>";
    // clang-format off
    QTest::addRow("no files")            << QByteArray() << QByteArray() << 0;
    QTest::addRow("no known element")    << QByteArray("<Par_Gen><Unknown>1</Unknown></Par_Gen>") << QByteArray() << 0;
    // Enable N leaves a row out and lowercase y counts as enabled, so two rows are packed without
    // a gap.
    QTest::addRow("disabled rows packed") << QByteArray() << QByteArray("<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Community_Name=\"one\"/>"
                                             "<row Enable=\"N\" Community_Name=\"two\"/><row Enable=\"y\" Community_Name=\"three\"/>"
                                             "</SNMP_Trap_Read></SNMP_Trap>") << 2;
    // Only 256 of the 300 rows reach the image, in both the read array and the general read count.
    QTest::addRow("surplus rows")        << QByteArray() << surplus << 256;
    // clang-format on
}

void TestCli::inspectOtherImages()
{
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, snmpTrap);
    QFETCH(int, readRows);
    const QJsonObject doc = inspectBuilt(parGen, snmpTrap);
    QCOMPARE(doc[u"checksumOk"_s].toBool(), true);
    QCOMPARE(doc[u"read"_s].toArray().size(), readRows);
    QCOMPARE(doc[u"general"_s][u"readCount"_s].toInt(), readRows);
}

void TestCli::inspectRefused_data()
{
    QTest::addColumn<QByteArray>("file"); // the file's bytes; IMAGE stands for a sound image
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("size"); // what JSON says was read; -1: no JSON
    QTest::addColumn<int>("readRows");
    QTest::addColumn<QByteArray>("words"); // in the text output, or on standard error
    // clang-format off
    QTest::addRow("sound")                    << QByteArray("IMAGE") << QStringList() << 0 << 26624 << 1 << QByteArray("sound");
    // A file of 100 zero bytes is refused by its size.
    QTest::addRow("too short")                << QByteArray(100, '\0') << QStringList() << 1 << 100 << 0 << QByteArray("100 bytes where a configuration image has 26624");
    // One byte at 2044, just past the summed range, is changed, and the image must then fail its
    // check sum.
    QTest::addRow("check sum changed")        << QByteArray("IMAGE-CHECKSUM") << QStringList() << 1 << 26624 << 1 << QByteArray("its check sum is");
    // The image follows 0x68000 bytes of 0xff and is found with the offset given in hex or in
    // decimal (425984 = 0x68000).
    QTest::addRow("bank at 0x68000")          << QByteArray("BANK") << QStringList{u"--offset"_s, u"0x68000"_s} << 0 << 26624 << 1 << QByteArray("sound");
    QTest::addRow("bank at decimal offset")   << QByteArray("BANK") << QStringList{u"--offset"_s, u"425984"_s} << 0 << 26624 << 1 << QByteArray("sound");
    // Without an offset the whole file, 26624 + 0x68000 = 452608 bytes, is taken as the image and
    // refused for its size.
    QTest::addRow("bank without offset")      << QByteArray("BANK") << QStringList() << 1 << 26624 + 0x68000 << 0 << QByteArray("452608 bytes where");
    // An offset of 0x10000 lies beyond the 26624-byte file, so 0 bytes remain.
    QTest::addRow("offset past the end")      << QByteArray("IMAGE") << QStringList{u"--offset"_s, u"0x10000"_s} << 1 << 0 << 0 << QByteArray("0 bytes where");
    // Offset 16 leaves 26624 - 16 = 26608 bytes.
    QTest::addRow("offset inside the image")  << QByteArray("IMAGE") << QStringList{u"--offset"_s, u"16"_s} << 1 << 26608 << 0 << QByteArray("26608 bytes where");
    // A missing file and a bad offset are usage errors: exit 2 and no JSON.
    QTest::addRow("missing file")             << QByteArray() << QStringList() << 2 << -1 << 0 << QByteArray("cannot read");
    QTest::addRow("offset not a number")      << QByteArray("IMAGE") << QStringList{u"--offset"_s, u"0x"_s} << 2 << -1 << 0 << QByteArray("usage:");
    QTest::addRow("negative offset")          << QByteArray("IMAGE") << QStringList{u"--offset"_s, u"-1"_s} << 2 << -1 << 0 << QByteArray("usage:");
    // clang-format on
}

void TestCli::inspectRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(int, size);
    QFETCH(int, readRows);
    QFETCH(QByteArray, words);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"SNMP_Trap.xml"_s),
                      "<SNMP_Trap><SNMP_Trap_Read>" + kTemp1Row + "</SNMP_Trap_Read></SNMP_Trap>"));
    const QString image = dir.filePath(u"image.bin"_s), path = dir.filePath(u"file.bin"_s);
    QCOMPARE(cli({u"image"_s, dir.path(), u"-o"_s, image}).code, 0);
    // The placeholder words in the data are replaced with bytes derived from a freshly built
    // image.
    if (file == "IMAGE")
        file = readFile(image);
    else if (file == "IMAGE-CHECKSUM")
        file = readFile(image).replace(2044, 1, "\x01");
    else if (file == "BANK")
        file = QByteArray(0x68000, '\xff') + readFile(image);
    // The missing-file row writes nothing, so the path does not exist.
    if (!file.isEmpty())
        QVERIFY(writeFile(path, file));
    const Run text = cli(QStringList{u"inspect"_s, path} + options);
    QCOMPARE(text.code, code);
    QVERIFY2(text.out.contains(words) || text.err.contains(words), text.out.constData());
    const Run json = cli(QStringList{u"inspect"_s, path, u"--json"_s} + options);
    QCOMPARE(json.code, code);
    if (size < 0) {
        QVERIFY(json.out.isEmpty());
        return;
    }
    const QJsonObject doc = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(doc[u"size"_s].toInt(), size);
    // Only an accepted file has a valid checksum and an empty problem list.
    QCOMPARE(doc[u"checksumOk"_s].toBool(), code == 0);
    QCOMPARE(doc[u"read"_s].toArray().size(), readRows);
    QCOMPARE(doc[u"problems"_s].toArray().isEmpty(), code == 0);
}

void TestCli::compareImage_data()
{
    QTest::addColumn<QByteArray>("from"); // what SNMP_Trap.xml says when the image is built
    QTest::addColumn<QByteArray>("now");  // what it says when the image is compared
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("output");
    const QByteArray table = "<SNMP_Trap><SNMP_Trap_Read>" + kTemp1Row + "</SNMP_Trap_Read></SNMP_Trap>";
    // clang-format off
    QTest::addRow("equal")          << table << table << 0 << QByteArray();
    // Moving the object to position 12 after the build reports both values.
    QTest::addRow("position moved") << table << QByteArray(table).replace("Position=\"10\"", "Position=\"12\"") << 1
                                    << QByteArray("read object 1 (temp1): Position 12 in the configuration, 10 in the image\n");
    // A second row is added under another name, so the counts differ and the extra object is
    // named.
    QTest::addRow("object added")   << table << QByteArray(table).replace("</SNMP_Trap_Read>", QByteArray(kTemp1Row).replace("temp1", "temp2") + "</SNMP_Trap_Read>") << 1
                                    << QByteArray("Read objects: 2 in the configuration, 1 in the image\n"
                                                  "read object 2 (temp2): in the configuration, not in the image\n");
    // clang-format on
}

void TestCli::compareImage()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, now);
    QFETCH(int, code);
    QFETCH(QByteArray, output);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"bin"_s));
    QVERIFY(writeFile(dir.filePath(u"SNMP_Trap.xml"_s), from));
    // The image goes to bin/bank.bin from the first table; then the table is replaced before the
    // comparison.
    QCOMPARE(cli({u"image"_s, dir.path()}).code, 0);
    QVERIFY(writeFile(dir.filePath(u"SNMP_Trap.xml"_s), now));
    const QString bank = dir.filePath(u"bin/bank.bin"_s);
    const Run r = cli({u"compare"_s, dir.path(), u"--image"_s, bank});
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, output);
    // The same image inside a bank of the simulated device.
    const QString bank2 = dir.filePath(u"bank2.bin"_s);
    // The same image after 0x68000 zero bytes must give the same output when found with --offset.
    QVERIFY(writeFile(bank2, QByteArray(0x68000, '\0') + readFile(bank)));
    QCOMPARE(cli({u"compare"_s, dir.path(), u"--image"_s, bank2, u"--offset"_s, u"0x68000"_s}).out, output);
    // Nothing to compare with: exit 2.
    const Run missing = cli({u"compare"_s, dir.path(), u"--image"_s, dir.filePath(u"none.bin"_s)});
    QCOMPARE(missing.code, 2);
    QVERIFY(missing.err.contains("cannot read"));
    // Without --offset the padded bank is not an image, so there is nothing to compare with and
    // the run exits 2.
    QCOMPARE(cli({u"compare"_s, dir.path(), u"--image"_s, bank2}).code, 2);
}

void TestCli::deviceNothingListening()
{
    // A loopback address where no device listens: every port is closed.
    const QString address = testAddress(u"16.1"_s);
    QTemporaryDir dir;
    const Run identify = cli({u"device"_s, u"identify"_s, address});
    QCOMPARE(identify.code, 1);
    QVERIFY2(identify.err.contains("nothing answers"), identify.err.constData());
    const QString file = dir.filePath(u"read.bin"_s);
    const Run read = cli({u"device"_s, u"read"_s, address, u"-o"_s, file});
    QCOMPARE(read.code, 1);
    QVERIFY2(read.err.contains("does not answer"), read.err.constData());
    QVERIFY(!QFileInfo::exists(file));
    // When comparing with a device that does not answer, compare exits 2, the same as for an
    // unreadable image.
    const Run compare = cli({u"compare"_s, dir.path(), u"--device"_s, address});
    QCOMPARE(compare.code, 2);
    QVERIFY2(compare.err.contains("does not answer"), compare.err.constData());
    // Zero-padded numbers are decimal, as in the updater job (QHostAddress alone reads 016 as 14).
    QStringList padded;
    for (const QString &number : address.split(u'.'))
        padded << number.rightJustified(3, u'0');
    const Run paddedIdentify = cli({u"device"_s, u"identify"_s, padded.join(u'.')});
    QCOMPARE(paddedIdentify.code, 1);
    // The error must name the address in its plain form, which shows that 016 was read as decimal
    // 16.
    QVERIFY2(paddedIdentify.err.contains(u"at %1"_s.arg(address).toUtf8()), paddedIdentify.err.constData());
    // Not an address at all, or not written as the device takes one: nothing is looked up.
    for (const QString &text :
         {u"device.local"_s, u"10.0.0.256"_s, u"+10.0.0.1"_s, u"0010.0.0.1"_s, u"10. 0.0.1"_s})
        QCOMPARE(cli({u"device"_s, u"identify"_s, text}).code, 2);
}

namespace {

// Sends one command datagram to the device and waits for its answer.
bool sendCommand(const QString &address, quint16 port, quint8 command)
{
    QUdpSocket socket;
    DeviceProtocol::Datagram d;
    d.command = command;
    d.sequence = 4711;
    socket.writeDatagram(DeviceProtocol::encode(d), QHostAddress(address), port);
    // Returns whether any datagram arrives within 3 seconds; its content is not checked.
    return socket.waitForReadyRead(3000);
}

} // namespace

void TestCli::deviceCommands()
{
    const QString address = testAddress(u"16.2"_s);
    // A configuration whose image the updater sends, as the configurator's job does.
    const QByteArray table = "<SNMP_Trap><SNMP_Trap_Read>" + kTemp1Row + "</SNMP_Trap_Read></SNMP_Trap>";
    QTemporaryDir config;
    QVERIFY(QDir(config.path()).mkpath(u"bin"_s));
    QVERIFY(writeFile(config.filePath(u"SNMP_Trap.xml"_s), table));
    QCOMPARE(cli({u"image"_s, config.path()}).code, 0);
    const QByteArray image = readFile(config.filePath(u"bin/bank.bin"_s));
    QCOMPARE(image.size(), 26624);
    // The job carries the built image and the device address, and is written without firmware.
    JobWorkspace ws(address, {}, image);
    ws.input.firmware = false;
    QVERIFY(ws.writeJob());
    // The simulated device keeps its memory in the workspace and must be listening before the
    // first command.
    DeviceProcess device(address, ws.dir.filePath(u"mem"_s));
    QVERIFY(device.ready());
    // Reads the simulated device's current mode from its registers.
    const auto mode = [&] { return device.registers().value(u"mode"_s).toString(); };

    // A new device runs its application and holds no image.
    Run r = cli({u"device"_s, u"identify"_s, address});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("Device code: GX9137\nMode: application\nLocked: yes\nPort: 10000\n"));
    QCOMPARE(mode(), u"application"_s);
    r = cli({u"compare"_s, config.path(), u"--device"_s, address});
    // A new device holds no image, so the comparison must fail.
    QVERIFY2(r.code != 0, r.out.constData());

    // After an update the device holds the configuration's image, byte for byte.
    QProcess updater;
    // The updater runs the job without a window; it can take up to 60 seconds.
    updater.start(QStringLiteral(TESSARO_UPDATER), {u"--no-window"_s, u"--job"_s, ws.jobPath()});
    QVERIFY(updater.waitForFinished(60000));
    QCOMPARE(updater.exitCode(), 0);
    const QString file = config.filePath(u"read.bin"_s);
    r = cli({u"device"_s, u"read"_s, address, u"-o"_s, file});
    QCOMPARE(r.code, 0);
    QCOMPARE(readFile(file), image);
    // A read from the application mode must report that the application was started again.
    QVERIFY2(r.err.contains("application again"), r.err.constData());
    // The read stopped the application for its transfer and started it again.
    QCOMPARE(mode(), u"application"_s);
    QVERIFY(device.log().contains("go to application"));
    r = cli({u"compare"_s, config.path(), u"--device"_s, address});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray());

    // The configuration changes: the differences speak of the device.
    QVERIFY(writeFile(config.filePath(u"SNMP_Trap.xml"_s),
                      QByteArray(table).replace("Position=\"10\"", "Position=\"12\"")));
    // Only the configuration changes; the device still holds position 10.
    r = cli({u"compare"_s, config.path(), u"--device"_s, address});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out,
             QByteArray("read object 1 (temp1): Position 12 in the configuration, 10 on the device\n"));

    // A device in its boot loader answers there and stays there after a read.
    QVERIFY(sendCommand(address, DeviceProtocol::ApplicationPort, DeviceProtocol::EnterBoot));
    QCOMPARE(mode(), u"boot loader"_s);
    r = cli({u"device"_s, u"identify"_s, address});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains("Mode: boot loader"), r.out.constData());
    r = cli({u"device"_s, u"read"_s, address, u"-o"_s, file});
    QCOMPARE(r.code, 0);
    QCOMPARE(readFile(file), image);
    // A read started in the boot loader leaves the device there.
    QCOMPARE(mode(), u"boot loader"_s);
    // Usage errors.
    QCOMPARE(cli({u"device"_s, u"read"_s, address}).code, 2);
    QCOMPARE(cli({u"compare"_s, config.path(), u"--device"_s, address, u"--image"_s, file}).code, 2);
}

// The tests run without a GUI.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
