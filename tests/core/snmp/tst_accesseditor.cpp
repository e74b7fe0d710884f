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
};

namespace {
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
    QTest::addRow("type not in the list")      << true  << 3  << u"Float"_s              << false << u""_s;
    QTest::addRow("last position")             << false << 8  << u"1023"_s               << true  << u"1023"_s;
    QTest::addRow("position past the array")   << true  << 4  << u"1024"_s               << false << u""_s;
    QTest::addRow("start bit 8")               << false << 9  << u"8"_s                  << false << u""_s;
    QTest::addRow("community typed, cut at 15") << false << 2 << u"abcdefghijklmnopq"_s  << true  << u"abcdefghijklmno"_s;
    QTest::addRow("description cut at 15")     << true  << 7  << u"abcdefghijklmnopq"_s  << true  << u"abcdefghijklmno"_s;
    QTest::addRow("mnemonic has no limit")     << true  << 9  << QString(300, u'm')       << true  << QString(300, u'm');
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
    editor.FormShow(QString());
    const AccessPage page = write ? AccessPage::Write : AccessPage::Read;
    QCOMPARE(editor.setCell(page, col, 1, typed), accepted);
    QCOMPARE(editor.grid(page).cell(col, 1), held);
}

void TestAccessEditor::enableRenumbers()
{
    AccessEditor editor(englishTexts());
    editor.FormShow(QString());
    const TextGrid &g = editor.grid(AccessPage::Read);
    QVERIFY(editor.setCell(AccessPage::Read, 1, 1, u"N"_s));
    QCOMPARE(g.cell(0, 1) + u'|' + g.cell(0, 2) + u'|' + g.cell(0, 256), u"|1|255"_s);
    // A trigger check box changes no number; neither do the row operations.
    QVERIFY(editor.setCell(AccessPage::Read, 4, 2, u"N"_s));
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
    QVERIFY(editor.FormShow(path).isEmpty());
    QCOMPARE(editor.grid(AccessPage::Read).cell(2, 1), u"Public"_s);
    QCOMPARE(editor.grid(AccessPage::Read).cell(0, 1), QString());
    QCOMPARE(editor.choices(AccessPage::Write, 4).size(), 1024);
    // A file that is not XML: the parser's words, and the reset rows instead of the last showing's.
    QVERIFY(writeFile(path, "<SNMP_Trap><row"));
    QVERIFY(editor.FormShow(path).contains(u"(line "_s));
    QCOMPARE(editor.grid(AccessPage::Read).cell(2, 1), QString());
    QCOMPARE(editor.grid(AccessPage::Read).cell(1, 1), u"Y"_s);
    QCOMPARE(editor.grid(AccessPage::Read).cell(0, 1), u"1"_s);
}

void TestAccessEditor::pastePermissionFollowsTheCopy()
{
    AccessEditor editor(englishTexts());
    editor.FormShow(QString());
    QVERIFY(editor.setCell(AccessPage::Write, 2, 1, u"Private"_s));
    const QStringList clipboard = editor.copyRow(AccessPage::Write, 1);
    QCOMPARE(clipboard.size(), 9);
    QCOMPARE(editor.checkPaste(AccessPage::Read, 3, clipboard), PasteCheck::NoCopy);
    QCOMPARE(editor.checkPaste(AccessPage::Write, 3, clipboard), PasteCheck::Free);
    QCOMPARE(editor.checkPaste(AccessPage::Write, 1, clipboard), PasteCheck::RowInUse);
    // A refused paste changes nothing even when called.
    editor.pasteRow(AccessPage::Read, 3, clipboard);
    QCOMPARE(editor.grid(AccessPage::Read).cell(2, 3), QString());
    editor.FormShow(QString());
    QCOMPARE(editor.checkPaste(AccessPage::Write, 3, clipboard), PasteCheck::NoCopy);
}

QTEST_APPLESS_MAIN(TestAccessEditor)
#include "tst_accesseditor.moc"
