/*
 * Checks the MIB writer from end to end. A sample SNMP_Trap XML document is parsed with
 * parseSnmpTrap, turned into read and write entry lists by Read_SNMP_List, and then rendered by
 * mibText or written to disk by Write_MIB_File. The rendered text is checked line by line, both
 * for the fixed frame and for the generated object and notification lines. It is then given to
 * snmptranslate and smilint, and both must load it without complaint. Further cases cover
 * descriptions that are refused, which leave an existing file untouched, and the path mibTarget
 * picks for a chosen name.
 */
#include "core/snmp/MibWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;
using namespace Qt::StringLiterals;

class TestMib : public QObject
{
    Q_OBJECT
private slots:
    void lists();
    void entryLines_data();
    void entryLines();
    void fixedPart();
    void loadsInNetSnmp_data();
    void loadsInNetSnmp();
    void passesStrictChecker_data();
    void passesStrictChecker();
    void descriptionsThatWouldBreakTheModule_data();
    void descriptionsThatWouldBreakTheModule();
    void targetOfAChosenName_data();
    void targetOfAChosenName();

private:
    // Renders the lists and splits the text at CR LF. When the text ends with CR LF, as fixedPart
    // checks, the last piece is an empty string, and the line counts below include it.
    static QStringList lines(const MibLists &lists)
    {
        return QString::fromLatin1(mibText(lists)).split(u"\r\n"_s);
    }
};

namespace {

// The read table holds an enabled Int row, a disabled row, an enabled row whose Enable and Type
// are in lower case, a row with no Enable attribute, and an enabled row with nothing but Enable.
// The write table holds an enabled row with an empty description and Type in capitals, and a named
// Int row.
const char kFile[] = "<SNMP_Trap><SNMP_Trap_Read>"
                     "<row Enable=\"Y\" Type=\"Int\" Description=\"alpha1\"/>"
                     "<row Enable=\"N\" Type=\"Int\" Description=\"beta1\"/>"
                     "<row Enable=\"y\" Type=\"string\" Description=\"gamma1\"/>"
                     "<row Type=\"Int\" Description=\"noenable\"/>"
                     "<row Enable=\"Y\"/>"
                     "</SNMP_Trap_Read><SNMP_Trap_Write>"
                     "<row Enable=\"Y\" Type=\"INT\" Description=\"\"/>"
                     "<row Enable=\"Y\" Type=\"Int\" Description=\"setp2\"/>"
                     "</SNMP_Trap_Write></SNMP_Trap>";

} // namespace

void TestMib::lists()
{
    // Only rows with Enable Y or y survive, so beta1 and noenable drop out. The flag is true only
    // for a Type spelled Int in any case: gamma1's "string" and the bare row give false, and the
    // write row's "INT" gives true.
    const MibLists l = Read_SNMP_List(parseSnmpTrap(kFile).value);
    QCOMPARE(l.read, (QList<MibEntry>{{u"alpha1"_s, true}, {u"gamma1"_s, false}, {QString(), false}}));
    QCOMPARE(l.write, (QList<MibEntry>{{QString(), true}, {u"setp2"_s, true}}));
}

void TestMib::entryLines_data()
{
    // Entries are numbered by their place among the enabled rows of their table: alpha1 is 1,
    // gamma1 is 2 and the bare row is 3, because beta1 and noenable were dropped. An unnamed entry
    // takes its parent's name plus that number, as in bufferinval3, and gets an empty DESCRIPTION.
    QTest::addColumn<QString>("line");
    // clang-format off
    QTest::addRow("read Int")           << u"alpha1 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current DESCRIPTION \"alpha1\" ::= { bufferinval 1 }"_s;
    QTest::addRow("read String, 2nd")   << u"gamma1 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"gamma1\" ::= { bufferinval 2 }"_s;
    QTest::addRow("read, no name")      << u"bufferinval3 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"\" ::= { bufferinval 3 }"_s;
    QTest::addRow("write, no name")     << u"bufferoutval1 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-write STATUS current DESCRIPTION \"\" ::= { bufferoutval 1 }"_s;
    QTest::addRow("write Int")          << u"setp2 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-write STATUS current DESCRIPTION \"setp2\" ::= { bufferoutval 2 }"_s;
    // A notification carries its read object and no object clauses (SYNTAX, MAX-ACCESS).
    QTest::addRow("notification Int")   << u"trapval1 NOTIFICATION-TYPE OBJECTS { alpha1 } STATUS current DESCRIPTION \"alpha1\" ::= { trapsval 1 }"_s;
    QTest::addRow("notification String")<< u"trapval2 NOTIFICATION-TYPE OBJECTS { gamma1 } STATUS current DESCRIPTION \"gamma1\" ::= { trapsval 2 }"_s;
    // Each read entry also gets a notification trapval<n> under trapsval. It names the read object
    // (a generated name included) and copies its description.
    QTest::addRow("notification, no name") << u"trapval3 NOTIFICATION-TYPE OBJECTS { bufferinval3 } STATUS current DESCRIPTION \"\" ::= { trapsval 3 }"_s;
    // clang-format on
}

void TestMib::entryLines()
{
    QFETCH(QString, line);
    const QStringList l = lines(Read_SNMP_List(parseSnmpTrap(kFile).value));
    // Requiring a count of exactly 1 catches a missing line as well as a line written twice.
    QCOMPARE(l.count(line), 1);
}

void TestMib::fixedPart()
{
    // With empty lists, only the fixed frame is written.
    const QByteArray text = mibText({});
    QVERIFY(text.endsWith("END\r\n"));
    // Equal counts mean that no line ends with a bare LF.
    QCOMPARE(text.count("\r\n"), text.count('\n'));
    const QStringList l = lines({});
    // There are 57 pieces: the fixed lines fill 0 to 54, END is 55 and the empty piece is 56. So
    // empty lists add nothing between bufferoutval and traps, or after trapsval.
    QCOMPARE(l.size(),
             43 + 1 + 8 + 1 + 2 + 1 + 1); // fixed lines, END, and the empty piece after the last CR LF
    QCOMPARE(l.at(0), u"GATEWAY DEFINITIONS ::= BEGIN"_s);
    QCOMPARE(l.at(2), u"       MODULE-IDENTITY,OBJECT-TYPE,NOTIFICATION-TYPE"_s);
    QCOMPARE(l.at(8), QString());
    QCOMPARE(l.at(10), u"    LAST-UPDATED \"201701310000Z\""_s);
    QCOMPARE(l.at(11), u"    ORGANIZATION \"Velmora\""_s);
    QVERIFY(l.at(13).startsWith(u"\t \""_s));
    QVERIFY(l.at(14).startsWith(u"    "_s) && l.at(16).endsWith(u'"'));
    QCOMPARE(l.at(18), u"\t\"MIB objects for agent module \""_s);
    QCOMPARE(l.at(19), u"    REVISION     \"201701310000Z\""_s);
    QCOMPARE(l.at(26), u"velmora          OBJECT IDENTIFIER ::= { enterprises 32473 }"_s);
    QCOMPARE(
        l.at(31),
        u"countin  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-only  STATUS current  DESCRIPTION \"\" ::= { data 2}"_s);
    QCOMPARE(
        l.at(32),
        u"countout  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-write STATUS current  DESCRIPTION \"\" ::= { data 3}"_s);
    QCOMPARE(
        l.at(41),
        u"bufferinblk8 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"data block n.8\" ::= { bufferin 8 }"_s);
    // The generated lines hang under these nodes: read objects under bufferinval (bufferin 9),
    // write objects under bufferoutval (bufferout 9), and notifications under trapsval (traps 1).
    QCOMPARE(l.at(42), u" bufferinval OBJECT IDENTIFIER::= { bufferin 9 }"_s);
    QCOMPARE(l.at(43), u"bufferout OBJECT IDENTIFIER::= { data 5 }"_s);
    QCOMPARE(l.at(55), u"END"_s);
    QCOMPARE(l.at(52), u" bufferoutval OBJECT IDENTIFIER::= { bufferout 9 }"_s);
    QCOMPARE(l.at(53), u"traps OBJECT IDENTIFIER::= { application 2 }"_s);
    QCOMPARE(l.at(54), u" trapsval OBJECT IDENTIFIER::= { traps 1 }"_s);
}

void TestMib::loadsInNetSnmp_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("oid");
    // The expected OIDs end in the arcs the fixed frame gives. gamma1 is entry 2 under
    // bufferinval, which is bufferin 9, hence .9.2. setp2 and bufferoutval1 sit under
    // bufferoutval, which is bufferout 9, with bufferout being data 5, hence .5.9.2 and .5.9.1.
    // trapval3 is entry 3 under trapsval (traps 1), with traps being application 2, hence .2.1.3.
    QTest::addRow("read object") << u"gamma1"_s << u".1.3.6.1.4.1.32473.1.1.1.4.9.2"_s;
    QTest::addRow("write object") << u"setp2"_s << u".1.3.6.1.4.1.32473.1.1.1.5.9.2"_s;
    QTest::addRow("unnamed write object") << u"bufferoutval1"_s << u".1.3.6.1.4.1.32473.1.1.1.5.9.1"_s;
    QTest::addRow("notification") << u"trapval3"_s << u".1.3.6.1.4.1.32473.1.1.2.1.3"_s;
}

void TestMib::loadsInNetSnmp()
{
    QFETCH(QString, object);
    QFETCH(QString, oid);
    const QString translate = QStandardPaths::findExecutable(u"snmptranslate"_s);
    const QString baseMibs = QStringLiteral(TESSARO_BASE_MIBS);
    // A missing tool or missing base modules fail the case rather than skipping it.
    QVERIFY2(!translate.isEmpty(), "snmptranslate is missing: the test script installs the snmp package");
    QVERIFY2(QFile::exists(baseMibs + u"/SNMPv2-SMI.mib"_s),
             "the base SMI modules are missing: the test script installs them with npm");
    QTemporaryDir dir;
    // Writes the sample into a fresh temporary folder as GATEWAY.mib, the module that the -m
    // option below loads.
    QVERIFY(Write_MIB_File(dir.filePath(u"GATEWAY.mib"_s), Read_SNMP_List(parseSnmpTrap(kFile).value)).ok());
    QProcess p;
    // HOME points at the system temporary folder, so snmptranslate's per-user files are looked up
    // and kept there instead of in the user's home.
    p.setProcessEnvironment([] {
        auto e = QProcessEnvironment::systemEnvironment();
        e.insert(u"HOME"_s, QDir::tempPath());
        return e;
    }());
    // -M searches the base modules first and then the new folder, -m loads the GATEWAY module, and
    // -On prints the numeric OID of the named object.
    p.start(translate, {u"-M"_s, baseMibs + u':' + dir.path(), u"-m"_s, u"GATEWAY"_s, u"-On"_s,
                        u"GATEWAY::"_s + object});
    // The tool gets 30 seconds; a hang fails the case.
    QVERIFY(p.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    // The exit code and the printed OID are checked first. Standard error is scanned afterwards,
    // because it may hold parser complaints even when the lookup succeeds.
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromLatin1(p.readAllStandardOutput()).trimmed(), oid);
    // Complaints of the MIB parser; anything else on standard error (persistent-folder notes) is not ours.
    for (const QString &complaint : {u"Cannot find module"_s, u"Bad parse"_s, u"Unlinked OID"_s,
                                     u"Did not find"_s, u"Cannot adopt OID"_s, u"Expected"_s})
        QVERIFY2(!err.contains(complaint), qPrintable(err));
}

void TestMib::passesStrictChecker_data()
{
    QTest::addColumn<QByteArray>("file");
    // clang-format off
    QTest::addRow("no rows")                       << QByteArray("<SNMP_Trap/>");
    QTest::addRow("named, unnamed, Int and String") << QByteArray(kFile);
    QTest::addRow("write rows only")               << QByteArray("<SNMP_Trap><SNMP_Trap_Write><row Enable=\"Y\" Type=\"Int\" Description=\"sp1\"/>"
                                                                 "</SNMP_Trap_Write></SNMP_Trap>");
    // clang-format on
}

// libsmi's smilint at level 3 (errors and the warnings that matter to managers): a manager built on a
// strict checker drops whatever it finds here.
void TestMib::passesStrictChecker()
{
    QFETCH(QByteArray, file);
    const QString smilint = QStandardPaths::findExecutable(u"smilint"_s);
    QVERIFY2(!smilint.isEmpty(), "smilint is missing: the test script installs the smitools package");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"GATEWAY.mib"_s);
    QVERIFY(Write_MIB_File(path, Read_SNMP_List(parseSnmpTrap(file).value)).ok());
    QProcess p;
    // Merging standard error into standard output lets one read catch every finding, wherever
    // smilint prints it. The case passes only if nothing at all is printed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment([&] {
        auto e = QProcessEnvironment::systemEnvironment();
        // SMIPATH is the module search path libsmi uses. It covers the base modules and the new
        // folder, so the module's imports resolve.
        e.insert(u"SMIPATH"_s, QStringLiteral(TESSARO_BASE_MIBS) + u':' + dir.path());
        return e;
    }());
    p.start(smilint, {u"-l"_s, u"3"_s, u"-s"_s, path});
    QVERIFY(p.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(p.readAll());
    QVERIFY2(out.trimmed().isEmpty(), qPrintable(out));
}

void TestMib::descriptionsThatWouldBreakTheModule_data()
{
    QTest::addColumn<QByteArray>("rows"); // the read table's rows; the write table holds one plain row
    QTest::addColumn<QString>("refused"); // empty when the MIB is written
    const QByteArray before = "<row Enable=\"Y\" Community_Name=\"c\" Description=\"first1\"/>";
    // clang-format off
    QTest::addRow("letters and digits")          << before + "<row Enable=\"Y\" Description=\"Temp2b\"/>" << QString();
    QTest::addRow("empty description")           << before + "<row Enable=\"Y\" Description=\"\"/>" << QString();
    // Disabled rows are not checked, so their description may hold anything.
    QTest::addRow("disabled row, any text")      << before + "<row Enable=\"N\" Description=\"a&quot; b\"/>" << QString();
    // Rows are counted by their place in the table, with disabled and empty rows included. The
    // bare Community_Name row is row 2, so the offending row is row 3.
    QTest::addRow("quote and definition, after an empty community")
                                                 << before + "<row Community_Name=\"\"/><row Enable=\"Y\" Description=\"&quot; ::= { x 1 }&#10;\"/>"
                                                 << u"SNMP_Trap_Read row 3: the description holds characters other than letters and digits"_s;
    QTest::addRow("line break")                  << before + "<row Enable=\"y\" Description=\"a&#13;&#10;END\"/>" << u"SNMP_Trap_Read row 2"_s;
    QTest::addRow("blank")                       << before + "<row Enable=\"Y\" Description=\"temp 1\"/>" << u"SNMP_Trap_Read row 2"_s;
    QTest::addRow("hyphen")                      << before + "<row Enable=\"Y\" Description=\"temp-1\"/>" << u"SNMP_Trap_Read row 2"_s;
    // Only ASCII letters and digits pass; é is a letter but is still refused.
    QTest::addRow("letter outside ASCII")        << before + "<row Enable=\"Y\" Description=\"temp\u00e9\"/>" << u"SNMP_Trap_Read row 2"_s;
    // When several rows are bad, only the first one is named.
    QTest::addRow("first of two bad rows named") << QByteArray("<row Enable=\"Y\" Description=\"a{\"/><row Enable=\"Y\" Description=\"b}\"/>") << u"SNMP_Trap_Read row 1"_s;
    // Names the fixed frame defines, such as countout, and names the writer generates, such as
    // trapval1, are refused even though they consist of letters and digits.
    QTest::addRow("a name the MIB defines")      << before + "<row Enable=\"Y\" Description=\"countout\"/>"
                                                 << u"SNMP_Trap_Read row 2: the description \"countout\" is a name the MIB itself uses"_s;
    QTest::addRow("a name the MIB makes up")     << before + "<row Enable=\"Y\" Description=\"trapval1\"/>" << u"SNMP_Trap_Read row 2: the description \"trapval1\""_s;
    // clang-format on
}

void TestMib::descriptionsThatWouldBreakTheModule()
{
    QFETCH(QByteArray, rows);
    QFETCH(QString, refused);
    const SnmpTrapFile file = parseSnmpTrap("<SNMP_Trap><SNMP_Trap_Read>" + rows +
                                            "</SNMP_Trap_Read><SNMP_Trap_Write><row Enable=\"Y\" "
                                            "Description=\"setp1\"/></SNMP_Trap_Write></SNMP_Trap>");
    QVERIFY2(file.ok(), qPrintable(file.error));
    const MibLists lists = Read_SNMP_List(file.value);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"GATEWAY.mib"_s);
    QVERIFY(QFile(path).open(QIODevice::WriteOnly)); // an earlier MIB stays as it was
    const WriteResult written = Write_MIB_File(path, lists);
    if (refused.isEmpty()) {
        QVERIFY2(written.ok(), qPrintable(written.error));
        QVERIFY(QFileInfo(path).size() > 0);
        return;
    }
    // The refusal comes back as the error Write_MIB_File returns.
    QVERIFY2(written.error.startsWith(refused), qPrintable(written.error));
    // A size of 0 means the refused write neither filled nor replaced the empty file created
    // above.
    QCOMPARE(QFileInfo(path).size(), 0);
    // The write table is checked too, and named.
    const SnmpTrapFile write = parseSnmpTrap("<SNMP_Trap><SNMP_Trap_Write><row/><row Enable=\"Y\" "
                                             "Description=\"a b\"/></SNMP_Trap_Write></SNMP_Trap>");
    // Read_SNMP_List already records the refusal in the lists' refused text, before any file is
    // written. The bare first row still counts, so the bad row is row 2.
    QVERIFY(Read_SNMP_List(write.value).refused.startsWith(u"SNMP_Trap_Write row 2:"_s));
}

QTEST_GUILESS_MAIN(TestMib)
void TestMib::targetOfAChosenName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("path"); // below the test's folder
    QTest::addColumn<bool>("replaces");
    // clang-format off
    QTest::addRow("no extension")           << u"GATEWAY"_s     << u"GATEWAY.mib"_s << false;
    QTest::addRow("no extension, file there") << u"present"_s   << u"present.mib"_s << true;
    QTest::addRow("another extension")      << u"gateway.txt"_s << u"gateway.txt"_s << false;
    QTest::addRow("dot in the folder only") << u"v1.2/GATEWAY"_s << u"v1.2/GATEWAY.mib"_s << false;
    // clang-format on
}

void TestMib::targetOfAChosenName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, path);
    QFETCH(bool, replaces);
    QTemporaryDir dir;
    // present.mib exists in every case, so the second row finds it; the other rows name files that
    // do not exist.
    QFile present(dir.filePath(u"present.mib"_s));
    QVERIFY(present.open(QIODevice::WriteOnly));
    present.close();
    const MibTarget t = mibTarget(dir.filePath(chosen));
    QCOMPARE(t.path, dir.filePath(path));
    QCOMPARE(t.replaces, replaces);
}

#include "tst_mib.moc"
