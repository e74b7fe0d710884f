/*
 * Checks the row-editing helpers of a text grid whose row 0 is a header and whose column 0 holds
 * row numbers. The helpers cover deleting and inserting rows, copying and pasting a whole row
 * through a string-list clipboard, and the check that decides whether a paste may go ahead. The
 * file also covers the character rule for names, parsing dotted IPv4 text into four octets with a
 * failure flag, and where the Enter key moves the cursor. Each case starts from the same sample
 * grid, and its data cells are read back as one string for comparison.
 */
#include "core/snmp/TextGrid.h"

#include <QTest>

using namespace tessaro;
using namespace Qt::StringLiterals;

class TestTextGrid : public QObject
{
    Q_OBJECT
private slots:
    void deleteAndInsert_data();
    void deleteAndInsert();
    void paste_data();
    void paste();
    void copyKeepsHiddenColumns();
    void nameChars_data();
    void nameChars();
    void strToIp_data();
    void strToIp();
    void enterNext_data();
    void enterNext();
};

namespace {

// Four rows (header and rows 1..3), columns: N, a check box, a text, a hidden list, a text.
TextGrid sample()
{
    using E = CellEditor;
    // Each column has a header, an editor kind and, for Conv, a third value marking it hidden.
    // Column 0 holds the row numbers.
    TextGrid g(4, {{u"N"_s, E::None},
                   {u"On"_s, E::CheckBox},
                   {u"Name"_s, E::Text},
                   {u"Conv"_s, E::List, true},
                   {u"Note"_s, E::Text}});
    for (int r = 1; r <= 3; ++r) {
        // Column 0 gets the row number, and setRowCells fills columns 1 to 4 in order, so row 2
        // reads 2:Y,n2,h2,t2.
        g.setCell(0, r, QString::number(r));
        g.setRowCells(r, {u"Y"_s, u"n%1"_s.arg(r), u"h%1"_s.arg(r), u"t%1"_s.arg(r)});
    }
    return g;
}

QString rows(const TextGrid &g)
{
    // Renders each data row as number:cells, with cells joined by commas and rows joined by |, so
    // row 1 of the sample gives 1:Y,n1,h1,t1. The header row is left out.
    QStringList out;
    for (int r = 1; r < g.rowCount(); ++r)
        out << g.cell(0, r) + u':' + g.rowCells(r).join(u',');
    return out.join(u'|');
}

} // namespace

void TestTextGrid::deleteAndInsert_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("after");
    // clang-format off
    QTest::addRow("delete first")  << false << 1 << u"1:Y,n2,h2,t2|2:Y,n3,h3,t3|3:,,,"_s;
    QTest::addRow("delete last")   << false << 3 << u"1:Y,n1,h1,t1|2:Y,n2,h2,t2|3:,,,"_s;
    // Inserting blanks the given row and shifts the rest down, so the last row's content is lost;
    // inserting at row 3 only blanks it. Inserting at the header row 0 changes nothing.
    QTest::addRow("insert first")  << true  << 1 << u"1:,,,|2:Y,n1,h1,t1|3:Y,n2,h2,t2"_s;
    QTest::addRow("insert last")   << true  << 3 << u"1:Y,n1,h1,t1|2:Y,n2,h2,t2|3:,,,"_s;
    QTest::addRow("header ignored")<< true  << 0 << u"1:Y,n1,h1,t1|2:Y,n2,h2,t2|3:Y,n3,h3,t3"_s;
    // clang-format on
}

void TestTextGrid::deleteAndInsert()
{
    QFETCH(bool, insert);
    QFETCH(int, row);
    QFETCH(QString, after);
    TextGrid g = sample();
    insert ? Ins_Row(row, g) : Del_Row(row, g);
    QCOMPARE(rows(g), after);
    QCOMPARE(g.cell(2, 0), u"Name"_s); // the header stays
}

void TestTextGrid::paste_data()
{
    QTest::addColumn<bool>("copiedHere");
    QTest::addColumn<QStringList>("clipboard");
    QTest::addColumn<QStringList>("target"); // cells of row 2 before the paste
    QTest::addColumn<int>("check");
    // The clipboard holds one value for each of the four data columns, the hidden Conv column
    // included.
    const QStringList clip{u"N"_s, u"x"_s, u"hx"_s, u"tx"_s};
    // clang-format off
    QTest::addRow("copied in the other grid") << false << clip << QStringList{} << int(PasteCheck::NoCopy);
    QTest::addRow("clipboard too narrow")     << true  << QStringList{u"a"_s, u"b"_s} << QStringList{} << int(PasteCheck::WrongWidth);
    // A row counts as in use when any text column, the hidden one included, holds non-blank text.
    // Blanks alone or a ticked box alone leave it free, and an all-empty clipboard does not change
    // the verdict.
    QTest::addRow("row in use")               << true  << clip << QStringList{u"N"_s, u"n2"_s, {}, {}} << int(PasteCheck::RowInUse);
    QTest::addRow("used only in hidden col")  << true  << clip << QStringList{{}, {}, u"h"_s, {}} << int(PasteCheck::RowInUse);
    QTest::addRow("blanks only: free")        << true  << clip << QStringList{{}, u"  "_s, {}, {}} << int(PasteCheck::Free);
    QTest::addRow("only ticked boxes: free")  << true  << clip << QStringList{u"Y"_s, {}, {}, {}} << int(PasteCheck::Free);
    QTest::addRow("empty copy onto used row") << true  << QStringList(4) << QStringList{u"Y"_s, u"n"_s, u"h"_s, u"t"_s} << int(PasteCheck::RowInUse);
    // clang-format on
}

void TestTextGrid::paste()
{
    QFETCH(bool, copiedHere);
    QFETCH(QStringList, clipboard);
    QFETCH(QStringList, target);
    QFETCH(int, check);
    TextGrid g = sample();
    g.setRowCells(2, target);
    QCOMPARE(int(rowPasteCheck(g, 2, copiedHere, clipboard)), check);
    // For RowInUse and Free, the paste is carried out here. The row's cells are replaced by the
    // clipboard in full, while its number in column 0 stays 2.
    if (check == int(PasteCheck::RowInUse) || check == int(PasteCheck::Free)) {
        Paste_Row(g, 2, clipboard);
        QCOMPARE(g.rowCells(2), clipboard);
        QCOMPARE(g.cell(0, 2), u"2"_s);
    }
}

void TestTextGrid::copyKeepsHiddenColumns()
{
    TextGrid g = sample();
    QStringList clipboard{u"old"_s};
    // Copy_Row replaces the clipboard's old content with the row's four cells, hidden h3 included.
    Copy_Row(g, 3, clipboard);
    QCOMPARE(clipboard, (QStringList{u"Y"_s, u"n3"_s, u"h3"_s, u"t3"_s}));
    Paste_Row(g, 1, clipboard);
    // Pasting does not empty the clipboard, so the second paste writes the same row again.
    Paste_Row(g, 2, clipboard); // the clipboard keeps its content
    QCOMPARE(rows(g), u"1:Y,n3,h3,t3|2:Y,n3,h3,t3|3:Y,n3,h3,t3"_s);
}

void TestTextGrid::nameChars_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("firstLower");
    QTest::addColumn<bool>("refused");
    // clang-format off
    QTest::addRow("empty")                  << QString()          << true  << false;
    QTest::addRow("lower first")            << u"temp1A"_s        << true  << false;
    QTest::addRow("upper first, rule on")   << u"Temp1"_s         << true  << true;
    QTest::addRow("upper first, rule off")  << u"Temp1"_s         << false << false;
    QTest::addRow("digit first, rule on")   << u"1temp"_s         << true  << true;
    QTest::addRow("digit first, rule off")  << u"1temp"_s         << false << false;
    QTest::addRow("underscore")             << u"a_b"_s           << false << true;
    QTest::addRow("blank")                  << u"a b"_s           << true  << true;
    QTest::addRow("leading blank")          << u" Public"_s       << false << true;
    QTest::addRow("accented letter")        << u"caf\u00e9"_s     << false << true;
    // clang-format on
}

void TestTextGrid::nameChars()
{
    QFETCH(QString, text);
    QFETCH(bool, firstLower);
    QFETCH(bool, refused);
    QCOMPARE(nameCharsRefused(text, firstLower), refused);
}

void TestTextGrid::strToIp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("octets");
    QTest::addColumn<bool>("failed");
    // clang-format off
    QTest::addRow("valid")          << u"192.168.1.125"_s   << u"192.168.1.125"_s << false;
    QTest::addRow("part above 255") << u"192.168.1.256"_s   << u"192.168.1.0"_s   << true;
    QTest::addRow("empty")          << QString()            << u"0.0.0.0"_s       << true;
    // A three-part address fails and is read as 10.20.0.30. Five parts keep the first three, set
    // the fourth octet to 0, and fail.
    QTest::addRow("three parts")    << u"10.20.30"_s        << u"10.20.0.30"_s    << true;
    QTest::addRow("five parts")     << u"1.2.3.4.5"_s       << u"1.2.3.0"_s       << true;
    QTest::addRow("letters")        << u"a.b.c.d"_s         << u"0.0.0.0"_s       << true;
    QTest::addRow("negative part")  << u"1.-2.3.4"_s        << u"1.0.3.4"_s       << true;
    QTest::addRow("zeros")          << u"0.0.0.0"_s         << u"0.0.0.0"_s       << false;
    QTest::addRow("leading zeros")  << u"01.002.3.4"_s      << u"1.2.3.4"_s       << false;
    // Leading zeros, a plus or minus sign on a value in range, and blanks or tabs around a part
    // are accepted. A blank inside a part, a no-break space and non-ASCII digits are not.
    QTest::addRow("signs")          << u"+1.2.-0.4"_s       << u"1.2.0.4"_s       << false;
    QTest::addRow("blanks around")  << u" 1. 2 .3.4\t"_s    << u"1.2.3.4"_s       << false;
    QTest::addRow("blank inside")   << u"1.2.3.4 5"_s       << u"1.2.3.0"_s       << true;
    QTest::addRow("no-break space") << u"1.2.3.\u00a04"_s   << u"1.2.3.0"_s       << true;
    QTest::addRow("empty part")     << u"1..3.4"_s          << u"1.0.3.4"_s       << true;
    QTest::addRow("trailing dot")   << u"1.2.3.4."_s        << u"1.2.3.0"_s       << true;
    // 4294967297 is 2^32 + 1. A 32-bit wrap would give 1, but the part is refused and set to 0.
    QTest::addRow("past int range") << u"1.2.3.4294967297"_s << u"1.2.3.0"_s      << true;
    QTest::addRow("other digits")   << u"\u0661.2.3.4"_s    << u"0.2.3.4"_s       << true;
    // clang-format on
}

void TestTextGrid::strToIp()
{
    QFETCH(QString, text);
    QFETCH(QString, octets);
    QFETCH(bool, failed);
    const IpOctets ip = Str_To_IP(text);
    // Formats the octets as dotted text, so one comparison covers all four.
    QCOMPARE(u"%1.%2.%3.%4"_s.arg(ip.octets[0]).arg(ip.octets[1]).arg(ip.octets[2]).arg(ip.octets[3]),
             octets);
    QCOMPARE(ip.failed, failed);
}

void TestTextGrid::enterNext_data()
{
    // The sample's columns: N, On, Name, Conv (hidden), Note; rows 1..3.
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("toCol"); // 0: nothing moves
    QTest::addColumn<int>("toRow");
    // clang-format off
    QTest::addRow("next column")               << 1 << 1 << 2 << 1;
    QTest::addRow("over the hidden column")    << 2 << 2 << 4 << 2;
    QTest::addRow("last column, next row")     << 4 << 2 << 1 << 3;
    QTest::addRow("last cell wraps to row 1")  << 4 << 3 << 1 << 1;
    QTest::addRow("header row stays")          << 2 << 0 << 0 << 0;
    QTest::addRow("number column stays")       << 0 << 2 << 0 << 0;
    // clang-format on
}

void TestTextGrid::enterNext()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, toCol);
    QFETCH(int, toRow);
    const std::optional<GridCell> next = nextEnterCell(sample(), col, row);
    // A toCol of 0 stands for no next cell, so it must match an empty optional.
    QCOMPARE(next.has_value(), toCol != 0);
    if (next)
        QCOMPARE(*next, (GridCell{toCol, toRow}));
}

QTEST_APPLESS_MAIN(TestTextGrid)
#include "tst_textgrid.moc"
