/*
 * Tests the SNMP trap access table's load and save path. parseSnmpTrap turns XML bytes into a
 * value holding raw read and write row lists. accessTableFrom copies those lists into the fixed
 * rows of an AccessTable, and accessTableXml or saveAccessTable write a table back out. The cases
 * fix the defaults given to missing attributes, the rule that writing stops at the first blank
 * community, the exact text and escaping written, a lossless round trip, tolerant reading, and
 * error reports that name a line. loadAccessTableForEditor reads a path, gives a default table
 * when the file is absent and fails on non-XML content; the isTicked and isIntType cell helpers
 * are checked last.
 */
#include "core/snmp/AccessTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;
using namespace Qt::StringLiterals;

class TestAccessTable : public QObject
{
    Q_OBJECT
private slots:
    void loadDefaults_data();
    void loadDefaults();
    void loadReplacesEveryRow();
    void saveStopsAtFirstEmptyCommunity();
    void writtenShape();
    void roundTrip();
    void readingRules_data();
    void readingRules();
    void malformedReported();
    void columnValuesPerRow();
    void cellChecks_data();
    void cellChecks();
};

namespace {

// Builds an enabled Int read row whose Description is the community trimmed and lower-cased, so
// "Public" gives "public", the value writtenShape expects in the output; every other field stays
// empty.
SNMPReadRow readRow(const QString &community, const QString &enable = u"Y"_s)
{
    SNMPReadRow r;
    r.Enable = enable;
    r.Community_Name = community;
    r.Type = u"Int"_s;
    r.Description = community.trimmed().toLower();
    return r;
}

} // namespace

void TestAccessTable::loadDefaults_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QStringList>("fields"); // the read row's 14 fields after loading
    // A row with no attributes gets Enable "Y", On_Change, On_Command and On_Timer "N", and
    // Conversion "None"; the rest stay empty. Indices follow the written attribute order: Enable
    // 0, Community_Name 1, On_Change 3, Description 10, Conversion 12.
    const QStringList missingAll{u"Y"_s, {}, {}, u"N"_s, u"N"_s, u"N"_s,    {},
                                 {},     {}, {}, {},     {},     u"None"_s, {}};
    // Attributes that are present but empty stay empty, so defaults apply only where an attribute
    // is missing.
    QStringList presentEmpty(14);
    QStringList someGiven = missingAll;
    // The community keeps its blanks, and an explicitly empty On_Change overrides the "N" default.
    someGiven[1] = u" Public "_s;
    someGiven[3] = QString();
    someGiven[10] = u"temp1"_s;
    // clang-format off
    QTest::addRow("every attribute missing") << QByteArray() << missingAll;
    QTest::addRow("every attribute empty")   << QByteArray("Enable=\"\" Community_Name=\"\" Type=\"\" On_Change=\"\" On_Command=\"\" On_Timer=\"\" Time=\"\" "
                                                           "Position=\"\" Bit=\"\" NumBits=\"\" Description=\"\" IP_Address=\"\" Conversion=\"\" Mnemonic=\"\"")
                                             << presentEmpty;
    QTest::addRow("some given, kept as is")  << QByteArray("Community_Name=\" Public \" On_Change=\"\" Description=\"temp1\"") << someGiven;
    // clang-format on
}

void TestAccessTable::loadDefaults()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QStringList, fields);
    // Each case wraps its attributes in one read row; the write table holds one bare row so that
    // the write defaults can be checked as well.
    const SnmpTrapFile file =
        parseSnmpTrap("<SNMP_Trap><SNMP_Trap_Read><row " + attributes +
                      "/></SNMP_Trap_Read><SNMP_Trap_Write><row/></SNMP_Trap_Write></SNMP_Trap>");
    QVERIFY(file.ok());
    const AccessTable t = accessTableFrom(file.value);
    for (int i = 0; i < SNMPReadRow::FieldCount; ++i)
        QCOMPARE(t.read[0].field(i), fields.at(i));
    // The write row gets the same defaults; rows beyond the loaded ones keep their reset values.
    QCOMPARE(t.write[0].Enable, u"Y"_s);
    QCOMPARE(t.write[0].Conversion, u"None"_s);
    // Row 1 was not in the file, so it must equal a freshly built table's row, whose Conversion is
    // empty rather than "None": defaults come from loading, not from construction.
    QCOMPARE(t.read[1], AccessTable().read[1]);
    QCOMPARE(t.read[1].Conversion, QString());
}

void TestAccessTable::loadReplacesEveryRow()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"SNMP_Trap.xml"_s);
    AccessTable a;
    for (int i = 0; i < 10; ++i)
        a.read[std::size_t(i)] = readRow(u"Public"_s + QString::number(i));
    QVERIFY(saveAccessTable(a, path).ok());
    // Ten saved rows load back equal to the whole table, including the untouched rows after them.
    QCOMPARE(loadAccessTableForEditor(path).value, a);
    AccessTable b;
    for (int i = 0; i < 3; ++i)
        b.read[std::size_t(i)] = readRow(u"Other"_s + QString::number(i));
    // A shorter table saved over the same path must leave rows 3 onward at their reset values when
    // loaded, not at the earlier file's Public3 to Public9.
    QVERIFY(saveAccessTable(b, path).ok());
    const AccessTable loaded = loadAccessTableForEditor(path).value;
    QCOMPARE(loaded.read[3], AccessTable().read[3]);
    QCOMPARE(loaded.read[2].Community_Name, u"Other2"_s);
    // An absent file yields a default table as its value.
    QCOMPARE(loadAccessTableForEditor(dir.filePath(u"absent.xml"_s)).value, AccessTable());
}

void TestAccessTable::saveStopsAtFirstEmptyCommunity()
{
    AccessTable t;
    t.read[0] = readRow(u"Public"_s);
    t.read[1] = readRow(u"Public"_s, u"N"_s); // disabled rows are written too
    // The community is blank after trimming, so rows 2 and 3 are not written even though row 3 has
    // a community; row 1 is written despite Enable "N".
    t.read[2] = readRow(u"   "_s);            // blanks only: the table ends here
    t.read[3] = readRow(u"Public"_s);
    // The first write row has an empty community, so no write row is written at all, although row
    // 1 has one.
    t.write[0].Community_Name = u""_s;
    t.write[1].Community_Name = u"Private"_s;
    const SnmpTrapFile back = parseSnmpTrap(accessTableXml(t));
    QCOMPARE(back.value.read.size(), 2);
    // The parsed rows are raw attribute lists, looked up by attribute name.
    QCOMPARE(back.value.read.at(1).value(u"Enable"_s), u"N"_s);
    QCOMPARE(back.value.write.size(), 0);
}

void TestAccessTable::writtenShape()
{
    AccessTable t;
    t.read[0] = readRow(u"Public"_s);
    t.write[0].Community_Name = u"Private"_s;
    t.write[0].Mnemonic = u"a \"quoted\" <note> & more"_s;
    const QByteArray xml = accessTableXml(t);
    // Read rows carry 14 attributes and write rows 9, each in a fixed order. Quote, less-than,
    // greater-than and ampersand are escaped in attribute text, and a comment follows the root
    // element.
    const QByteArray expected =
        "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Community_Name=\"Public\" Type=\"Int\" On_Change=\"\" "
        "On_Command=\"\" On_Timer=\"\" Time=\"\" Position=\"\" Bit=\"\" NumBits=\"\" Description=\"public\" "
        "IP_Address=\"\" Conversion=\"\" Mnemonic=\"\"/></SNMP_Trap_Read><SNMP_Trap_Write><row Enable=\"Y\" "
        "Community_Name=\"Private\" Type=\"\" Position=\"\" Bit=\"\" NumBits=\"\" Description=\"\" "
        "Conversion=\"\" "
        "Mnemonic=\"a &quot;quoted&quot; &lt;note&gt; &amp; more\"/></SNMP_Trap_Write></SNMP_Trap>"
        "<!--SW_VERSION = 1.202-->";
    QCOMPARE(xml, expected);
    // An empty table still writes both table elements, self-closed.
    QCOMPARE(accessTableXml(AccessTable()),
             QByteArray("<SNMP_Trap><SNMP_Trap_Read/><SNMP_Trap_Write/></SNMP_Trap>"
                        "<!--SW_VERSION = 1.202-->"));
}

void TestAccessTable::roundTrip()
{
    AccessTable t;
    // Every field of every row gets a distinct value: a trailing blank in read fields and a
    // non-ASCII letter in write fields. The round trip therefore shows no trimming, no encoding
    // loss and no swapped fields, and with every community filled no row is cut.
    for (int i = 0; i < SnmpRows; ++i) {
        SNMPReadRow &r = t.read[std::size_t(i)];
        for (int f = 0; f < SNMPReadRow::FieldCount; ++f)
            r.field(f) = u"r%1f%2 "_s.arg(i).arg(f);
        SNMPWriteRow &w = t.write[std::size_t(i)];
        for (int f = 0; f < SNMPWriteRow::FieldCount; ++f)
            w.field(f) = u"w%1\u00e9%2"_s.arg(i).arg(f);
    }
    QCOMPARE(accessTableFrom(parseSnmpTrap(accessTableXml(t)).value), t);
}

void TestAccessTable::readingRules_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("readRows");
    QTest::addColumn<int>("writeRows");
    QByteArray many = "<SNMP_Trap><SNMP_Trap_Read>";
    // 300 rows, more than the 256 that the last case expects to be kept.
    for (int i = 0; i < 300; ++i)
        many += "<row Community_Name=\"c\"/>";
    many += "</SNMP_Trap_Read></SNMP_Trap>";
    // clang-format off
    QTest::addRow("indented, other row names") << QByteArray("<SNMP_Trap>\n  <SNMP_Trap_Read>\n    <row/>\n    <line/>\n  </SNMP_Trap_Read>\n</SNMP_Trap>") << 2 << 0;
    QTest::addRow("root of another name")      << QByteArray("<Other><SNMP_Trap_Write><row/></SNMP_Trap_Write></Other>") << 0 << 1;
    QTest::addRow("comment before the root")   << QByteArray("<!--x--><SNMP_Trap><SNMP_Trap_Read><row/></SNMP_Trap_Read></SNMP_Trap>") << 1 << 0;
    QTest::addRow("declaration and mark")      << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SNMP_Trap><SNMP_Trap_Read><row/></SNMP_Trap_Read></SNMP_Trap>") << 1 << 0;
    QTest::addRow("tables missing")            << QByteArray("<SNMP_Trap/>") << 0 << 0;
    QTest::addRow("surplus rows ignored")      << many << 256 << 0;
    // clang-format on
}

void TestAccessTable::readingRules()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, readRows);
    QFETCH(int, writeRows);
    const SnmpTrapFile file = parseSnmpTrap(xml);
    QVERIFY(file.ok());
    QCOMPARE(file.value.read.size(), readRows);
    QCOMPARE(file.value.write.size(), writeRows);
    accessTableFrom(file.value); // never writes outside the 256 rows
}

void TestAccessTable::malformedReported()
{
    const SnmpTrapFile file =
        parseSnmpTrap("<SNMP_Trap>\n<SNMP_Trap_Read>\n<row Enable=\"Y></SNMP_Trap_Read>");
    QVERIFY(!file.ok());
    QVERIFY2(file.error.contains(u"line"_s), qPrintable(file.error));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"SNMP_Trap.xml"_s);
    // A file that exists but is not XML must make loadAccessTableForEditor fail rather than return
    // a default table.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not xml");
    f.close();
    QVERIFY(!loadAccessTableForEditor(path).ok());
}

void TestAccessTable::columnValuesPerRow()
{
    // Equal neighbours, a change, a return, an empty value and a missing one, row after row.
    const SnmpTrapFile file = parseSnmpTrap("<SNMP_Trap><SNMP_Trap_Read>"
                                            "<row Community_Name=\"a\" Type=\"Int\"/>"
                                            "<row Community_Name=\"a\" Type=\"Int\"/>"
                                            "<row Community_Name=\"b\" Type=\"\"/>"
                                            "<row Type=\"Int\" Community_Name=\"a\"/>"
                                            "<row Community_Name=\"\u00e9\"/>"
                                            "</SNMP_Trap_Read></SNMP_Trap>");
    QVERIFY(file.ok());
    QCOMPARE(file.value.read.size(), 5);
    // attribute() yields nullopt for a missing attribute and an empty string for a present but
    // empty one. Attribute order within a row does not matter, and the non-ASCII value comes back
    // unchanged.
    const QList<std::optional<QString>> community{u"a"_s, u"a"_s, u"b"_s, u"a"_s, u"\u00e9"_s};
    const QList<std::optional<QString>> type{u"Int"_s, u"Int"_s, u""_s, u"Int"_s, std::nullopt};
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(file.value.read.at(k).attribute(u"Community_Name"_s), community.at(k));
        QCOMPARE(file.value.read.at(k).attribute(u"Type"_s), type.at(k));
    }
}

void TestAccessTable::cellChecks_data()
{
    // isTicked is true only for a single "Y" in either case. isIntType matches "Int" in any case
    // with no trimming; U+0131 dotless i also matches, since its uppercase is I, while an accented
    // i does not.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("intType");
    // clang-format off
    QTest::addRow("Y")                << u"Y"_s          << true  << false;
    QTest::addRow("y")                << u"y"_s          << true  << false;
    QTest::addRow("N")                << u"N"_s          << false << false;
    QTest::addRow("empty")            << QString()       << false << false;
    QTest::addRow("YY")               << u"YY"_s         << false << false;
    QTest::addRow("Int")              << u"Int"_s        << false << true;
    QTest::addRow("iNT")              << u"iNT"_s        << false << true;
    QTest::addRow("Int with a blank") << u"Int "_s       << false << false;
    QTest::addRow("Integer")          << u"Integer"_s    << false << false;
    QTest::addRow("dotless i")        << u"\u0131nt"_s   << false << true;
    QTest::addRow("accented")         << u"\u00ednt"_s   << false << false;
    // clang-format on
}

void TestAccessTable::cellChecks()
{
    QFETCH(QString, cell);
    QFETCH(bool, ticked);
    QFETCH(bool, intType);
    QCOMPARE(isTicked(cell), ticked);
    QCOMPARE(isIntType(cell), intType);
}

QTEST_APPLESS_MAIN(TestAccessTable)
#include "tst_accesstable.moc"
