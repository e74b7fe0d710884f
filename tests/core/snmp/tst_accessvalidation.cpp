/*
 * Tests checkAccessTable, which gives the first failing row and text number, or nothing when the
 * table passes. It also covers accessFailureMessage, which renders a failure from the default
 * language table, and the grid helpers that move a table into and out of the editor's read and
 * write grids. Each rules case starts from base(), applies one Edit and expects a row and text
 * number; row 0 marks failures across tables, such as duplicate descriptions. Several cases fix
 * the order of checks: read rows before write rows, duplicates before reserved names, and reserved
 * names before array bounds.
 */
#include "core/snmp/AccessGrid.h"
#include "core/snmp/AccessValidation.h"
#include "core/text/TextTable.h"

#include <QTest>
#include <functional>

using namespace tessaro;
using namespace Qt::StringLiterals;

using Edit = std::function<void(AccessTable &)>;

class TestAccessValidation : public QObject
{
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void message();
    void rowNumbering();
    void gridsCarryTheTable();
};

namespace {

SNMPReadRow goodRead(const QString &description)
{
    // A read row that passes every rule: a 16-bit Int at byte 0, bit 0, with the timer off and a
    // four-part IP address.
    SNMPReadRow r;
    r.Enable = u"Y"_s;
    r.Community_Name = u"Public"_s;
    r.Type = u"Int"_s;
    r.On_Change = r.On_Command = r.On_Timer = u"N"_s;
    r.Position = u"0"_s;
    r.Bit = u"0"_s;
    r.NumBits = u"16"_s;
    r.Description = description;
    r.IP_Address = u"192.168.1.125"_s;
    r.Conversion = u"None"_s;
    return r;
}

SNMPWriteRow goodWrite(const QString &description)
{
    // A write row that passes: a 16-byte String at byte 4, which covers bytes 4 to 19; the write
    // cases show that 17 bytes fails.
    SNMPWriteRow w;
    w.Enable = u"Y"_s;
    w.Community_Name = u"Private"_s;
    w.Type = u"String"_s;
    w.Position = u"4"_s;
    w.Bit = u"0"_s;
    w.NumBits = u"16"_s;
    w.Description = description;
    return w;
}

// Read rows 1..2 and write row 1 pass; each case spoils one thing.
AccessTable base()
{
    AccessTable t;
    t.read[0] = goodRead(u"temp1"_s);
    t.read[1] = goodRead(u"temp2"_s);
    t.write[0] = goodWrite(u"setp1"_s);
    return t;
}

Edit r2(const std::function<void(SNMPReadRow &)> &f)
{
    // Edits read row index 1, which failures report as row 2 because rows are numbered from 1; w1
    // likewise edits write row 1.
    return [=](AccessTable &t) { f(t.read[1]); };
}

Edit w1(const std::function<void(SNMPWriteRow &)> &f)
{
    return [=](AccessTable &t) { f(t.write[0]); };
}

} // namespace

void TestAccessValidation::rules_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("row"); // -1: passes
    QTest::addColumn<int>("textNo");
    // clang-format off
    QTest::addRow("all good")                       << Edit([](AccessTable &) {}) << -1 << 0;
    // A read row whose Enable is "n" is skipped, so row 2 is checked next; a blank Type counts as
    // not selected (1061, per the message test).
    QTest::addRow("row 1 disabled, row 2 bad type") << Edit([](AccessTable &t) { t.read[0].Enable = u"n"_s; t.read[1].Type = u" "_s; }) << 2 << 1061;
    QTest::addRow("enable in lower case counts")    << r2([](SNMPReadRow &r) { r.Enable = u"y"_s; r.Type.clear(); }) << 2 << 1061;
    QTest::addRow("community leading blank")        << r2([](SNMPReadRow &r) { r.Community_Name = u" Public"_s; }) << 2 << 1076;
    // When On_Timer is ticked, Time must lie between 1 and 1000000000 inclusive; when it is not,
    // Time is not checked at all.
    QTest::addRow("timer on, time 0")               << r2([](SNMPReadRow &r) { r.On_Timer = u"y"_s; r.Time = u"0"_s; }) << 2 << 1062;
    QTest::addRow("timer on, time 1e9 + 1")         << r2([](SNMPReadRow &r) { r.On_Timer = u"Y"_s; r.Time = u"1000000001"_s; }) << 2 << 1062;
    QTest::addRow("timer on, time 1e9")             << r2([](SNMPReadRow &r) { r.On_Timer = u"Y"_s; r.Time = u"1000000000"_s; }) << -1 << 0;
    QTest::addRow("timer off, time rubbish")        << r2([](SNMPReadRow &r) { r.Time = u"soon"_s; }) << -1 << 0;
    QTest::addRow("position empty")                 << r2([](SNMPReadRow &r) { r.Position = u" "_s; }) << 2 << 1063;
    QTest::addRow("start bit empty")                << r2([](SNMPReadRow &r) { r.Bit.clear(); }) << 2 << 1064;
    // A String must start at bit 0, while an Int may start at any bit.
    QTest::addRow("string, start bit 3")            << r2([](SNMPReadRow &r) { r.Type = u"String"_s; r.Bit = u"3"_s; }) << 2 << 1065;
    QTest::addRow("int, start bit 3")               << r2([](SNMPReadRow &r) { r.Bit = u"3"_s; }) << -1 << 0;
    // Int sizes run from 1 to 64 bits; for a read String, 16 bytes passes while 64 and -1 fail.
    QTest::addRow("int, 64 bits")                   << r2([](SNMPReadRow &r) { r.NumBits = u"64"_s; }) << -1 << 0;
    QTest::addRow("int, 65 bits")                   << r2([](SNMPReadRow &r) { r.NumBits = u"65"_s; }) << 2 << 1066;
    QTest::addRow("int, 0 bits")                    << r2([](SNMPReadRow &r) { r.NumBits = u"0"_s; }) << 2 << 1066;
    QTest::addRow("string, 64 bytes")               << r2([](SNMPReadRow &r) { r.Type = u"String"_s; r.NumBits = u"64"_s; }) << 2 << 1067;
    QTest::addRow("string, 16 bytes")               << r2([](SNMPReadRow &r) { r.Type = u"String"_s; r.NumBits = u"16"_s; }) << -1 << 0;
    QTest::addRow("string, -1 bytes")               << r2([](SNMPReadRow &r) { r.Type = u"String"_s; r.NumBits = u"-1"_s; }) << 2 << 1067;
    // Type is matched regardless of case, so "iNt" is an Int and 40 bits passes.
    QTest::addRow("type iNt is Int")                << r2([](SNMPReadRow &r) { r.Type = u"iNt"_s; r.NumBits = u"40"_s; }) << -1 << 0;
    // "Temp2", "2temp" and, for writes, "set_p" are rejected as descriptions.
    QTest::addRow("description upper first")        << r2([](SNMPReadRow &r) { r.Description = u"Temp2"_s; }) << 2 << 1077;
    QTest::addRow("description digit first")        << r2([](SNMPReadRow &r) { r.Description = u"2temp"_s; }) << 2 << 1077;
    QTest::addRow("IP three parts")                 << r2([](SNMPReadRow &r) { r.IP_Address = u"1.2.3"_s; }) << 2 << 1068;
    QTest::addRow("IP empty")                       << r2([](SNMPReadRow &r) { r.IP_Address.clear(); }) << 2 << 1068;
    // Conversion is not checked by default; the message test shows that the second argument of
    // checkAccessTable turns that check on.
    QTest::addRow("conversion hidden: not tested")  << r2([](SNMPReadRow &r) { r.Conversion.clear(); }) << -1 << 0;
    // Rows after the first blank community are not checked, so "Bad!" passes.
    QTest::addRow("row after empty community")      << Edit([](AccessTable &t) { t.read[2].Community_Name = u" "_s; t.read[3] = goodRead(u"Bad!"_s); }) << -1 << 0;
    QTest::addRow("write community bad")            << w1([](SNMPWriteRow &w) { w.Community_Name = u"Pri vate"_s; }) << 1 << 1078;
    QTest::addRow("write type empty")               << w1([](SNMPWriteRow &w) { w.Type.clear(); }) << 1 << 1069;
    QTest::addRow("write position empty")           << w1([](SNMPWriteRow &w) { w.Position.clear(); }) << 1 << 1070;
    QTest::addRow("write bit empty")                << w1([](SNMPWriteRow &w) { w.Bit.clear(); }) << 1 << 1071;
    QTest::addRow("write string bit 1")             << w1([](SNMPWriteRow &w) { w.Bit = u"1"_s; }) << 1 << 1072;
    QTest::addRow("write int 65 bits")              << w1([](SNMPWriteRow &w) { w.Type = u"INT"_s; w.NumBits = u"65"_s; }) << 1 << 1073;
    QTest::addRow("write string 17 bytes")          << w1([](SNMPWriteRow &w) { w.NumBits = u"17"_s; }) << 1 << 1074;
    QTest::addRow("write description bad")          << w1([](SNMPWriteRow &w) { w.Description = u"set_p"_s; }) << 1 << 1079;
    QTest::addRow("read error before write error")  << Edit([](AccessTable &t) { t.read[1].Bit.clear(); t.write[0].Bit.clear(); }) << 2 << 1064;
    // Duplicate descriptions across the read and write tables are reported as row 0. Disabled rows
    // are left out, two empty descriptions count as equal, and the comparison is case-sensitive,
    // so "tEMP1" passes.
    QTest::addRow("same description read/write")    << w1([](SNMPWriteRow &w) { w.Description = u"temp1"_s; }) << 0 << 1080;
    QTest::addRow("same description, one disabled") << Edit([](AccessTable &t) { t.write[0].Description = u"temp1"_s; t.write[0].Enable = u"N"_s; }) << -1 << 0;
    QTest::addRow("two empty descriptions")         << Edit([](AccessTable &t) { t.read[0].Description.clear(); t.read[1].Description.clear(); }) << 0 << 1080;
    QTest::addRow("descriptions differ in case")    << r2([](SNMPReadRow &r) { r.Description = u"tEMP1"_s; }) << -1 << 0;
    // Names the MIB defines itself, after every other rule.
    QTest::addRow("read description data")          << r2([](SNMPReadRow &r) { r.Description = u"data"_s; }) << 2 << 2114;
    QTest::addRow("read description countin")       << r2([](SNMPReadRow &r) { r.Description = u"countin"_s; }) << 2 << 2114;
    QTest::addRow("read description trapval7")      << r2([](SNMPReadRow &r) { r.Description = u"trapval7"_s; }) << 2 << 2114;
    QTest::addRow("read description bufferinblk8")  << r2([](SNMPReadRow &r) { r.Description = u"bufferinblk8"_s; }) << 2 << 2114;
    QTest::addRow("read description the maker")     << r2([](SNMPReadRow &r) { r.Description = u"velmora"_s; }) << 2 << 2114;
    QTest::addRow("write bufferoutval1")            << w1([](SNMPWriteRow &w) { w.Description = u"bufferoutval1"_s; }) << 1 << 2115;
    QTest::addRow("write identity")                 << w1([](SNMPWriteRow &w) { w.Description = u"identity"_s; }) << 1 << 2115;
    // Each pair here is close to a case rejected above, yet none of them is reserved.
    QTest::addRow("names that only look alike")     << Edit([](AccessTable &t) { t.read[0].Description = u"bufferinblk9"_s; t.read[1].Description = u"trapvalx"_s; t.write[0].Description = u"dataa"_s; }) << -1 << 0;
    QTest::addRow("reserved but disabled")          << r2([](SNMPReadRow &r) { r.Description = u"traps"_s; r.Enable = u"N"_s; }) << -1 << 0;
    QTest::addRow("earlier rule first")             << Edit([](AccessTable &t) { t.read[0].Description = u"data"_s; t.write[0].Bit.clear(); }) << 1 << 1071;
    QTest::addRow("duplicates before reserved")     << Edit([](AccessTable &t) { t.read[0].Description = u"data"_s; t.write[0].Description = u"temp2"_s; }) << 0 << 1080;
    // An object must end within its 1024-byte array; checked after every other rule.
    QTest::addRow("int ends on the last bit")       << r2([](SNMPReadRow &r) { r.Position = u"1022"_s; }) << -1 << 0;
    QTest::addRow("int one bit past the array")     << r2([](SNMPReadRow &r) { r.Position = u"1022"_s; r.Bit = u"1"_s; }) << 2 << 2160;
    QTest::addRow("1 bit at byte 1023, bit 7")      << r2([](SNMPReadRow &r) { r.Position = u"1023"_s; r.Bit = u"7"_s; r.NumBits = u"1"_s; }) << -1 << 0;
    QTest::addRow("position 1024 from a file")      << r2([](SNMPReadRow &r) { r.Position = u"1024"_s; r.NumBits = u"1"_s; }) << 2 << 2160;
    // The largest int position must still fail; the end-bit sum must not wrap to a small value.
    QTest::addRow("position far past, no overflow") << r2([](SNMPReadRow &r) { r.Position = u"2147483647"_s; }) << 2 << 2160;
    // A 16-byte string at byte 1008 ends exactly at byte 1024; at 1009 it is one byte past.
    QTest::addRow("string of 16 bytes fits at 1008") << r2([](SNMPReadRow &r) { r.Type = u"String"_s; r.Position = u"1008"_s; }) << -1 << 0;
    QTest::addRow("string of 16 bytes at 1009")     << r2([](SNMPReadRow &r) { r.Type = u"String"_s; r.Position = u"1009"_s; }) << 2 << 2160;
    QTest::addRow("past the array but disabled")    << r2([](SNMPReadRow &r) { r.Position = u"1023"_s; r.Enable = u"N"_s; }) << -1 << 0;
    // A 16-byte write String at byte 1020 would end at byte 1036.
    QTest::addRow("write string past the array")    << w1([](SNMPWriteRow &w) { w.Position = u"1020"_s; }) << 1 << 2161;
    // The write row's reserved name is reported before the read row's bounds failure.
    QTest::addRow("reserved name before past")      << Edit([](AccessTable &t) { t.read[1].Position = u"1023"_s; t.write[0].Description = u"data"_s; }) << 1 << 2115;
    // clang-format on
}

void TestAccessValidation::rules()
{
    QFETCH(Edit, edit);
    QFETCH(int, row);
    QFETCH(int, textNo);
    AccessTable t = base();
    edit(t);
    const std::optional<AccessFailure> got = checkAccessTable(t);
    if (row < 0)
        QVERIFY2(!got, got ? qPrintable(u"row %1 #%2"_s.arg(got->row).arg(got->textNo)) : "");
    else
        QCOMPARE(got.value_or(AccessFailure{-1, -1}), (AccessFailure{row, textNo}));
}

void TestAccessValidation::message()
{
    TextTable texts;
    texts.Load_Default_Lang();
    QCOMPARE(accessFailureMessage(texts, {3, 1061}), u"Error row 3!! [SNMP Read] Type must be selected"_s);
    QCOMPARE(accessFailureMessage(texts, {0, 1080}), u"Error!! The Descriptions must be all differents"_s);
    AccessTable t;
    t.read[0] = goodRead(u"a1"_s);
    t.read[0].Conversion.clear();
    // With the second argument true, the empty Conversion on row 1 fails with 1085.
    QCOMPARE(checkAccessTable(t, true).value_or(AccessFailure{}), (AccessFailure{1, 1085}));
}

void TestAccessValidation::rowNumbering()
{
    TextTable texts;
    texts.Load_Default_Lang();
    TextGrid g = makeReadGrid(texts);
    AccessTable t;
    t.read[0].Enable = u"N"_s;
    t.read[2].Enable = u"n"_s;
    t.read[3].Enable.clear();
    putReadRows(g, t.read);
    Index_Row_Build(g);
    // Grid row r shows table row r-1, and row 0 holds the headers. Index_Row_Build numbers only
    // ticked rows, so rows with Enable "N", "n" or empty get a blank cell; with 3 of 256 unticked,
    // the last row reads 253.
    QCOMPARE(g.cell(0, 1), QString());
    QCOMPARE(g.cell(0, 2), u"1"_s);
    QCOMPARE(g.cell(0, 3), QString());
    QCOMPARE(g.cell(0, 4), QString());
    QCOMPARE(g.cell(0, 5), u"2"_s);
    QCOMPARE(g.cell(0, 256), u"253"_s);
    QCOMPARE(g.cell(0, 0), u"N"_s);
}

void TestAccessValidation::gridsCarryTheTable()
{
    TextTable texts;
    texts.Load_Default_Lang();
    TextGrid read = makeReadGrid(texts), write = makeWriteGrid(texts);
    // Each grid holds one numbering column plus the row's fields: 14 + 1 = 15 for reads and 9 + 1
    // = 10 for writes. The hidden columns hold Conversion.
    QCOMPARE(read.columnCount(), 15);
    QCOMPARE(write.columnCount(), 10);
    QVERIFY(read.column(13).hidden);
    QVERIFY(write.column(8).hidden);
    QCOMPARE(read.cell(14, 0), u"Mnemonic"_s);
    AccessTable t = base();
    // A Conversion value in a hidden column must still survive the round trip through the grids.
    t.read[5].Conversion = u"Float"_s; // hidden cells travel too
    putReadRows(read, t.read);
    putWriteRows(write, t.write);
    QCOMPARE(tableFromGrids(read, write), t);
}

QTEST_APPLESS_MAIN(TestAccessValidation)
#include "tst_accessvalidation.moc"
