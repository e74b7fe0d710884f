/*
 * Tests the CSV and TSV transfer of the SNMP access tables. It covers how export quotes fields,
 * how import refuses a file and which message names the failing line, and how import merges into
 * the current table. It also checks that export and import undo each other on random tables.
 * importCsv takes the file bytes, the page to fill and the current table. It returns a CsvImport
 * holding either the new table with any byte overlaps, or a failure that csvFailureMessage turns
 * into text from a loaded TextTable.
 */
#include "core/snmp/AccessCsv.h"
#include "core/text/TextTable.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tessaro;
using namespace Qt::StringLiterals;

class TestAccessCsv : public QObject
{
    Q_OBJECT
private slots:
    void quoting_data();
    void quoting();
    void refusals_data();
    void refusals();
    void overlapsWarnAndTheRestStays();
    void roundTripOnRandomTables();
    void tsv();
};

namespace {

// Loads the default language, so csvFailureMessage and overlapMessage produce the English texts
// the tests compare with.
TextTable englishTexts()
{
    TextTable t;
    t.Load_Default_Lang();
    return t;
}

// A valid write row: an Int of 16 bits at byte 2n, so goodWrite(1) takes bytes 2 and 3 and
// goodWrite(2) takes bytes 4 and 5; rows with different n share no byte and have different
// descriptions.
SNMPWriteRow goodWrite(int n)
{
    return {u"Y"_s,  u"Private"_s,      u"Int"_s,  QString::number(n * 2), u"0"_s,
            u"16"_s, u"set%1"_s.arg(n), u"None"_s, u"m%1"_s.arg(n)};
}

// The header the write export produces, in its column order and with CR LF line ends; refusals
// builds its files from it too.
const QByteArray kWriteHeader =
    "Enable,Community_Name,Type,Position,Bit,NumBits,Description,Conversion,Mnemonic\r\n";

} // namespace

void TestAccessCsv::quoting_data()
{
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QByteArray>("field"); // as the CSV holds it
    // clang-format off
    QTest::addRow("plain")               << u"tank level"_s            << QByteArray("tank level");
    // A field is quoted when it holds a comma, a quote or a line end; quotes inside are doubled.
    QTest::addRow("comma")               << u"level, top"_s            << QByteArray("\"level, top\"");
    QTest::addRow("quotes")              << u"the \"main\" tank"_s     << QByteArray("\"the \"\"main\"\" tank\"");
    QTest::addRow("line end")            << u"first\nsecond"_s         << QByteArray("\"first\nsecond\"");
    QTest::addRow("CR LF inside")        << u"a\r\nb"_s                << QByteArray("\"a\r\nb\"");
    // Surrounding blanks alone cause no quoting and are kept on import.
    QTest::addRow("blanks kept")         << u"  padded  "_s            << QByteArray("  padded  ");
    // Non-ASCII text is written as UTF-8 bytes, unquoted.
    QTest::addRow("non-ASCII")           << u"Füllstand °C – Ω"_s      << QByteArray("F\xC3\xBCllstand \xC2\xB0" "C \xE2\x80\x93 \xCE\xA9");
    QTest::addRow("empty")               << QString()                  << QByteArray();
    // clang-format on
}

void TestAccessCsv::quoting()
{
    QFETCH(QString, mnemonic);
    QFETCH(QByteArray, field);
    AccessTable t;
    // A second row follows the edited one, so the test also sees where a quoted field with a line
    // end stops and the next record starts.
    t.write[0] = goodWrite(1);
    t.write[0].Mnemonic = mnemonic;
    t.write[1] = goodWrite(2);
    const QByteArray csv = exportCsv(t, AccessPage::Write);
    QCOMPARE(csv, kWriteHeader + "Y,Private,Int,2,0,16,set1,None," + field +
                      "\r\nY,Private,Int,4,0,16,set2,None,m2\r\n");
    // Imported into an empty table, the result must equal the exported table in every row, not
    // only in the mnemonic.
    const CsvImport back = importCsv(csv, AccessPage::Write, AccessTable());
    QVERIFY(back.ok());
    QCOMPARE(back.table.write[0].Mnemonic, mnemonic);
    QVERIFY(back.table == t);
}

void TestAccessCsv::refusals_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message");
    const QByteArray row1 = "Y,Private,Int,0,0,16,seta,None,\"two\nlines\"\r\n"; // lines 2 and 3
    // clang-format off
    QTest::addRow("empty file")           << QByteArray()                                       << u"CSV line 1: the file has no header line"_s;
    QTest::addRow("unknown column")       << QByteArray("Enable,Colour\r\n")                    << u"CSV line 1: the header line names a column that the table does not have, or names one twice: Colour"_s;
    QTest::addRow("column twice")         << QByteArray("Type,Type\r\n")                        << u"CSV line 1: the header line names a column that the table does not have, or names one twice: Type"_s;
    QTest::addRow("quote not closed")     << kWriteHeader + row1 + "Y,\"Private,Int\r\n"        << u"CSV line 4: the file is not valid CSV (a quoted field is not closed)"_s;
    QTest::addRow("too many fields")      << kWriteHeader + row1 + "Y,P,Int,0,0,8,b,None,m,x\r\n" << u"CSV line 4: the row has more fields than the header line"_s;
    QTest::addRow("rule of the editor")   << kWriteHeader + row1 + "Y,Private,Int,4,0,99,setb,None,m\r\n" << u"CSV line 4: Error row 2!! [SNMP Write] Num Bits/Bytes must be between 1 and 64 bits"_s;
    // For a String the size counts bytes: 8 bytes from 1020 reach byte 1027, past 1023.
    QTest::addRow("past byte 1023")       << kWriteHeader + row1 + "Y,Private,String,1020,0,8,setb,None,m\r\n" << u"CSV line 4: Error row 2!! [SNMP Write] The object runs past byte 1023 of the array (see Position, Start Bit and Num Bits/Bytes)"_s;
    QTest::addRow("after an empty community") << kWriteHeader + "N,,Int,0,0,8,a,None,\r\n" + row1 << u"CSV line 3: the row follows a row without a Community Name and would be dropped on save"_s;
    QTest::addRow("a control character")  << kWriteHeader + row1 + "Y,Private,Int,4,0,8,b,None,\x01\r\n" << u"CSV line 4: a field holds a character that SNMP_Trap.xml cannot hold"_s;
    // Duplicate descriptions are found across the whole table, so the message carries no line
    // number.
    QTest::addRow("duplicates: no line")  << kWriteHeader + row1 + "Y,Private,Int,4,0,8,seta,None,\r\n" << u"Error!! The Descriptions must be all differents"_s;
    // clang-format on
    QByteArray many = kWriteHeader;
    for (int i = 0; i < 257; ++i)
        many +=
            "Y,Private,Int," + QByteArray::number(i * 2) + ",0,8,s" + QByteArray::number(i) + ",None,\r\n";
    QTest::addRow("257 rows") << many << u"CSV line 258: the table holds at most 256 rows"_s;
}

void TestAccessCsv::refusals()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    AccessTable current;
    // The current table holds a valid row, so each refusal comes from the file and not from what
    // was already there.
    current.write[0] = goodWrite(7);
    const CsvImport result = importCsv(csv, AccessPage::Write, current);
    QVERIFY(!result.ok());
    // failure is dereferenced only after ok() was seen false.
    QCOMPARE(csvFailureMessage(englishTexts(), *result.failure), message);
}

void TestAccessCsv::overlapsWarnAndTheRestStays()
{
    AccessTable current;
    current.read[0].Community_Name = u"Public"_s;
    // Row 5 lies beyond the two rows the CSV brings, so it must come back reset rather than keep
    // this value.
    current.write[5] = goodWrite(9); // rows after the CSV's are reset
    // Columns in any order, missing ones take the file's load defaults.
    const QByteArray csv = "Description,NumBits,Type,Position,Bit,Community_Name\n"
                           "seta,16,Int,10,0,Private\n\n"
                           "setb,8,Int,11,0,Private\n";
    const CsvImport result = importCsv(csv, AccessPage::Write, current);
    QVERIFY(result.ok());
    // seta covers bytes 10 and 11 (16 bits from 10) and setb covers byte 11, so rows 1 and 2
    // overlap on byte 11; the import still succeeds and reports it.
    QCOMPARE(result.overlaps, (QList<SpanOverlap>{{1, 2, 11}}));
    QCOMPARE(result.table.write[1].Enable, u"Y"_s);
    QCOMPARE(result.table.write[1].Conversion, u"None"_s);
    QCOMPARE(result.table.write[5], AccessTable().write[5]);
    QCOMPARE(result.table.read[0].Community_Name, u"Public"_s); // the other page as it was
    QCOMPARE(overlapMessage(englishTexts(), AccessPage::Write, result.overlaps.first()),
             u"Rows 1 and 2 of the write table share bits of byte 11."_s);
}

void TestAccessCsv::roundTripOnRandomTables()
{
    // A fixed seed makes every run build the same 40 tables, so a failure repeats.
    QRandomGenerator random(2316);
    // The alphabet holds the CSV separator, quotes, both line-end characters, a tab and non-ASCII
    // letters, which are the characters quoting must handle.
    const QString alphabet = u"aZ9 ,;\"'\n\r\tüß€-"_s;
    auto text = [&](int max) {
        QString s;
        // bounded(max + 1) gives a length from 0 to max, so empty fields occur too.
        for (int n = int(random.bounded(max + 1)); n > 0; --n)
            s += alphabet.at(random.bounded(int(alphabet.size())));
        return s;
    };
    for (int round = 0; round < 40; ++round) {
        AccessTable t;
        // Anywhere from 0 to SnmpRows rows, so both an empty table and a full one can occur.
        const int rows = int(random.bounded(SnmpRows + 1));
        for (int i = 0; i < rows; ++i) {
            SNMPReadRow &r = t.read[std::size_t(i)];
            for (int f = 0; f < SNMPReadRow::FieldCount; ++f)
                r.field(f) = text(12);
            r.Enable = u"N"_s; // disabled rows are not checked: any value survives
            // The c prefix keeps every community non-empty, since a row that follows one with an
            // empty community is refused.
            r.Community_Name = u"c"_s + text(8);
        }
        const QByteArray csv = exportCsv(t, AccessPage::Read);
        const CsvImport back = importCsv(csv, AccessPage::Read, AccessTable());
        QVERIFY2(back.ok(), qPrintable(csvFailureMessage(englishTexts(), *back.failure)));
        // Tables are compared through their XML form, and then the second export must repeat the
        // first byte for byte.
        QCOMPARE(accessTableXml(back.table), accessTableXml(t));
        QCOMPARE(exportCsv(back.table, AccessPage::Read), csv);
    }
}

void TestAccessCsv::tsv()
{
    const QList<QStringList> cells{{u"Y"_s, u"a\tb"_s, u""_s}, {u"N"_s, u"say \"hi\""_s, u"x"_s}};
    const QString text = toTsv(cells);
    // Fields holding a tab or a quote are quoted, with quotes doubled; every row, the last
    // included, ends with LF.
    QCOMPARE(text, u"Y\t\"a\tb\"\t\nN\t\"say \"\"hi\"\"\"\tx\n"_s);
    QCOMPARE(parseTsv(text), cells);
    // As spreadsheets put it on the clipboard: CR LF, no quotes, a last line end or none.
    QCOMPARE(parseTsv(u"1\t2\r\n3\t4"_s), (QList<QStringList>{{u"1"_s, u"2"_s}, {u"3"_s, u"4"_s}}));
}

QTEST_APPLESS_MAIN(TestAccessCsv)
#include "tst_accesscsv.moc"
