/*
 * Tests AccessEditor, the grid editor over the two SNMP access pages. It covers which values a
 * cell accepts, the row numbering driven by Enable, loading a file or the reset table, and copying
 * and pasting single rows, several rows and blocks of cells. It also covers filling down, undo and
 * redo. Every test starts with load, with an empty path for the reset table, because the change
 * flag, the copy and the undo history are all measured from the loaded state. Grids are addressed
 * as cell(column, row), with rows counted from 1 and column 0 holding the row number; the same
 * column number means different fields on the read and write pages.
 */
#include "core/snmp/AccessEditor.h"
#include "core/text/TextTable.h"

#include <QTemporaryDir>
#include <QTest>

#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

class TestAccessEditor : public QObject
{
    Q_OBJECT
private slots:
    void whatACellMayHold_data();
    void whatACellMayHold();
    void enableRenumbers();
    void showingResets();
    void pastePermissionFollowsTheCopy();
    void severalRows_data();
    void severalRows();
    void undoRedo();
    void fillDown_data();
    void fillDown();
    void pasteCells_data();
    void pasteCells();
};

namespace {
// Loads the default language texts that the editor's messages are taken from.
TextTable englishTexts()
{
    TextTable t;
    t.Load_Default_Lang();
    return t;
}
} // namespace

void TestAccessEditor::whatACellMayHold_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("held");
    // clang-format off
    QTest::addRow("check box ticked")          << false << 4  << u"Y"_s                  << true  << u"Y"_s;
    QTest::addRow("check box other text")      << false << 4  << u"yes"_s                << false << u""_s;
    QTest::addRow("type from its list")        << false << 3  << u"String"_s             << true  << u"String"_s;
    // A value outside the list is refused, and the cell stays as empty as load left it.
    QTest::addRow("type not in the list")      << true  << 3  << u"Float"_s              << false << u""_s;
    // 1023 is the last valid position and 8 is not a valid start bit.
    QTest::addRow("last position")             << false << 8  << u"1023"_s               << true  << u"1023"_s;
    QTest::addRow("position past the array")   << true  << 4  << u"1024"_s               << false << u""_s;
    QTest::addRow("start bit 8")               << false << 9  << u"8"_s                  << false << u""_s;
    // Typed text over 15 characters is cut rather than refused in the community and description
    // columns; the mnemonic keeps all 300 characters.
    QTest::addRow("community typed, cut at 15") << false << 2 << u"abcdefghijklmnopq"_s  << true  << u"abcdefghijklmno"_s;
    QTest::addRow("description cut at 15")     << true  << 7  << u"abcdefghijklmnopq"_s  << true  << u"abcdefghijklmno"_s;
    QTest::addRow("mnemonic has no limit")     << true  << 9  << QString(300, u'm')       << true  << QString(300, u'm');
    // Column 0 holds the row number, so the edit is refused and the number 1 stays.
    QTest::addRow("row number is not edited")  << false << 0  << u"7"_s                  << false << u"1"_s;
    // clang-format on
}

void TestAccessEditor::whatACellMayHold()
{
    QFETCH(bool, write);
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, held);
    AccessEditor editor(englishTexts());
    // An empty path loads the reset table, the starting point of every case.
    QVERIFY(editor.load(QString()).ok());
    const AccessPage page = write ? AccessPage::Write : AccessPage::Read;
    QCOMPARE(editor.setCell(page, col, 1, typed), accepted);
    QCOMPARE(editor.grid(page).cell(col, 1), held);
}

void TestAccessEditor::enableRenumbers()
{
    AccessEditor editor(englishTexts());
    QVERIFY(editor.load(QString()).ok());
    const TextGrid &g = editor.grid(AccessPage::Read);
    QVERIFY(editor.setCell(AccessPage::Read, 1, 1, u"N"_s));
    // Numbers count enabled rows only: once row 1 is disabled it shows no number, row 2 shows 1
    // and row 256 shows 255.
    QCOMPARE(g.cell(0, 1) + u'|' + g.cell(0, 2) + u'|' + g.cell(0, 256), u"|1|255"_s);
    // A trigger check box changes no number; neither do the row operations.
    QVERIFY(editor.setCell(AccessPage::Read, 4, 2, u"N"_s));
    // After the insert, row 1 still has no number and row 2 still shows 1, as before.
    editor.insertRow(AccessPage::Read, 1);
    QCOMPARE(g.cell(0, 1) + u'|' + g.cell(0, 2), u"|1"_s);
    QCOMPARE(g.cell(1, 1), QString()); // an inserted row has an empty Enable
}

void TestAccessEditor::showingResets()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"SNMP_Trap.xml"_s);
    QVERIFY(writeFile(path, "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"N\" Community_Name=\"Public\"/>"
                            "</SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap>"));
    AccessEditor editor(englishTexts());
    QVERIFY(editor.load(path).ok());
    // The disabled row from the file shows its community but no number.
    QCOMPARE(editor.grid(AccessPage::Read).cell(2, 1), u"Public"_s);
    QCOMPARE(editor.grid(AccessPage::Read).cell(0, 1), QString());
    // The write page's position column offers 1024 choices, as many as the positions 0 to 1023.
    QCOMPARE(editor.choices(AccessPage::Write, 4).size(), 1024);
    // A file that is not XML: the parser's words, and the reset rows instead of the last showing's.
    QVERIFY(writeFile(path, "<SNMP_Trap><row"));
    QVERIFY(editor.load(path).error.contains(u"(line "_s));
    QCOMPARE(editor.grid(AccessPage::Read).cell(2, 1), QString());
    // Reset rows are enabled, which is why row 1 carries the number 1.
    QCOMPARE(editor.grid(AccessPage::Read).cell(1, 1), u"Y"_s);
    QCOMPARE(editor.grid(AccessPage::Read).cell(0, 1), u"1"_s);
}

void TestAccessEditor::pastePermissionFollowsTheCopy()
{
    AccessEditor editor(englishTexts());
    QVERIFY(editor.load(QString()).ok());
    QVERIFY(editor.setCell(AccessPage::Write, 2, 1, u"Private"_s));
    // A copied write row holds 9 values, as many as the write table has fields.
    const QStringList clipboard = editor.copyRow(AccessPage::Write, 1);
    QCOMPARE(clipboard.size(), 9);
    // A row copied from the write page cannot go to the read page.
    QCOMPARE(editor.checkPaste(AccessPage::Read, 3, clipboard), PasteCheck::NoCopy);
    QCOMPARE(editor.checkPaste(AccessPage::Write, 3, clipboard), PasteCheck::Free);
    // Row 1 holds the community just set, so it counts as in use, while row 3 is free.
    QCOMPARE(editor.checkPaste(AccessPage::Write, 1, clipboard), PasteCheck::RowInUse);
    // A refused paste changes nothing even when called.
    editor.pasteRow(AccessPage::Read, 3, clipboard);
    QCOMPARE(editor.grid(AccessPage::Read).cell(2, 3), QString());
    // Loading again forgets the copy, so the same clipboard now gives NoCopy even on the write
    // page.
    QVERIFY(editor.load(QString()).ok());
    QCOMPARE(editor.checkPaste(AccessPage::Write, 3, clipboard), PasteCheck::NoCopy);
}

namespace {
// Read rows 1..count with Community "c<row>" and Description "d<row>".
void fillRows(AccessEditor &editor, AccessPage page, int count)
{
    for (int r = 1; r <= count; ++r) {
        QVERIFY(editor.setCell(page, 2, r, u"c%1"_s.arg(r)));
        QVERIFY(editor.setCell(page, page == AccessPage::Read ? 11 : 7, r, u"d%1"_s.arg(r)));
    }
}

// Joins the community cells of rows 1 to count with commas, with empty rows as empty fields, so a
// whole grid state fits in one string.
QString communities(const AccessEditor &editor, AccessPage page, int count)
{
    QStringList out;
    for (int r = 1; r <= count; ++r)
        out << editor.grid(page).cell(2, r);
    return out.join(u',');
}
} // namespace

void TestAccessEditor::severalRows_data()
{
    QTest::addColumn<QList<int>>("copied");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("check");
    QTest::addColumn<int>("inUse");
    QTest::addColumn<QString>("after"); // communities of rows 1..8 after the paste
    // clang-format off
    QTest::addRow("one row onto a free row")    << QList<int>{2}       << 6   << int(PasteCheck::Free)     << 0 << u"c1,c2,c3,c4,,c2,,"_s;
    // Copied rows are pasted in ascending row order whatever order they were chosen in: {3, 1}
    // puts c1 on row 4 and c3 on row 5.
    QTest::addRow("two rows, one target used")  << QList<int>{3, 1}    << 4   << int(PasteCheck::RowInUse) << 1 << u"c1,c2,c3,c1,c3,,,"_s;
    QTest::addRow("three rows onto 3 used")     << QList<int>{1, 2, 3} << 2   << int(PasteCheck::RowInUse) << 3 << u"c1,c1,c2,c3,,,,"_s;
    // A row chosen twice is copied once: {4, 1, 4} fills only rows 7 and 8.
    QTest::addRow("rows in any order, once")    << QList<int>{4, 1, 4} << 7   << int(PasteCheck::Free)     << 0 << u"c1,c2,c3,c4,,,c1,c4"_s;
    QTest::addRow("ends on row 256")            << QList<int>{1, 2}    << 255 << int(PasteCheck::Free)     << 0 << u"c1,c2,c3,c4,,,,"_s;
    // Three rows from 255 would need row 257, so nothing is pasted.
    QTest::addRow("would run past row 256")     << QList<int>{1, 2, 3} << 255 << int(PasteCheck::PastEnd)  << 0 << u"c1,c2,c3,c4,,,,"_s;
    // clang-format on
}

void TestAccessEditor::severalRows()
{
    QFETCH(QList<int>, copied);
    QFETCH(int, target);
    QFETCH(int, check);
    QFETCH(int, inUse);
    QFETCH(QString, after);
    AccessEditor editor(englishTexts());
    QVERIFY(editor.load(QString()).ok());
    fillRows(editor, AccessPage::Read, 4);
    const QList<QStringList> clipboard = editor.copyRows(AccessPage::Read, copied);
    // The copy came from the read page, so the write page refuses it whatever the target.
    QCOMPARE(editor.checkPasteRows(AccessPage::Write, target, clipboard).check, PasteCheck::NoCopy);
    const AccessEditor::RowsPaste paste = editor.checkPasteRows(AccessPage::Read, target, clipboard);
    QCOMPARE(int(paste.check), check);
    QCOMPARE(paste.inUse, inUse);
    // pasteRows runs whatever the check said: RowInUse still overwrites the used rows, as row 4 in
    // the second case shows, while PastEnd changes nothing.
    editor.pasteRows(AccessPage::Read, target, clipboard);
    QCOMPARE(communities(editor, AccessPage::Read, 8), after);
    // Row 256 lies past the eight rows listed in after, so a paste that ends there is checked on
    // its own.
    if (target == 255 && paste.check == PasteCheck::Free)
        QCOMPARE(editor.grid(AccessPage::Read).cell(2, 256), u"c2"_s);
}

void TestAccessEditor::undoRedo()
{
    AccessEditor editor(englishTexts());
    QVERIFY(editor.load(QString()).ok());
    QVERIFY(!editor.canUndo());
    fillRows(editor, AccessPage::Write, 5);
    QVERIFY(editor.changed());
    // Deleting rows 4 and 2 moves the rows below up and leaves empty rows at the end.
    editor.deleteRows(AccessPage::Write, {4, 2});
    QCOMPARE(communities(editor, AccessPage::Write, 5), u"c1,c3,c5,,"_s);
    QVERIFY(editor.setCell(AccessPage::Write, 1, 1, u"N"_s)); // Enable: renumbers
    // Disabling row 1 gives row 2 the number 1.
    QCOMPARE(editor.grid(AccessPage::Write).cell(0, 2), u"1"_s);
    editor.insertRow(AccessPage::Write, 1);
    QCOMPARE(communities(editor, AccessPage::Write, 5), u",c1,c3,c5,"_s);

    QVERIFY(editor.undo()); // the insert
    QCOMPARE(communities(editor, AccessPage::Write, 5), u"c1,c3,c5,,"_s);
    QVERIFY(editor.undo()); // the Enable tick, numbering follows
    QCOMPARE(editor.grid(AccessPage::Write).cell(0, 1), u"1"_s);
    QCOMPARE(editor.grid(AccessPage::Write).cell(0, 2), u"2"_s);
    QVERIFY(editor.undo()); // both deleted rows at once
    QCOMPARE(communities(editor, AccessPage::Write, 5), u"c1,c2,c3,c4,c5"_s);
    QVERIFY(editor.redo());
    QCOMPARE(communities(editor, AccessPage::Write, 5), u"c1,c3,c5,,"_s);
    // Undoes the redone deletion again, so the next edit starts from the five filled rows.
    QVERIFY(editor.undo());
    // A new edit drops what could be redone.
    QVERIFY(editor.setCell(AccessPage::Write, 9, 1, u"m"_s));
    QVERIFY(!editor.canRedo());
    QVERIFY(editor.undo());
    // A refused cell and a rejected insert are no steps.
    QVERIFY(!editor.setCell(AccessPage::Write, 3, 1, u"Float"_s));
    // Undoes every remaining step, the ten edits of fillRows, until undo reports that nothing is
    // left.
    while (editor.undo()) {
    }
    QVERIFY(!editor.changed()); // back to the showing: Cancel asks nothing
    // The first step that can be redone is the first edit of fillRows, the community of row 1.
    QVERIFY(editor.redo());
    QCOMPARE(communities(editor, AccessPage::Write, 1), u"c1"_s);
    // Loading clears the history in both directions.
    QVERIFY(editor.load(QString()).ok());
    QVERIFY(!editor.canUndo() && !editor.canRedo());
}

void TestAccessEditor::fillDown_data()
{
    // Read grid: Type 3, Position 8, Start Bit 9, Num Bits/Bytes 10.
    QTest::addColumn<QList<int>>("cols");
    QTest::addColumn<QString>("firstRow"); // "Type Position Bit Size" of row 1
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<QString>("positions"); // of rows 1..lastRow after the fill, or the failure "#text@row"
    // clang-format off
    QTest::addRow("ints of 16 bits")              << QList<int>{3, 8, 9, 10} << u"Int 4 0 16"_s    << 4 << u"4,6,8,10"_s;
    // 3 bits from bit 0 fit in one byte, and the next object starts on the next byte rather than
    // sharing it.
    QTest::addRow("ints of 3 bits: one per byte") << QList<int>{3, 8, 9, 10} << u"Int 0 0 3"_s     << 3 << u"0,1,2"_s;
    // 4 bits from bit 5 reach bit 8, which lies in the second byte, so each object takes 2 bytes.
    QTest::addRow("start bit 5, 4 bits")          << QList<int>{3, 8, 9, 10} << u"Int 0 5 4"_s     << 3 << u"0,2,4"_s;
    // For a String the size counts bytes, so each object takes 16.
    QTest::addRow("strings of 16 bytes")          << QList<int>{3, 8, 9, 10} << u"String 0 0 16"_s << 3 << u"0,16,32"_s;
    // Filling the Position column alone fails at row 2, and nothing is filled.
    QTest::addRow("position alone keeps sizes")   << QList<int>{8}           << u"Int 10 0 8"_s    << 3 << u"#2169@2"_s;
    // Strings of 16 bytes from 992 end at 1007 and 1023, so a third object would start at 1024 and
    // the fill fails at row 3.
    QTest::addRow("last object ends the array")   << QList<int>{3, 8, 9, 10} << u"String 992 0 16"_s << 3 << u"#2170@3"_s;
    // Without column 8 in the list, positions are not filled, and only row 1 keeps its 7.
    QTest::addRow("other columns copy the first") << QList<int>{3, 9, 10}    << u"Int 7 0 8"_s     << 3 << u"7,,"_s;
    // clang-format on
}

void TestAccessEditor::fillDown()
{
    QFETCH(QList<int>, cols);
    QFETCH(QString, firstRow);
    QFETCH(int, lastRow);
    QFETCH(QString, positions);
    AccessEditor editor(englishTexts());
    QVERIFY(editor.load(QString()).ok());
    const QStringList p = firstRow.split(u' ');
    QVERIFY(editor.setCell(AccessPage::Read, 3, 1, p.at(0)));
    QVERIFY(editor.setCell(AccessPage::Read, 8, 1, p.at(1)));
    QVERIFY(editor.setCell(AccessPage::Read, 9, 1, p.at(2)));
    QVERIFY(editor.setCell(AccessPage::Read, 10, 1, p.at(3)));
    const AccessTable before = editor.table();
    // Rows after the first take the listed columns from row 1; an empty optional means success.
    const auto failure = editor.fillDown(AccessPage::Read, cols, 1, lastRow);
    if (positions.startsWith(u'#')) {
        QVERIFY(failure);
        QCOMPARE(u"#%1@%2"_s.arg(failure->textNo).arg(failure->row), positions);
        QVERIFY(editor.table() == before); // nothing filled
        return;
    }
    QVERIFY(!failure);
    QStringList got;
    for (int r = 1; r <= lastRow; ++r)
        got << editor.grid(AccessPage::Read).cell(8, r);
    QCOMPARE(got.join(u','), positions);
    // The size column is copied unchanged down to the last row.
    QCOMPARE(editor.grid(AccessPage::Read).cell(10, lastRow), p.at(3));
    QVERIFY(editor.undo()); // one step
    QVERIFY(editor.table() == before);
}

void TestAccessEditor::pasteCells_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("tsv");     // rows by '|', cells by ';'
    QTest::addColumn<QString>("refused"); // "row,col,value" or empty
    // clang-format off
    QTest::addRow("two rows over four columns")   << 1  << u"Y;Public;Int;N|N;Private;String;Y"_s << u""_s;
    // A refusal names the grid row and column of the bad value: Integer lands on row 2, column 3.
    QTest::addRow("type not in the list")         << 2  << u"Public;Integer"_s                   << u"2,3,Integer"_s;
    // The second line lands on row 3, where 1024 is past the last position.
    QTest::addRow("position past the array")      << 8  << u"1023|1024"_s                        << u"3,8,1024"_s;
    QTest::addRow("check box holds Y or N")       << 4  << u"Y;x"_s                              << u"2,5,x"_s;
    // A 16-character description is refused when pasted, although typing cuts it to 15.
    QTest::addRow("description too long")         << 11 << u"abcdefghijklmnop"_s                 << u"2,11,abcdefghijklmnop"_s;
    // Conversion, column 13, is hidden and skipped, so note goes to the column after it and
    // Conversion stays empty.
    QTest::addRow("skips the hidden Conversion")  << 12 << u"10.0.0.1;note"_s                    << u""_s;
    // The third value has no column left, so the refusal names column -1.
    QTest::addRow("past the last column")         << 12 << u"10.0.0.1;note;more"_s               << u"2,-1,more"_s;
    // 256 lines from row 2 would end on row 257, past the last row.
    QTest::addRow("past the last row")            << 2  << QStringList(256, u"x"_s).join(u'|')    << u"257,2,x"_s;
    // clang-format on
}

void TestAccessEditor::pasteCells()
{
    QFETCH(int, col);
    QFETCH(QString, tsv);
    QFETCH(QString, refused);
    AccessEditor editor(englishTexts());
    QVERIFY(editor.load(QString()).ok());
    QList<QStringList> values;
    for (const QString &line : tsv.split(u'|'))
        values << line.split(u';');
    const AccessTable before = editor.table();
    // Either all values go in or none do: a refused paste leaves the table as it was, and a paste
    // that passes is a single undo step.
    const auto refusal = editor.pasteCells(AccessPage::Read, col, 2, values);
    if (!refused.isEmpty()) {
        QVERIFY(refusal);
        QCOMPARE(u"%1,%2,%3"_s.arg(refusal->row).arg(refusal->col).arg(refusal->value), refused);
        QVERIFY(editor.table() == before);
        return;
    }
    QVERIFY(!refusal);
    const QList<QStringList> back =
        editor.copyCells(AccessPage::Read, 2, 1 + int(values.size()), col, col + int(values.first().size()));
    QCOMPARE(back.first().mid(0, values.first().size()), values.first());
    // Column 13 is Conversion, which no case writes.
    QCOMPARE(editor.grid(AccessPage::Read).cell(13, 2), QString()); // Conversion untouched
    QVERIFY(editor.undo());
    QVERIFY(editor.table() == before);
}

QTEST_APPLESS_MAIN(TestAccessEditor)
#include "tst_accesseditor.moc"
