/*
 * Drives the SNMP trap access editor through a real widget tree on a throwaway workspace and
 * checks the files and messages it produces. Each test builds a Fixture, which starts the app
 * state, opens the configuration "Plant" and creates the editor window against a FakeDesktop. That
 * fake takes queued answers, save and open paths, and modal steps, and it records every question,
 * error and modal dialog it is shown. Fixture rows are written as XML by readRow, writeRow and
 * trapXml before the window is shown, because showing loads the file. The row helpers take 1-based
 * row numbers; the model and the grid use 0-based rows.
 */
#include "core/shell/AppState.h"
#include "core/snmp/MibWriter.h"
#include "mock/FakeDesktop.h"
#include "ui/shell/UTessaroFirmWare.h"
#include "ui/snmp/AccessGridView.h"
#include "ui/snmp/BuildMib.h"
#include "ui/snmp/USNMP_Trap_Access.h"

#include "ui/snmp/DataMapView.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

namespace {

// The attributes of one fixture row.
using Attrs = QMap<QString, QString>;

// Read grid columns (write grid: Enable 1, Community 2, Type 3, Position 4, Bit 5, Bits 6, Description
// 7, Conversion 8, Mnemonic 9).
enum ReadCol {
    // Enable starts at 1 because column 0 is the hidden row-number column. The rest count on from
    // there: Community is 2, Desc 11, Ip 12, Conv 13 (the hidden Conversion column checked in
    // layout) and Mnemonic 14.
    Enable = 1,
    Community,
    Type,
    OnChange,
    OnCmd,
    OnTimer,
    Time,
    Position,
    Bit,
    Bits,
    Desc,
    Ip,
    Conv,
    Mnemonic
};

// One row of a fixture file: a valid enabled row named `desc`, with some attributes replaced.
Attrs readRow(const QString &desc, const Attrs &changes = {})
{
    // The defaults make a valid enabled read row at byte 4 with 16 bits, so it covers bytes 4 and
    // 5. Several tests rely on that span, for example the shared-bits and data-map tests.
    Attrs r{{u"Enable"_s, u"Y"_s},
            {u"Community_Name"_s, u"Public"_s},
            {u"Type"_s, u"Int"_s},
            {u"On_Change"_s, u"N"_s},
            {u"On_Command"_s, u"N"_s},
            {u"On_Timer"_s, u"N"_s},
            {u"Time"_s, u""_s},
            {u"Position"_s, u"4"_s},
            {u"Bit"_s, u"0"_s},
            {u"NumBits"_s, u"16"_s},
            {u"Description"_s, desc},
            {u"IP_Address"_s, u"192.168.1.125"_s},
            {u"Conversion"_s, u"Float"_s},
            {u"Mnemonic"_s, u"note "_s + desc}};
    // QMap::insert of a whole map replaces the value of every key found in both maps and adds keys
    // the defaults lack. So readRow("a", {{"Type", ""}}) keeps every default except an empty Type.
    r.insert(changes);
    return r;
}
// A write row carries no On_* triggers, Time or IP_Address attributes. Its defaults sit at byte 8
// with 8 bits, so two default write rows share byte 8.
Attrs writeRow(const QString &desc, const Attrs &changes = {})
{
    Attrs r{{u"Enable"_s, u"Y"_s},
            {u"Community_Name"_s, u"Private"_s},
            {u"Type"_s, u"Int"_s},
            {u"Position"_s, u"8"_s},
            {u"Bit"_s, u"0"_s},
            {u"NumBits"_s, u"8"_s},
            {u"Description"_s, desc},
            {u"Conversion"_s, u"Int * 10"_s},
            {u"Mnemonic"_s, u"w "_s + desc}};
    r.insert(changes);
    return r;
}

// Attributes come out in QMap key order, and values are HTML-escaped, so a quote in a description
// becomes &quot;. This is how the hand-edited file in mibStep still loads with a quote inside its
// description. The comment after the root element is written into every fixture file.
QByteArray trapXml(const QList<Attrs> &read, const QList<Attrs> &write)
{
    // Each row becomes one self-closing row element whose attributes are exactly the map's
    // entries; keys are written as given, without escaping.
    auto rows = [](const QList<Attrs> &list) {
        QString out;
        for (const Attrs &r : list) {
            out += u"<row"_s;
            for (auto it = r.cbegin(); it != r.cend(); ++it)
                out += u" %1=\"%2\""_s.arg(it.key(), it.value().toHtmlEscaped());
            out += u"/>"_s;
        }
        return out;
    };
    return (u"<SNMP_Trap><SNMP_Trap_Read>"_s + rows(read) + u"</SNMP_Trap_Read><SNMP_Trap_Write>"_s +
            rows(write) + u"</SNMP_Trap_Write></SNMP_Trap><!--SW_VERSION = 1.202-->"_s)
        .toUtf8();
}

// The editor on a temporary workspace with the configuration "Plant" open.
struct Fixture
{
    // Members are built in declaration order, so the temporary directory exists before AppState
    // receives its path. In the same way, the window is destroyed first, before the desktop and
    // the app it refers to.
    QTemporaryDir dir;
    AppState app{dir.path()};
    FakeDesktop desktop;
    std::unique_ptr<TFSNMP_Trap_Access> window;

    // The project folder is made before the configuration is opened, and the window is created
    // last, once the app holds an open configuration.
    Fixture()
    {
        app.startUp();
        QDir(app.workspace.projectsDir()).mkpath(u"Plant"_s);
        app.openConfiguration(u"Plant"_s);
        window = std::make_unique<TFSNMP_Trap_Access>(app, desktop);
    }
    // The file every fixture writes and every save is read back from. Tests must write it before
    // show(), which loads it.
    QString file() const { return app.configuration.snmpTrapPath; }
    // Returns writeFile's result so callers can wrap it in QVERIFY.
    bool writeTrap(const QList<Attrs> &read, const QList<Attrs> &write = {}) const
    {
        return writeFile(file(), trapXml(read, write));
    }
    // A failing QVERIFY inside this helper records the failure but returns only from show(), not
    // from the calling test.
    void show()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Page Read maps to ACG_SNMP_Read and Write to ACG_SNMP_Write; showPage uses tab 0 for Read
    // and 1 for Write, and tab 2 holds the data map.
    AccessGridView *grid(AccessPage page) const
    {
        return page == AccessPage::Read ? window->ACG_SNMP_Read : window->ACG_SNMP_Write;
    }
    void showPage(AccessPage page) const
    {
        window->PageControl1->setCurrentIndex(page == AccessPage::Read ? 0 : 1);
    }
    // row is 1-based and col is a model column, so cell(Read, 1, Desc) reads model index (0, 11)
    // in its edit role.
    QString cell(AccessPage page, int row, int col) const
    {
        return grid(page)->model()->index(row - 1, col).data(Qt::EditRole).toString();
    }
    // The vertical header text: empty for a disabled row and a running number for an enabled one,
    // as numbering checks.
    QString number(AccessPage page, int row) const
    {
        return grid(page)->model()->headerData(row - 1, Qt::Vertical).toString();
    }
    // Column 2 is Community on both pages, so the default puts the cursor on an ordinary data
    // cell.
    void select(AccessPage page, int row, int col = 2) const
    {
        AccessGridView *g = grid(page);
        g->setCurrentIndex(g->model()->index(row - 1, col));
    }
    // The user starts editing a cell (F2), types and leaves the cell.
    void type(AccessPage page, int row, int col, const QString &text) const
    {
        // F2 opens the editor for the current cell, and indexWidget then returns it. If no editor
        // opened, the QVERIFY returns from this helper with a recorded failure.
        AccessGridView *g = grid(page);
        select(page, row, col);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_F2);
        QWidget *editor = g->indexWidget(g->currentIndex());
        QVERIFY(editor);
        // A line edit has its text replaced by selecting all before typing. An editable combo
        // takes the text directly. A fixed list picks the matching item; findText yields -1 for a
        // text that is not listed, and that index leaves the combo with no choice.
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->selectAll();
            QTest::keyClicks(edit, text);
        } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            if (combo->isEditable())
                combo->setEditText(text);
            else
                combo->setCurrentIndex(combo->findText(text));
        }
        // Commits and closes the editor the way leaving the cell would, so the model holds the new
        // value when this returns.
        g->commitOpenEditor();
    }
    void clickCell(AccessPage page, int row, int col) const
    {
        // scrollTo comes before visualRect so that rows far down, such as row 256, lie inside the
        // viewport when clicked.
        AccessGridView *g = grid(page);
        const QModelIndex index = g->model()->index(row - 1, col);
        g->scrollTo(index);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(index).center());
    }
};

QString cliCheck(const QString &configDir)
{
    // Runs the command-line tool with "check" and the folder, waits up to 30 s, and joins the exit
    // code with the trimmed standard output. "0:" therefore means exit code 0 with nothing
    // printed.
    QProcess p;
    p.start(QStringLiteral(TESSARO_CLI), {u"check"_s, configDir});
    p.waitForFinished(30000);
    return QString::number(p.exitCode()) + u':' + QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

// Each slot ending in _data feeds rows to the slot of the same name without the suffix.
class TestSnmpAccess : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void okChecksThenSaves_data();
    void okChecksThenSaves();
    void okTypedRowsPassCliCheck();
    void numbering();
    void rowOperationsMoveHiddenCells_data();
    void rowOperationsMoveHiddenCells();
    void pastePermission_data();
    void pastePermission();
    void cellsHoldOnlyWhatTheyMay();
    void enterJumps_data();
    void enterJumps();
    void headerDoubleClickAutoSizes_data();
    void headerDoubleClickAutoSizes();
    void brokenFileShowsMessageAndResetRows();
    void unwritableFileKeepsWindowOpen();
    void cancelAsksWhenChanged_data();
    void cancelAsksWhenChanged();
    void insertRowKeepsTheLastRow_data();
    void insertRowKeepsTheLastRow();
    void communityKeepsItsCase_data();
    void communityKeepsItsCase();
    void cellsRefuseWhatTheFileCannotHold();
    void gridKeyboard_data();
    void gridKeyboard();
    void reopenKeepsPageAndWidths();
    void languageChange();
    void mibStep_data();
    void mibStep();
    void mainWindowSteps();
    void severalRows_data();
    void severalRows();
    void undoRedoAcrossRowOperationsAndImport();
    void fillDownLaysOutPositions();
    void clipboardRoundTrip();
    void okAsksAboutSharedBits_data();
    void okAsksAboutSharedBits();
    void exportThenImport();
    void dataMapFollowsEditsAndSelects();
};

// Pins the window's fixed geometry, captions and hints, the column sets of both grids and the
// state of a new configuration.
void TestSnmpAccess::layout()
{
    Fixture f;
    f.show();
    TFSNMP_Trap_Access &w = *f.window;
    QCOMPARE(w.size(), QSize(1256, 337));
    QCOMPARE(w.windowTitle(), u"Set SNMP Trap Access"_s);
    QCOMPARE(w.L_SW_Code->text(), u"CX9137"_s);
    QCOMPARE(w.L_SW_Desc->text(), u"Set SNMP Trap Access"_s);
    QCOMPARE(w.PageControl1->tabText(0), u"SNMP Read"_s);
    QCOMPARE(w.PageControl1->tabText(1), u"SNMP Write"_s);
    QCOMPARE(w.PageControl1->geometry(), QRect(0, 69, 1256, 228));
    const QList<QPushButton *> buttons{w.Btn_OK,     w.Btn_Cancel,  w.Btn_DelRow,
                                       w.Btn_InsRow, w.Btn_CopyRow, w.Btn_PasteRow};
    const QStringList captions{u"OK"_s,         u"Cancel"_s,   u"Delete Row"_s,
                               u"Insert Row"_s, u"Copy Row"_s, u"Paste Row"_s};
    // Buttons sit 118 px apart from x = 16, giving 16, 134, 252 and so on. Their hints come from
    // consecutive text entries starting at 1010.
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons[i]->geometry(), QRect(16 + 118 * i, 6, 110, 28));
        QCOMPARE(buttons[i]->text(), captions[i]);
        QCOMPARE(buttons[i]->toolTip(), f.app.texts[1010 + i]);
    }
    AccessGridView *read = w.ACG_SNMP_Read, *write = w.ACG_SNMP_Write;
    // 256 rows on a page. The read model has 15 columns (row number plus 14 data columns) and the
    // write model 10 (row number plus 9), the same cell counts Row_Clipboard holds after a copy.
    QCOMPARE(read->model()->rowCount(), 256);
    QCOMPARE(read->model()->columnCount(), 15);
    QCOMPARE(write->model()->columnCount(), 10);
    QCOMPARE(read->rowHeight(0), 22);
    QCOMPARE(read->horizontalHeader()->height(), 22);
    QCOMPARE(read->verticalHeader()->width(), 40);
    // Column 0 is the fixed row-number header; the Conversion columns are hidden.
    QVERIFY(read->isColumnHidden(0) && read->isColumnHidden(13) && !read->isColumnHidden(5));
    QVERIFY(write->isColumnHidden(0) && write->isColumnHidden(8));
    QCOMPARE(read->columnWidth(2), 130);
    QCOMPARE(read->columnWidth(14), 230);
    QCOMPARE(write->columnWidth(9), 600);
    QCOMPARE(read->model()->headerData(5, Qt::Horizontal).toString(), u"On CMD"_s);
    // Column 12 (Ip) has a fixed background colour in its data cells.
    QCOMPARE(read->model()->index(0, 12).data(Qt::BackgroundRole).value<QColor>(), QColor(0xC9, 0xE4, 0xE4));
    // Hints on the visible headers only: the first, the last past the hidden column, none on Conversion.
    QCOMPARE(read->model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), f.app.texts[1039]);
    QCOMPARE(read->model()->headerData(14, Qt::Horizontal, Qt::ToolTipRole).toString(), f.app.texts[1051]);
    QVERIFY(read->model()->headerData(13, Qt::Horizontal, Qt::ToolTipRole).isNull());
    QCOMPARE(write->model()->headerData(9, Qt::Horizontal, Qt::ToolTipRole).toString(), f.app.texts[1059]);
    // A new configuration shows 256 reset rows, numbered because they are enabled.
    QCOMPARE(f.cell(AccessPage::Read, 256, Enable), u"Y"_s);
    QCOMPARE(f.number(AccessPage::Write, 256), u"256"_s);
    // No editor exists until a cell is edited.
    QVERIFY(read->findChildren<QLineEdit *>().isEmpty());
    QVERIFY(read->findChildren<QComboBox *>().isEmpty());
}

// A table of OK outcomes: an error message, a question about rows that would be lost with its
// answer, or a clean save, with the number of read rows saved.
void TestSnmpAccess::okChecksThenSaves_data()
{
    QTest::addColumn<QList<Attrs>>("read");
    QTest::addColumn<QList<Attrs>>("write");
    QTest::addColumn<QString>("message"); // empty: saved and closed
    QTest::addColumn<int>("savedReadRows");
    QTest::addColumn<int>("askedRow"); // the row named by the question about rows that would be lost
    QTest::addColumn<bool>("yes");     // the answer to it
    QTest::addColumn<QPoint>("cell");  // (column, row) of a refusal, column negative on the write page
    // off disables a row and blanks its Type; noCommunity leaves only spaces in the community, and
    // the rows below such a row are not checked.
    const Attrs off{{u"Enable"_s, u"N"_s}, {u"Type"_s, u""_s}};
    const Attrs noCommunity{{u"Community_Name"_s, u"  "_s}};
    // Every cell but the check boxes empty or blank: not in use, so nothing is lost with it.
    Attrs empty;
    // Builds a row from every read attribute: Y in Enable and the three On_* boxes, a single space
    // everywhere else.
    for (const QString &name : SNMPReadRow::attributes())
        empty[name] = name == u"Enable"_s || name.startsWith(u"On_"_s) ? u"Y"_s : u" "_s;
    Attrs onlyNote = empty;
    onlyNote[u"Mnemonic"_s] = u"kept"_s;
    // clang-format off
    QTest::addRow("row 1 disabled, row 2 without Type names row 2")
        << QList{readRow(u"a"_s, off), readRow(u"b"_s, {{u"Type"_s, u""_s}})} << QList<Attrs>{}
        << u"Error row 2!! [SNMP Read] Type must be selected"_s << 0 << 0 << false << QPoint(Type, 2);
    // Row 2's blank community ends the checked part. Row 3 is asked about, and after Yes only row
    // 1 is saved, without row 3's missing Type ever being checked.
    QTest::addRow("a row after an empty community is neither checked nor saved")
        << QList{readRow(u"a"_s), readRow(u"b"_s, noCommunity), readRow(u"c"_s, {{u"Type"_s, u""_s}})}
        << QList<Attrs>{} << QString() << 1 << 3 << true << QPoint();
    QTest::addRow("rows after an empty community, No keeps the editor")
        << QList{readRow(u"a"_s), readRow(u"b"_s, noCommunity), readRow(u"c"_s)} << QList<Attrs>{} << QString() << 0 << 3 << false << QPoint();
    // Row 3 is blank and not in use, so the question names row 4, whose only content is a
    // Mnemonic.
    QTest::addRow("a gap of empty rows: the first row in use is named")
        << QList{readRow(u"a"_s), readRow(u"b"_s, noCommunity), readRow(u"c"_s, empty), readRow(u"d"_s, onlyNote)} << QList<Attrs>{} << QString() << 1 << 4 << true << QPoint();
    QTest::addRow("a row of ticks only after the gap is not in use")
        << QList{readRow(u"a"_s), readRow(u"b"_s, noCommunity), readRow(u"c"_s, empty)} << QList<Attrs>{} << QString() << 1 << 0 << false << QPoint();
    // The write page keeps its own gap: write row 1 has no community and write row 2 is the row
    // named.
    QTest::addRow("write page: its own gap")
        << QList{readRow(u"a"_s)} << QList{writeRow(u"b"_s, noCommunity), writeRow(u"c"_s)} << QString() << 1 << 2 << true << QPoint();
    // QPoint(-5, 1): the negative column selects the write page, and 5 is its Start Bit column.
    QTest::addRow("write row with a String and Start Bit 3")
        << QList{readRow(u"a"_s)} << QList{writeRow(u"b"_s, {{u"Type"_s, u"String"_s}, {u"Bit"_s, u"3"_s}})}
        << u"Error row 1!! [SNMP Write] Start Bit must be 0 if Type is String"_s << 0 << 0 << false << QPoint(-5, 1);
    // No row number goes with this message, so cell stays a null QPoint and the cursor is not
    // checked.
    QTest::addRow("same description in read and write")
        << QList{readRow(u"a"_s)} << QList{writeRow(u"a"_s)}
        << u"Error!! The Descriptions must be all differents"_s << 0 << 0 << false << QPoint();
    QTest::addRow("same description in a disabled row passes")
        << QList{readRow(u"a"_s)} << QList{writeRow(u"a"_s, {{u"Enable"_s, u"N"_s}})} << QString() << 1 << 0 << false << QPoint();
    QTest::addRow("three-part address")
        << QList{readRow(u"a"_s, {{u"IP_Address"_s, u"10.0.1"_s}})} << QList<Attrs>{}
        << u"Error row 1!! [SNMP Read] IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"_s << 0 << 0 << false << QPoint(Ip, 1);
    // clang-format on
}

// Answers are queued before OK is clicked because the fake desktop answers the question
// synchronously. The outcome is then checked in order: question, refusal, save.
void TestSnmpAccess::okChecksThenSaves()
{
    QFETCH(QList<Attrs>, read);
    QFETCH(QList<Attrs>, write);
    QFETCH(QString, message);
    QFETCH(int, savedReadRows);
    QFETCH(int, askedRow);
    QFETCH(bool, yes);
    Fixture f;
    QVERIFY(f.writeTrap(read, write));
    const QByteArray before = readFile(f.file());
    f.show();
    f.desktop.answers << yes;
    QTest::mouseClick(f.window->Btn_OK, Qt::LeftButton);
    // The expected question is text 2100 with the row number filled in; no question is expected
    // when askedRow is 0.
    const QStringList asked = askedRow ? QStringList{f.app.texts[2100].arg(askedRow)} : QStringList();
    QCOMPARE(f.desktop.questions, asked);
    if (askedRow) { // the page and row that would be lost are shown behind the question
        // In this data only the write-gap case has more than one write row, so a question belongs
        // to the write page exactly when write holds more than one row.
        const AccessPage page = write.size() > 1 ? AccessPage::Write : AccessPage::Read;
        QCOMPARE(f.window->activePage(), page);
        QCOMPARE(f.grid(page)->currentIndex().row() + 1, askedRow);
    }
    // Answering No must leave everything untouched: the window stays open, the file keeps its
    // bytes and row 3 still shows its data.
    if (askedRow && !yes) {
        QVERIFY(f.window->isVisible());
        QCOMPARE(readFile(f.file()), before);
        QCOMPARE(f.cell(AccessPage::Read, 3, Desc), u"c"_s);
        return;
    }
    if (!message.isEmpty()) {
        QCOMPARE(f.desktop.errors, QStringList{message});
        QVERIFY(f.window->isVisible());
        QCOMPARE(readFile(f.file()), before);
        // The page, row and cell the message names have the cursor.
        QFETCH(QPoint, cell);
        // A refusal without a row, such as duplicate descriptions, leaves cell null, and there is
        // no cursor position to check.
        if (cell.isNull())
            return;
        const AccessPage page = cell.x() < 0 ? AccessPage::Write : AccessPage::Read;
        QCOMPARE(f.window->activePage(), page);
        QCOMPARE(f.window->focusWidget(), f.grid(page));
        // qAbs strips the sign that only chose the page, so (-5, 1) becomes column 5, row 1.
        QCOMPARE(QPoint(f.grid(page)->currentIndex().column(), f.grid(page)->currentIndex().row() + 1),
                 QPoint(qAbs(cell.x()), cell.y()));
        return;
    }
    QVERIFY(f.desktop.errors.isEmpty());
    QVERIFY(!f.window->isVisible());
    QCOMPARE(f.window->result(), int(QDialog::Accepted));
    // A save is only counted when the file reloads cleanly, holds the expected number of read rows
    // and passes the command-line check.
    const SnmpTrapFile saved = loadSnmpTrapFile(f.file());
    QVERIFY(saved.ok());
    QCOMPARE(saved.value.read.size(), savedReadRows);
    QCOMPARE(cliCheck(f.app.configuration.folder), u"0:"_s);
}

// Fills one read and one write row purely by typing into a new configuration, then checks that OK
// saves them and the command-line tool accepts the result.
void TestSnmpAccess::okTypedRowsPassCliCheck()
{
    Fixture f;
    f.show();
    const AccessPage R = AccessPage::Read, W = AccessPage::Write;
    f.type(R, 1, Community, u"Public"_s);
    f.type(R, 1, Type, u"Int"_s);
    // 1023 with Start Bit 7 and one bit is the top of the Position list, whose last item
    // cellsHoldOnlyWhatTheyMay checks is 1023.
    f.type(R, 1, Position, u"1023"_s);
    f.type(R, 1, Bit, u"7"_s);
    f.type(R, 1, Bits, u"1"_s);
    f.type(R, 1, Desc, u"temp1"_s);
    f.type(R, 1, Ip, u"192.168.1.125"_s);
    f.showPage(W);
    // Write columns are given by number: 2 Community, 3 Type, 4 Position, 5 Bit, 6 Bits, 7
    // Description.
    f.type(W, 1, 2, u"Private"_s);
    f.type(W, 1, 3, u"String"_s);
    f.type(W, 1, 4, u"0"_s);
    f.type(W, 1, 5, u"0"_s);
    f.type(W, 1, 6, u"16"_s);
    f.type(W, 1, 7, u"label1"_s);
    QTest::mouseClick(f.window->Btn_OK, Qt::LeftButton);
    QVERIFY2(f.desktop.errors.isEmpty(), qPrintable(f.desktop.errors.join(u'\n')));
    QVERIFY(!f.window->isVisible());
    QCOMPARE(cliCheck(f.app.configuration.folder), u"0:"_s);
    const SnmpTrapFile saved = loadSnmpTrapFile(f.file());
    QCOMPARE(saved.value.read.size(), 1);
    QCOMPARE(saved.value.read[0].value(u"Position"_s), u"1023"_s);
    QCOMPARE(saved.value.write[0].value(u"Type"_s), u"String"_s);
}

// Row numbers count enabled rows only: with row 1 disabled, row 2 shows 1.
void TestSnmpAccess::numbering()
{
    Fixture f;
    QVERIFY(f.writeTrap({readRow(u"a"_s, {{u"Enable"_s, u"N"_s}}), readRow(u"b"_s), readRow(u"c"_s)}));
    f.show();
    const AccessPage R = AccessPage::Read;
    QCOMPARE(f.number(R, 1), QString());
    QCOMPARE(f.number(R, 2), u"1"_s);
    // A click on Enable ticks it and renumbers at once.
    f.clickCell(R, 1, Enable);
    QCOMPARE(f.cell(R, 1, Enable), u"Y"_s);
    QCOMPARE(f.number(R, 1) + f.number(R, 2) + f.number(R, 3), u"123"_s);
    // Other trigger check boxes tick without renumbering; delete leaves the numbers as they were.
    f.clickCell(R, 2, OnTimer);
    QCOMPARE(f.cell(R, 2, OnTimer), u"Y"_s);
    f.select(R, 1);
    // One Yes is queued for the delete question. Row b moves up to row 1, and the first three rows
    // are still all enabled, so they still read 1, 2 and 3.
    f.desktop.answers << true;
    QTest::mouseClick(f.window->Btn_DelRow, Qt::LeftButton);
    QCOMPARE(f.desktop.questions, QStringList{u"Are you sure to delete the Row number 1"_s});
    QCOMPARE(f.cell(R, 1, Desc), u"b"_s);
    QCOMPARE(f.number(R, 1) + f.number(R, 2) + f.number(R, 3), u"123"_s);
}

// Each case works on row 2 of a three-row page. It lists the descriptions and the hidden
// Conversion cells of rows 1 to 4 afterwards, to show that hidden cells travel with their row.
void TestSnmpAccess::rowOperationsMoveHiddenCells_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("answers");  // "Y"/"N" to the questions
    QTest::addColumn<QString>("descriptions"); // rows 1..4 afterwards
    QTest::addColumn<QString>("conversions");  // the hidden column, rows 1..4
    // clang-format off
    QTest::addRow("read delete row 2, yes") << 0 << u"delete"_s << QStringList{u"Y"_s} << u"a,c,,"_s << u"Float,Float,,"_s;
    QTest::addRow("read delete row 2, no")  << 0 << u"delete"_s << QStringList{u"N"_s} << u"a,b,c,"_s << u"Float,Float,Float,"_s;
    // The inserted row is blank, hidden cell included, and b and c each move down one row with
    // their conversions.
    QTest::addRow("write insert at row 2")  << 1 << u"insert"_s << QStringList{} << u"a,,b,c"_s << u"Int * 10,,Int * 10,Int * 10"_s;
    QTest::addRow("read paste 2 on free 4") << 0 << u"paste"_s << QStringList{} << u"a,b,c,b"_s << u"Float,Float,Float,Float"_s;
    // Row 1 is in use, so pasting over it asks first; Yes copies b together with its hidden
    // conversion.
    QTest::addRow("write paste 2 on used 1, yes") << 1 << u"paste-used"_s << QStringList{u"Y"_s} << u"b,b,c,"_s << u"Int * 10,Int * 10,Int * 10,"_s;
    QTest::addRow("write paste 2 on used 1, no")  << 1 << u"paste-used"_s << QStringList{u"N"_s} << u"a,b,c,"_s << u"Int * 10,Int * 10,Int * 10,"_s;
    // clang-format on
}

void TestSnmpAccess::rowOperationsMoveHiddenCells()
{
    QFETCH(int, page);
    QFETCH(QString, operation);
    QFETCH(QStringList, answers);
    QFETCH(QString, descriptions);
    QFETCH(QString, conversions);
    const AccessPage p = page == 0 ? AccessPage::Read : AccessPage::Write;
    // Description and Conversion are columns 11 and 13 on the read page but 7 and 8 on the write
    // page.
    const int desc = p == AccessPage::Read ? Desc : 7, conv = p == AccessPage::Read ? Conv : 8;
    Fixture f;
    if (p == AccessPage::Read)
        QVERIFY(f.writeTrap({readRow(u"a"_s), readRow(u"b"_s), readRow(u"c"_s)}));
    else
        QVERIFY(f.writeTrap({}, {writeRow(u"a"_s), writeRow(u"b"_s), writeRow(u"c"_s)}));
    f.show();
    f.showPage(p);
    for (const QString &a : answers)
        f.desktop.answers << (a == u"Y");
    f.select(p, 2);
    if (operation == u"delete") {
        QTest::mouseClick(f.window->Btn_DelRow, Qt::LeftButton);
    } else if (operation == u"insert") {
        QTest::mouseClick(f.window->Btn_InsRow, Qt::LeftButton);
    } else {
        QTest::mouseClick(f.window->Btn_CopyRow, Qt::LeftButton);
        // Row 4 is free and pastes without a question; row 1 holds a and triggers the overwrite
        // question.
        f.select(p, operation == u"paste" ? 4 : 1);
        QTest::mouseClick(f.window->Btn_PasteRow, Qt::LeftButton);
        QCOMPARE(f.desktop.questions.size(), answers.size());
        if (!answers.isEmpty())
            QCOMPARE(f.desktop.questions.first(),
                     u"Row Already used. Do you want to overwrite the values?"_s);
    }
    QStringList d, c;
    for (int r = 1; r <= 4; ++r) {
        d << f.cell(p, r, desc);
        c << f.cell(p, r, conv);
    }
    QCOMPARE(d.join(u','), descriptions);
    QCOMPARE(c.join(u','), conversions);
    QVERIFY(f.desktop.errors.isEmpty());
}

// A paste is allowed only onto the page the row was copied from, and only within the same showing
// of the window.
void TestSnmpAccess::pastePermission_data()
{
    QTest::addColumn<int>("copyPage");
    QTest::addColumn<bool>("reopen");
    QTest::addColumn<int>("pastePage");
    QTest::addColumn<QString>("error");
    const QString noCopy = u"Error!!! Copy a valid row before Paste it"_s;
    // clang-format off
    QTest::addRow("copy read, paste read")         << 0  << false << 0 << QString();
    QTest::addRow("copy read, paste write")        << 0  << false << 1 << noCopy;
    QTest::addRow("copy write, paste read")        << 1  << false << 0 << noCopy;
    QTest::addRow("no copy at all")                << -1 << false << 0 << noCopy;
    // The clipboard keeps the row across Cancel and a new show(), yet the paste is still refused.
    QTest::addRow("copy read, reopen, paste read") << 0  << true  << 0 << noCopy;
    // clang-format on
}

void TestSnmpAccess::pastePermission()
{
    QFETCH(int, copyPage);
    QFETCH(bool, reopen);
    QFETCH(int, pastePage);
    QFETCH(QString, error);
    Fixture f;
    QVERIFY(f.writeTrap({readRow(u"a"_s)}, {writeRow(u"b"_s)}));
    f.show();
    if (copyPage >= 0) {
        f.showPage(copyPage == 0 ? AccessPage::Read : AccessPage::Write);
        f.select(copyPage == 0 ? AccessPage::Read : AccessPage::Write, 1);
        QTest::mouseClick(f.window->Btn_CopyRow, Qt::LeftButton);
        // A read row copies as 14 cells and a write row as 9, one per data column.
        QCOMPARE(f.app.Row_Clipboard.size(), 1); // one row, as many cells as the grid's data columns
        QCOMPARE(f.app.Row_Clipboard.value(0).size(), copyPage == 0 ? 14 : 9);
    }
    if (reopen) {
        QTest::mouseClick(f.window->Btn_Cancel, Qt::LeftButton);
        f.show();
        QCOMPARE(f.app.Row_Clipboard.value(0).size(),
                 14); // the clipboard outlives the showing, the permission not
    }
    const AccessPage target = pastePage == 0 ? AccessPage::Read : AccessPage::Write;
    f.showPage(target);
    f.select(target, 5);
    QTest::mouseClick(f.window->Btn_PasteRow, Qt::LeftButton);
    QCOMPARE(f.desktop.errors, error.isEmpty() ? QStringList() : QStringList{error});
    // The copied row carries the community Public, so row 5's Community is filled exactly when no
    // error was shown.
    QCOMPARE(f.cell(target, 5, 2).isEmpty(), !error.isEmpty());
}

// Checks the limits the grid puts on cell values: text length, list choices and which columns are
// editable.
void TestSnmpAccess::cellsHoldOnlyWhatTheyMay()
{
    Fixture f;
    f.show();
    const AccessPage R = AccessPage::Read;
    AccessGridView *g = f.grid(R);
    // Typed names stop at 15 characters.
    f.type(R, 1, Desc, u"abcdefghijklmnopqrst"_s);
    QCOMPARE(f.cell(R, 1, Desc), u"abcdefghijklmno"_s);
    f.type(R, 1, Community, u"Community1234567890"_s);
    QCOMPARE(f.cell(R, 1, Community), u"Community123456"_s);
    // The lists: the conventional communities, Int/String, 1024 positions, 8 bits; built only for editing.
    f.select(R, 3, Position);
    QTest::keyClick(g, Qt::Key_F2);
    auto *positions = qobject_cast<QComboBox *>(g->indexWidget(g->currentIndex()));
    QVERIFY(positions && !positions->isEditable());
    QCOMPARE(positions->count(), 1024);
    QCOMPARE(positions->itemText(1023), u"1023"_s);
    g->commitOpenEditor();
    // The editor is gone or hidden once committed, so a list is only present while a cell is being
    // edited.
    QVERIFY(g->findChildren<QComboBox *>().isEmpty() || !g->findChildren<QComboBox *>().first()->isVisible());
    f.select(R, 3, Community);
    QTest::keyClick(g, Qt::Key_F2);
    auto *community = qobject_cast<QComboBox *>(g->indexWidget(g->currentIndex()));
    // Community is an editable combo, so a name outside its Public, Private list can still be
    // typed.
    QVERIFY(community && community->isEditable());
    QCOMPARE(community->itemText(0) + u',' + community->itemText(1), u"Public,Private"_s);
    g->commitOpenEditor();
    // A list cell refuses a text that is not one of its choices; the row number cannot be edited.
    QVERIFY(!g->model()->setData(g->model()->index(2, Type), u"Float"_s));
    QVERIFY(!g->model()->setData(g->model()->index(2, Bit), u"8"_s));
    QVERIFY(g->model()->setData(g->model()->index(2, Bit), u"7"_s));
    QVERIFY(!(g->model()->flags(g->model()->index(2, 0)) & Qt::ItemIsEditable));
}

// Each case gives the Enter-jump setting, whether an editor is open, the page, and the cells
// before and after Enter.
void TestSnmpAccess::enterJumps_data()
{
    QTest::addColumn<bool>("jump");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("page");
    QTest::addColumn<QPoint>("from"); // (column, row)
    QTest::addColumn<QPoint>("to");
    // clang-format off
    QTest::addRow("off: Enter stays")                  << false << false << 0 << QPoint(Ip, 1)       << QPoint(Ip, 1);
    QTest::addRow("on: next column")                   << true  << false << 0 << QPoint(Community, 1) << QPoint(Type, 1);
    // Ip is column 12; the jump skips the hidden column 13 and lands on Mnemonic, column 14.
    QTest::addRow("on: over the hidden Conversion")    << true  << false << 0 << QPoint(Ip, 1)       << QPoint(Mnemonic, 1);
    QTest::addRow("on: last column to the next row")   << true  << false << 1 << QPoint(9, 4)        << QPoint(1, 5);
    // From the last cell of row 256 the cursor wraps back to Enable in row 1.
    QTest::addRow("on: last cell wraps to row 1")      << true  << false << 0 << QPoint(Mnemonic, 256) << QPoint(Enable, 1);
    // Enter in an open editor commits "500" to Time (column 7) and then moves to Position (column
    // 8).
    QTest::addRow("on: while editing, keeps the text") << true  << true  << 0 << QPoint(Time, 2)     << QPoint(Position, 2);
    // clang-format on
}

void TestSnmpAccess::enterJumps()
{
    QFETCH(bool, jump);
    QFETCH(bool, editing);
    QFETCH(int, page);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    Fixture f;
    f.show();
    const AccessPage p = page == 0 ? AccessPage::Read : AccessPage::Write;
    f.showPage(p);
    // The setting is read at the moment of the key.
    f.app.storeSoftwareOptions({f.app.settings.language, false, false, jump, false});
    AccessGridView *g = f.grid(p);
    f.select(p, from.y(), from.x());
    g->setFocus();
    if (editing) {
        QTest::keyClick(g, Qt::Key_F2);
        auto *edit = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
        QVERIFY(edit);
        QTest::keyClicks(edit, u"500"_s);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(f.cell(p, from.y(), from.x()), u"500"_s);
    } else {
        QTest::keyClick(g, Qt::Key_Return);
    }
    QCOMPARE(QPoint(g->currentIndex().column(), g->currentIndex().row() + 1), to);
}

// A double-click widens Mnemonic only when auto-size is on and the click lands on the header.
void TestSnmpAccess::headerDoubleClickAutoSizes_data()
{
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<bool>("onHeader");
    QTest::addColumn<bool>("grows");
    QTest::addRow("on, header") << true << true << true;
    QTest::addRow("off, header") << false << true << false;
    QTest::addRow("on, data cell") << true << false << false;
}

void TestSnmpAccess::headerDoubleClickAutoSizes()
{
    QFETCH(bool, autoSize);
    QFETCH(bool, onHeader);
    QFETCH(bool, grows);
    Fixture f;
    // Eighty W characters make the Mnemonic wider than its 230 px column, so auto-sizing has to
    // grow it.
    QVERIFY(f.writeTrap({readRow(u"a"_s, {{u"Mnemonic"_s, QString(80, u'W')}})}));
    f.show();
    f.app.storeSoftwareOptions({f.app.settings.language, false, false, false, autoSize});
    AccessGridView *g = f.grid(AccessPage::Read);
    const int before = g->columnWidth(Mnemonic);
    if (onHeader) {
        QHeaderView *h = g->horizontalHeader();
        // Clicks 20 px inside the Mnemonic section, at half the header's height.
        const QPoint at(h->sectionViewportPosition(Mnemonic) + 20, h->height() / 2);
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, at);
    } else {
        const QModelIndex index = g->model()->index(5, Mnemonic);
        // Grid_DblClickCell takes a 1-based row, so model row 5 is passed as 6.
        f.window->Grid_DblClickCell(g, index.row() + 1, index.column());
    }
    QCOMPARE(g->columnWidth(Mnemonic) > before, grows);
}

// A file that fails to parse must show an error with a line number and the file name, start over
// from reset rows, and be left unwritten by Cancel.
void TestSnmpAccess::brokenFileShowsMessageAndResetRows()
{
    Fixture f;
    QVERIFY(f.writeTrap({readRow(u"a"_s), readRow(u"b"_s)}));
    f.show();
    QCOMPARE(f.cell(AccessPage::Read, 2, Desc), u"b"_s);
    // Hides the window so the next show() loads the file again.
    f.window->reject();
    const QByteArray broken = "<SNMP_Trap>\n<SNMP_Trap_Read>\n<row Enable=\"Y\"\n</SNMP_Trap>";
    QVERIFY(writeFile(f.file(), broken));
    f.show();
    // QTRY_COMPARE runs the event loop until the error appears or its timeout ends, in case the
    // message arrives after show() returns.
    QTRY_COMPARE(f.desktop.errors.size(), 1);
    QVERIFY2(f.desktop.errors[0].contains(u"(line "_s), qPrintable(f.desktop.errors[0]));
    QVERIFY(f.desktop.errors[0].contains(u"SNMP_Trap.xml"_s));
    // The reset rows, nothing of the earlier showing.
    QCOMPARE(f.cell(AccessPage::Read, 1, Desc), QString());
    QCOMPARE(f.cell(AccessPage::Read, 2, Community), QString());
    QCOMPARE(f.cell(AccessPage::Read, 2, Enable), u"Y"_s);
    QTest::mouseClick(f.window->Btn_Cancel, Qt::LeftButton);
    QCOMPARE(readFile(f.file()), broken);
}

// A save whose folder has vanished must report the write failure and keep the window open with its
// edits.
void TestSnmpAccess::unwritableFileKeepsWindowOpen()
{
    Fixture f;
    f.show();
    f.type(AccessPage::Read, 1, Community, u"Public"_s);
    f.type(AccessPage::Read, 1, Type, u"Int"_s);
    f.type(AccessPage::Read, 1, Position, u"0"_s);
    f.type(AccessPage::Read, 1, Bit, u"0"_s);
    f.type(AccessPage::Read, 1, Bits, u"8"_s);
    f.type(AccessPage::Read, 1, Ip, u"10.0.0.1"_s);
    // The configuration folder disappears while the editor is open (a removed drive, say).
    QVERIFY(QDir(f.app.configuration.folder).removeRecursively());
    QTest::mouseClick(f.window->Btn_OK, Qt::LeftButton);
    QCOMPARE(f.desktop.errors.size(), 1);
    QVERIFY2(f.desktop.errors[0].startsWith(u"Cannot write "_s), qPrintable(f.desktop.errors[0]));
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.cell(AccessPage::Read, 1, Community), u"Public"_s);
    QVERIFY(!QFile::exists(f.file()));
}

// Cancel, Escape and the close box must all ask the question in text 187 once something changed,
// and keep the edit when the answer is No.
void TestSnmpAccess::cancelAsksWhenChanged_data()
{
    QTest::addColumn<QString>("how");  // Cancel, Escape or the close box
    QTest::addColumn<QString>("edit"); // the description typed in row 1, or nothing
    QTest::addColumn<bool>("yes");     // the answer to #187
    QTest::addColumn<bool>("asked");
    // clang-format off
    QTest::addRow("Cancel, Yes")                 << u"cancel"_s << u"changed"_s << true  << true;
    QTest::addRow("Cancel, No keeps the edit")   << u"cancel"_s << u"changed"_s << false << true;
    QTest::addRow("Escape, No")                  << u"escape"_s << u"changed"_s << false << true;
    QTest::addRow("close box, Yes")              << u"close"_s  << u"changed"_s << true  << true;
    QTest::addRow("close box, No")               << u"close"_s  << u"changed"_s << false << true;
    QTest::addRow("nothing changed: no question")<< u"escape"_s << QString()    << false << false;
    // Typing "a" over the loaded "a" leaves the content as loaded, so no question is asked.
    QTest::addRow("typed back as it was")        << u"cancel"_s << u"a"_s       << false << false;
    // clang-format on
}

void TestSnmpAccess::cancelAsksWhenChanged()
{
    QFETCH(QString, how);
    QFETCH(QString, edit);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    Fixture f;
    QVERIFY(f.writeTrap({readRow(u"a"_s)}));
    const QByteArray before = readFile(f.file());
    f.show();
    // An empty edit string means no typing at all before closing.
    if (!edit.isEmpty())
        f.type(AccessPage::Read, 1, Desc, edit);
    f.desktop.answers << yes;
    if (how == u"cancel")
        QTest::mouseClick(f.window->Btn_Cancel, Qt::LeftButton);
    else if (how == u"escape") {
        // The first Escape leaves the grid for the row buttons; the second is Cancel.
        QTest::keyClick(f.grid(AccessPage::Read), Qt::Key_Escape);
        QCOMPARE(f.window->focusWidget(), f.window->Btn_DelRow);
        QVERIFY(f.window->isVisible());
        QTest::keyClick(f.window->focusWidget(), Qt::Key_Escape);
    } else
        f.window->close();
    QCOMPARE(f.desktop.questions, asked ? QStringList{f.app.texts[187]} : QStringList());
    // The window closes when no question was asked or the answer was Yes. The file is never
    // written by any route.
    const bool closes = !asked || yes;
    QCOMPARE(f.window->isVisible(), !closes);
    QCOMPARE(readFile(f.file()), before);
    if (!closes) {
        QCOMPARE(f.cell(AccessPage::Read, 1, Desc), edit);
        return;
    }
    // The next showing reloads the file.
    f.show();
    QCOMPARE(f.cell(AccessPage::Read, 1, Desc), u"a"_s);
}

// Insert must refuse when it would push a used row past row 256.
void TestSnmpAccess::insertRowKeepsTheLastRow_data()
{
    QTest::addColumn<bool>("lastInUse");
    QTest::addRow("last row in use: refused") << true;
    QTest::addRow("last row free: inserted") << false;
}

void TestSnmpAccess::insertRowKeepsTheLastRow()
{
    QFETCH(bool, lastInUse);
    Fixture f;
    QList<Attrs> rows;
    // 256 rows fill every row, and the refusal is text 2101; 255 leaves row 256 free, so d255
    // moves into it.
    for (int r = 1; r <= (lastInUse ? 256 : 255); ++r)
        rows << readRow(u"d%1"_s.arg(r));
    QVERIFY(f.writeTrap(rows));
    f.show();
    f.select(AccessPage::Read, 10);
    QTest::mouseClick(f.window->Btn_InsRow, Qt::LeftButton);
    QCOMPARE(f.desktop.errors, lastInUse ? QStringList{f.app.texts[2101]} : QStringList());
    // On refusal row 10 keeps d10; on success row 10 is blank and the rows below shift down by
    // one.
    QCOMPARE(f.cell(AccessPage::Read, 10, Desc), lastInUse ? u"d10"_s : QString());
    QCOMPARE(f.cell(AccessPage::Read, 256, Desc), lastInUse ? u"d256"_s : u"d255"_s);
}

// Communities are case-sensitive: the cell keeps what was typed, whichever key ends the edit.
void TestSnmpAccess::communityKeepsItsCase_data()
{
    // The Enter and Tab cases also check that the ending key does not change the typed case to
    // match a listed item.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addRow("Enter, public") << int(Qt::Key_Return) << u"public"_s;
    QTest::addRow("Tab, public") << int(Qt::Key_Tab) << u"public"_s;
    QTest::addRow("Enter, PRIVATE") << int(Qt::Key_Return) << u"PRIVATE"_s;
    QTest::addRow("Enter, Public as listed") << int(Qt::Key_Return) << u"Public"_s;
}

void TestSnmpAccess::communityKeepsItsCase()
{
    QFETCH(int, key);
    QFETCH(QString, typed);
    Fixture f;
    f.show();
    AccessGridView *g = f.grid(AccessPage::Read);
    f.select(AccessPage::Read, 2, Community);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_F2);
    auto *combo = qobject_cast<QComboBox *>(g->indexWidget(g->currentIndex()));
    QVERIFY(combo && combo->isEditable());
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), typed);
    QTest::keyClick(combo->lineEdit(), Qt::Key(key));
    // QTRY_COMPARE waits for the event loop until the combo's key handling has committed the text.
    QTRY_COMPARE(f.cell(AccessPage::Read, 2, Community), typed); // Enter commits once the key is handled
}

// The grid of the page shown has the focus; Tab walks the cells and leaves after the last (Shift+Tab
// before the first); Ctrl+Tab switches pages.
void TestSnmpAccess::gridKeyboard_data()
{
    // Each case starts from a cell on the read page and gives the key, its modifiers, whether
    // focus stays on the grid and the cell after the key.
    QTest::addColumn<QPoint>("from"); // (column, row)
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("staysInGrid");
    QTest::addColumn<QPoint>("to");
    // clang-format off
    QTest::addRow("Tab to the next cell")         << QPoint(Community, 3) << int(Qt::Key_Tab)     << 0 << true  << QPoint(Type, 3);
    QTest::addRow("Tab over the hidden column")   << QPoint(Ip, 3)        << int(Qt::Key_Tab)     << 0 << true  << QPoint(Mnemonic, 3);
    QTest::addRow("Tab at a row's end: next row") << QPoint(Mnemonic, 3)  << int(Qt::Key_Tab)     << 0 << true  << QPoint(Enable, 4);
    // Tab after the last cell moves focus out of the grid and leaves the current cell where it
    // was.
    QTest::addRow("Tab after the last cell")      << QPoint(Mnemonic, 256)<< int(Qt::Key_Tab)     << 0 << false << QPoint(Mnemonic, 256);
    QTest::addRow("Shift+Tab before the first")   << QPoint(Enable, 1)    << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << false << QPoint(Enable, 1);
    QTest::addRow("Shift+Tab inside")             << QPoint(Type, 1)      << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << true << QPoint(Community, 1);
    // clang-format on
}

void TestSnmpAccess::gridKeyboard()
{
    QFETCH(QPoint, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, staysInGrid);
    QFETCH(QPoint, to);
    Fixture f;
    f.show();
    AccessGridView *g = f.grid(AccessPage::Read);
    // Focus is on the read grid straight after show(), before any click.
    QCOMPARE(f.window->focusWidget(), g);
    f.select(AccessPage::Read, from.y(), from.x());
    QTest::keyClick(g, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.window->focusWidget() == g, staysInGrid);
    QCOMPARE(QPoint(g->currentIndex().column(), g->currentIndex().row() + 1), to);
    // Ctrl+Tab switches to the other page, whose grid takes the focus.
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(f.window->activePage(), AccessPage::Write);
    QCOMPARE(f.window->focusWidget(), f.grid(AccessPage::Write));
}

// Characters a file cannot hold never reach a cell: typed, pasted or set.
void TestSnmpAccess::cellsRefuseWhatTheFileCannotHold()
{
    // setData refuses a control character in a cell but accepts a tab.
    Fixture f;
    f.show();
    AccessGridView *g = f.grid(AccessPage::Read);
    QVERIFY(!g->model()->setData(g->model()->index(0, Mnemonic), u"bell\u0007"_s));
    QVERIFY(g->model()->setData(g->model()->index(0, Mnemonic), u"tab\tok"_s));
    f.select(AccessPage::Read, 2, Desc);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_F2);
    auto *edit = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
    QVERIFY(edit);
    // A line-edit insert containing a control character is rejected as a whole, so the field stays
    // empty and later typing still works.
    edit->insert(u"ab\u0001c"_s); // what a paste does: refused whole
    QCOMPARE(edit->text(), QString());
    QTest::keyClicks(edit, u"temp"_s);
    g->commitOpenEditor();
    QCOMPARE(f.cell(AccessPage::Read, 2, Desc), u"temp"_s);
}

// Hiding and showing again keeps the active page and a write column width; the read Mnemonic
// column goes back to 230 px.
void TestSnmpAccess::reopenKeepsPageAndWidths()
{
    Fixture f;
    f.show();
    f.showPage(AccessPage::Write);
    f.window->ACG_SNMP_Write->setColumnWidth(7, 200);
    f.window->ACG_SNMP_Read->setColumnWidth(14, 400);
    f.window->reject();
    f.show();
    QCOMPARE(f.window->activePage(), AccessPage::Write);
    QCOMPARE(f.window->ACG_SNMP_Write->columnWidth(7), 200);
    // Setting the column set for the model sizes the Mnemonic columns again.
    QCOMPARE(f.window->ACG_SNMP_Read->columnWidth(14), 230);
}

// Writes a small language file with a few STR entries, switches to it, then calls Set_Lang to
// apply the texts to the open window.
void TestSnmpAccess::languageChange()
{
    Fixture f;
    QDir(f.app.workspace.languageDir()).mkpath(u"."_s);
    QVERIFY(writeFile(QDir(f.app.workspace.languageDir()).filePath(u"Italiano.lng"_s),
                      "STR1000 = Accesso SNMP\nSTR1004 = Cancella riga\nSTR1012 = Cancella la riga\n"
                      "STR1008 = Lettura\nSTR1017 = Abilita\nSTR1039 = Abilita la riga\n"));
    f.app.setLanguage(u"Italiano"_s);
    f.window->Set_Lang();
    TFSNMP_Trap_Access &w = *f.window;
    // The title, a button caption with its hint, a tab label and a header with its hint all take
    // the new texts.
    QCOMPARE(w.windowTitle(), u"Accesso SNMP"_s);
    QCOMPARE(w.Btn_DelRow->text(), u"Cancella riga"_s);
    QCOMPARE(w.Btn_DelRow->toolTip(), u"Cancella la riga"_s);
    QCOMPARE(w.PageControl1->tabText(0), u"Lettura"_s);
    QCOMPARE(w.ACG_SNMP_Read->model()->headerData(1, Qt::Horizontal).toString(), u"Abilita"_s);
    QCOMPARE(w.ACG_SNMP_Read->model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(),
             u"Abilita la riga"_s);
}

// Covers the MIB export from the main window: the save dialog, overwrite confirmation, a broken
// table and a missing folder.
void TestSnmpAccess::mibStep_data()
{
    QTest::addColumn<QString>("chosen"); // empty: cancelled
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("table"); // 0 a good table, 1 not well-formed, 2 a description that breaks the MIB
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("errors");
    // clang-format off
    QTest::addRow("cancel")                     << QString()         << false << QList<bool>{}      << 0 << false << 0 << 0;
    QTest::addRow("new file")                   << u"out.mib"_s      << false << QList<bool>{}      << 0 << true  << 0 << 0;
    // Choosing "out" writes out.mib, because target is built with the .mib extension added.
    QTest::addRow("default extension")          << u"out"_s          << false << QList<bool>{}      << 0 << true  << 0 << 0;
    QTest::addRow("existing, No")               << u"out.mib"_s      << true  << QList<bool>{false} << 0 << false << 1 << 0;
    QTest::addRow("existing, Yes")              << u"out.mib"_s      << true  << QList<bool>{true}  << 0 << true  << 1 << 0;
    QTest::addRow("table not well-formed")      << u"out.mib"_s      << false << QList<bool>{}      << 1 << false << 0 << 1;
    QTest::addRow("description breaks the MIB") << u"out.mib"_s      << false << QList<bool>{}      << 2 << false << 0 << 1;
    QTest::addRow("folder missing")             << u"gone/out.mib"_s << false << QList<bool>{}      << 0 << false << 0 << 1;
    // clang-format on
}

void TestSnmpAccess::mibStep()
{
    QFETCH(QString, chosen);
    QFETCH(bool, exists);
    QFETCH(QList<bool>, answers);
    QFETCH(int, table);
    QFETCH(bool, written);
    QFETCH(int, questions);
    QFETCH(int, errors);
    Fixture f;
    const QList<Attrs> read{readRow(u"alpha1"_s), readRow(u"beta1"_s, {{u"Enable"_s, u"N"_s}}),
                            readRow(u"gamma1"_s, {{u"Type"_s, u"String"_s}})};
    // table 1 is not well-formed XML; table 2 loads but holds a description with a quote inside.
    if (table == 1)
        QVERIFY(writeFile(f.file(), "<SNMP_Trap><row"));
    else if (table == 2) // a hand-edited file: the quote would end the DESCRIPTION text early
        QVERIFY(f.writeTrap({readRow(u"alpha1"_s), readRow(u"be\"ta"_s)}));
    else
        QVERIFY(f.writeTrap(read, {writeRow(u""_s)}));
    const QString folder = f.app.configuration.folder;
    // The file expected on disk always ends in .mib, while the path handed to the save dialog is
    // the name as chosen.
    const QString target = QDir(folder).filePath(chosen.endsWith(u".mib"_s) ? chosen : chosen + u".mib"_s);
    if (exists)
        QVERIFY(writeFile(target, "old"));
    if (!chosen.isEmpty())
        f.desktop.savePaths << QDir(folder).filePath(chosen);
    f.desktop.answers = answers;
    // The main window shares the fixture's app and fake desktop, so its questions and errors land
    // in the same lists.
    TFTessaroFirmWare main(f.app, f.desktop);
    QTest::mouseClick(main.Btn_SNMP_MIB, Qt::LeftButton);
    QCOMPARE(f.desktop.questions.size(), questions);
    if (questions)
        QCOMPARE(f.desktop.questions.first(), u"File already exists. Do you want to overwrite?"_s);
    QCOMPARE(f.desktop.errors.size(), errors);
    // The refusal shown is the refused text from Read_SNMP_List for the same loaded table.
    if (table == 2) // core's own words reach the user
        QCOMPARE(f.desktop.errors.first(), Read_SNMP_List(loadSnmpTrapFile(f.file()).value).refused);
    if (written) {
        // The written file must equal mibText of the same list and contain the two object names
        // checked below.
        QCOMPARE(readFile(target), mibText(Read_SNMP_List(loadSnmpTrapFile(f.file()).value)));
        QVERIFY(readFile(target).contains("alpha1 OBJECT-TYPE"));
        QVERIFY(readFile(target).contains("bufferoutval1 OBJECT-TYPE"));
    } else if (!chosen.isEmpty()) {
        // When nothing is written, an existing file keeps "old" and a new name is expected to read
        // back as empty bytes.
        QCOMPARE(readFile(target), exists ? QByteArray("old") : QByteArray());
    }
}

// The editor is created only when its button is first clicked, and it runs modally through the
// fake desktop.
void TestSnmpAccess::mainWindowSteps()
{
    Fixture f;
    TFTessaroFirmWare main(f.app, f.desktop);
    QVERIFY(!main.findChild<TFSNMP_Trap_Access *>());
    QString shownType;
    // The modal step runs while the dialog is shown. It reads header 3 (Type) from the read grid
    // and presses Cancel so the modal call returns.
    f.desktop.modalSteps << [&](QDialog &d) {
        auto &editor = static_cast<TFSNMP_Trap_Access &>(d);
        shownType = editor.ACG_SNMP_Read->model()->headerData(3, Qt::Horizontal).toString();
        QTest::mouseClick(editor.Btn_Cancel, Qt::LeftButton);
    };
    QTest::mouseClick(main.Btn_SNMP_Trap, Qt::LeftButton);
    QCOMPARE(f.desktop.modalShown, QStringList{u"TFSNMP_Trap_Access"_s});
    QCOMPARE(shownType, u"Type"_s);
    QVERIFY(f.desktop.errors.isEmpty());
    // A language change reaches the editor once it exists.
    QDir(f.app.workspace.languageDir()).mkpath(u"."_s);
    QVERIFY(writeFile(QDir(f.app.workspace.languageDir()).filePath(u"Italiano.lng"_s),
                      "STR1000 = Accesso SNMP\n"));
    f.app.setLanguage(u"Italiano"_s);
    // Change_Language on the main window must pass the new texts on to the editor it created.
    main.Change_Language();
    QCOMPARE(main.snmpTrapAccessDialog().windowTitle(), u"Accesso SNMP"_s);
}

namespace {
// Selects whole rows as Shift/Ctrl clicks on the row numbers do.
void selectRows(AccessGridView *g, const QList<int> &rows)
{
    // The current index is set before the selection is cleared, because setting it may itself
    // select that cell. Then each listed row is added through column 0 with the Rows flag, so gaps
    // such as {1, 3, 4} are allowed.
    g->setCurrentIndex(g->model()->index(rows.first() - 1, 2));
    g->selectionModel()->clearSelection();
    for (int r : rows)
        g->selectionModel()->select(g->model()->index(r - 1, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
// Joins the first count descriptions with commas, so blank rows leave empty fields, as in
// "a,c,d,,".
QString descriptions(const Fixture &f, AccessPage page, int count)
{
    QStringList out;
    for (int r = 1; r <= count; ++r)
        out << f.cell(page, r, page == AccessPage::Read ? Desc : 7);
    return out.join(u',');
}
} // namespace

// message begins with "?" for a question or "!" for an error; the rest is the expected text.
void TestSnmpAccess::severalRows_data()
{
    QTest::addColumn<QString>("action");  // delete / paste
    QTest::addColumn<QList<int>>("rows"); // selected (delete) or copied (paste)
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("targetPage"); // paste only
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("after"); // descriptions of read rows 1..5, or of the target page
    // clang-format off
    QTest::addRow("delete one row: question #1075")   << u"delete"_s << QList<int>{2}       << 0 << 0 << QList<bool>{true}  << u"?Are you sure to delete the Row number 2"_s << u"a,c,d,,"_s;
    // Deleting rows 1, 3 and 4 of a, b, c, d leaves b in row 1 and blanks below it.
    QTest::addRow("delete three rows, yes")           << u"delete"_s << QList<int>{1, 3, 4} << 0 << 0 << QList<bool>{true}  << u"?Are you sure to delete the 3 selected rows?"_s << u"b,,,,"_s;
    QTest::addRow("delete two rows, no")              << u"delete"_s << QList<int>{1, 2}    << 0 << 0 << QList<bool>{false} << u"?Are you sure to delete the 2 selected rows?"_s << u"a,b,c,d,"_s;
    // Pasting two rows at row 4 covers rows 4 and 5. Only row 4 (d) is in use, hence "1 of the
    // rows"; Yes gives a,b,c,a,b.
    QTest::addRow("paste two onto one used, yes")     << u"paste"_s  << QList<int>{1, 2}    << 4 << 0 << QList<bool>{true}  << u"?1 of the rows to paste over are already used. Do you want to overwrite the values?"_s << u"a,b,c,a,b"_s;
    QTest::addRow("paste two onto one used, no")      << u"paste"_s  << QList<int>{1, 2}    << 4 << 0 << QList<bool>{false} << u"?1 of the rows to paste over are already used. Do you want to overwrite the values?"_s << u"a,b,c,d,"_s;
    QTest::addRow("paste one onto used: #1100")       << u"paste"_s  << QList<int>{3}       << 1 << 0 << QList<bool>{true}  << u"?Row Already used. Do you want to overwrite the values?"_s << u"c,b,c,d,"_s;
    // Three rows pasted from row 255 would need rows 255 to 257, one past the last row, so nothing
    // is pasted.
    QTest::addRow("paste past row 256")               << u"paste"_s  << QList<int>{1, 2, 3} << 255 << 0 << QList<bool>{} << u"!The 3 copied rows do not fit: pasted from row 255 they would run past row 256."_s << u"a,b,c,d,"_s;
    QTest::addRow("paste read rows on the write page") << u"paste"_s << QList<int>{1, 2}    << 3 << 1 << QList<bool>{} << u"!Error!!! Copy a valid row before Paste it"_s << u"w,,,,"_s;
    // clang-format on
}

void TestSnmpAccess::severalRows()
{
    QFETCH(QString, action);
    QFETCH(QList<int>, rows);
    QFETCH(int, target);
    QFETCH(int, targetPage);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, message);
    QFETCH(QString, after);
    Fixture f;
    QVERIFY(f.writeTrap({readRow(u"a"_s), readRow(u"b"_s), readRow(u"c"_s), readRow(u"d"_s)},
                        {writeRow(u"w"_s)}));
    f.show();
    f.desktop.answers = answers;
    AccessGridView *read = f.grid(AccessPage::Read);
    selectRows(read, rows);
    if (action == u"delete") {
        QTest::mouseClick(f.window->Btn_DelRow, Qt::LeftButton);
    } else {
        QTest::mouseClick(f.window->Btn_CopyRow, Qt::LeftButton);
        // One clipboard entry per selected row.
        QCOMPARE(f.app.Row_Clipboard.size(), rows.size());
        const AccessPage page = targetPage == 0 ? AccessPage::Read : AccessPage::Write;
        f.showPage(page);
        selectRows(f.grid(page), {target});
        QTest::mouseClick(f.window->Btn_PasteRow, Qt::LeftButton);
    }
    // The prefix picks whether the question list or the error list is compared, and mid(1) strips
    // it.
    const QStringList shown = message.startsWith(u'?') ? f.desktop.questions : f.desktop.errors;
    QCOMPARE(shown, QStringList{message.mid(1)});
    QCOMPARE(descriptions(f, targetPage == 0 ? AccessPage::Read : AccessPage::Write, 5), after);
}

// Three undoable steps (typing, a row delete and a CSV import) must undo and redo in order, by key
// and by button. Undoing everything returns to the loaded content.
void TestSnmpAccess::undoRedoAcrossRowOperationsAndImport()
{
    Fixture f;
    QVERIFY(f.writeTrap({readRow(u"a"_s), readRow(u"b"_s, {{u"Position"_s, u"8"_s}})}));
    const QString csv = f.dir.filePath(u"points.csv"_s);
    // The CSV header names the columns it fills; the two data lines become x1 and x2 with CRLF
    // endings.
    QVERIFY(writeFile(csv, "Community_Name,Type,Position,Bit,NumBits,Description,IP_Address\r\n"
                           "Public,Int,0,0,8,x1,10.0.0.1\r\nPublic,Int,1,0,8,x2,10.0.0.1\r\n"));
    f.show();
    QVERIFY(!f.window->Btn_Undo->isEnabled());
    f.type(AccessPage::Read, 1, Desc, u"typed"_s);
    f.desktop.answers = {true};
    selectRows(f.grid(AccessPage::Read), {2});
    QTest::mouseClick(f.window->Btn_DelRow, Qt::LeftButton);
    f.desktop.openPaths = {csv};
    QTest::mouseClick(f.window->Btn_Import, Qt::LeftButton);
    QCOMPARE(f.desktop.errors, QStringList());
    // The import replaced the read rows: x1 and x2, and a blank third row.
    QCOMPARE(descriptions(f, AccessPage::Read, 3), u"x1,x2,"_s);
    QVERIFY(f.window->Btn_Undo->isEnabled() && !f.window->Btn_Redo->isEnabled());

    // Waits for the window to be active before sending the Ctrl+Z and Ctrl+Y shortcuts.
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    AccessGridView *g = f.grid(AccessPage::Read);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Z, Qt::ControlModifier); // the import
    QCOMPARE(descriptions(f, AccessPage::Read, 3), u"typed,,"_s);
    QTest::keyClick(g, Qt::Key_Z, Qt::ControlModifier); // the delete
    // Undoing the delete brings b back into row 2 while the typing stays in row 1.
    QCOMPARE(descriptions(f, AccessPage::Read, 3), u"typed,b,"_s);
    QTest::keyClick(g, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(descriptions(f, AccessPage::Read, 3), u"typed,,"_s);
    QTest::mouseClick(f.window->Btn_Undo, Qt::LeftButton);
    // The first Undo removes the delete that Ctrl+Y restored, and the second removes the typing,
    // so the content is back to a,b.
    QTest::mouseClick(f.window->Btn_Undo, Qt::LeftButton); // the typing
    QCOMPARE(descriptions(f, AccessPage::Read, 3), u"a,b,"_s);
    QVERIFY(!f.window->Btn_Undo->isEnabled() && f.window->Btn_Redo->isEnabled());
    // Back to the showing: Cancel closes without its question.
    f.desktop.questions.clear();
    QTest::mouseClick(f.window->Btn_Cancel, Qt::LeftButton);
    QCOMPARE(f.desktop.questions, QStringList());
    QVERIFY(!f.window->isVisible());
}

// Ctrl+D over a Position range lays the rows out one after another from the first cell; in other
// columns it copies the first cell down.
void TestSnmpAccess::fillDownLaysOutPositions()
{
    Fixture f;
    QVERIFY(f.writeTrap({readRow(u"a"_s, {{u"Position"_s, u"10"_s}}), readRow(u"b"_s), readRow(u"c"_s),
                         readRow(u"d"_s, {{u"Type"_s, u"String"_s}, {u"NumBits"_s, u"2"_s}})}));
    f.show();
    AccessGridView *g = f.grid(AccessPage::Read);
    g->setCurrentIndex(g->model()->index(0, Position));
    g->selectionModel()->select(
        QItemSelection(g->model()->index(0, Position), g->model()->index(3, Position)),
        QItemSelectionModel::ClearAndSelect);
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(f.desktop.errors, QStringList());
    QStringList positions;
    for (int r = 1; r <= 4; ++r)
        positions << f.cell(AccessPage::Read, r, Position);
    // Rows a, b and c are 16 bits, two bytes each: 10, then 12, 14, 16.
    QCOMPARE(positions.join(u','), u"10,12,14,16"_s); // each after the 16 bits of the row above
    // Another column copies its first cell.
    g->selectionModel()->select(QItemSelection(g->model()->index(0, Type), g->model()->index(3, Type)),
                                QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(g, Qt::Key_D, Qt::ControlModifier);
    // Type Int from row 1 overwrites row 4's String.
    QCOMPARE(f.cell(AccessPage::Read, 4, Type), u"Int"_s);
}

// Copies a block to the system clipboard as tab-separated text and pastes it back, then checks
// that a paste with a bad value changes nothing.
void TestSnmpAccess::clipboardRoundTrip()
{
    Fixture f;
    QVERIFY(f.writeTrap({readRow(u"a"_s, {{u"Mnemonic"_s, u"say \"hi\""_s}}), readRow(u"b"_s)}));
    f.show();
    AccessGridView *g = f.grid(AccessPage::Read);
    g->setCurrentIndex(g->model()->index(0, Ip));
    // The block spans Ip, the hidden Conversion and Mnemonic for rows 1 and 2, but the text holds
    // two columns per line.
    g->selectionModel()->select(QItemSelection(g->model()->index(0, Ip), g->model()->index(1, Mnemonic)),
                                QItemSelectionModel::ClearAndSelect);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    // The hidden Conversion column is left out, as a spreadsheet never saw it.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             u"192.168.1.125\t\"say \"\"hi\"\"\"\n192.168.1.125\tnote b\n"_s);
    f.select(AccessPage::Read, 5, Ip);
    // Pasting at row 5, Ip fills Ip and Mnemonic of rows 5 and 6, skipping the hidden column as
    // the copy did.
    QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.cell(AccessPage::Read, 5, Mnemonic), u"say \"hi\""_s);
    QCOMPARE(f.cell(AccessPage::Read, 6, Ip), u"192.168.1.125"_s);
    // A value a cell cannot hold: named, and nothing pasted.
    QGuiApplication::clipboard()->setText(u"3\t7\n9\t8\n"_s);
    f.select(AccessPage::Read, 8, Bit);
    QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.desktop.errors,
             QStringList{u"Row 9, column Start Bit cannot hold \"9\": nothing was pasted."_s});
    QCOMPARE(f.cell(AccessPage::Read, 8, Bit), QString());
}

// OK asks about overlapping bit spans one table at a time, and No stops the save at that table.
void TestSnmpAccess::okAsksAboutSharedBits_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("saved");
    // Read row 1 covers bytes 4 and 5 and row 3 sits at byte 5, bit 7, so they share byte 5. Both
    // write rows use byte 8.
    const QString read = u"Rows 1 and 3 of the read table share bits of byte 5. Save anyway?"_s;
    const QString write = u"Rows 1 and 2 of the write table share bits of byte 8. Save anyway?"_s;
    // clang-format off
    QTest::addRow("no to the read table")  << QList<bool>{false}      << QStringList{read}        << false;
    QTest::addRow("yes, then no")          << QList<bool>{true, false} << QStringList{read, write} << false;
    QTest::addRow("yes to both")           << QList<bool>{true, true}  << QStringList{read, write} << true;
    // clang-format on
}

void TestSnmpAccess::okAsksAboutSharedBits()
{
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, saved);
    // Row d uses the same default bytes as row 1 but is disabled, so the question names only rows
    // 1 and 3; row b at byte 20 overlaps nothing.
    Fixture f;
    QVERIFY(
        f.writeTrap({readRow(u"a"_s), readRow(u"b"_s, {{u"Position"_s, u"20"_s}}),
                     readRow(u"c"_s, {{u"Position"_s, u"5"_s}, {u"Bit"_s, u"7"_s}, {u"NumBits"_s, u"1"_s}}),
                     readRow(u"d"_s, {{u"Enable"_s, u"N"_s}})},
                    {writeRow(u"w1"_s), writeRow(u"w2"_s)}));
    f.show();
    // The Mnemonic edit gives OK something to save, and its text shows in the file whether the
    // save happened.
    f.type(AccessPage::Read, 2, Mnemonic, u"changed"_s);
    f.desktop.answers = answers;
    QTest::mouseClick(f.window->Btn_OK, Qt::LeftButton);
    QCOMPARE(f.desktop.questions, questions);
    QCOMPARE(!f.window->isVisible(), saved);
    QCOMPARE(readFile(f.file()).contains("changed"), saved);
}

// Export then import of the read table keeps a Mnemonic with a comma, quotes and a non-ASCII
// letter. A refused import names the CSV line and leaves the grid as it was.
void TestSnmpAccess::exportThenImport()
{
    Fixture f;
    QVERIFY(f.writeTrap({readRow(u"a"_s, {{u"Mnemonic"_s, u"Füllstand, \"oben\""_s}}),
                         readRow(u"b"_s, {{u"Position"_s, u"8"_s}})},
                        {writeRow(u"w"_s)}));
    f.show();
    const QString csv = f.dir.filePath(u"read.csv"_s);
    f.desktop.savePaths = {csv};
    QTest::mouseClick(f.window->Btn_Export, Qt::LeftButton);
    // The exported field is quoted with doubled inner quotes, and the non-ASCII letter is written
    // as its UTF-8 bytes.
    QVERIFY(readFile(csv).contains("\"F\xC3\xBCllstand, \"\"oben\"\"\""));
    // The file now has no read rows, so after Cancel and a new show() the rows seen can only come
    // from the import.
    QVERIFY(f.writeTrap({}, {writeRow(u"w"_s)})); // what the import must bring back
    QTest::mouseClick(f.window->Btn_Cancel, Qt::LeftButton);
    f.show();
    f.desktop.openPaths = {csv};
    QTest::mouseClick(f.window->Btn_Import, Qt::LeftButton);
    QCOMPARE(f.desktop.errors, QStringList());
    QCOMPARE(f.cell(AccessPage::Read, 1, Mnemonic), u"Füllstand, \"oben\""_s);
    // A refused import names the CSV line and changes nothing.
    QVERIFY(writeFile(csv, "Community_Name,Type,Position,Bit,NumBits,Description,IP_Address\n"
                           "Public,Int,0,0,8,x1,10.0.0.1\nPublic,,1,0,8,x2,10.0.0.1\n"));
    f.desktop.openPaths = {csv};
    QTest::mouseClick(f.window->Btn_Import, Qt::LeftButton);
    QCOMPARE(f.desktop.errors, QStringList{u"CSV line 3: Error row 2"_s + f.app.texts[1061]});
    QCOMPARE(f.cell(AccessPage::Read, 1, Desc), u"a"_s);
    f.desktop.answers = {true};
    // One Yes is queued for any question OK may ask before saving.
    QTest::mouseClick(f.window->Btn_OK, Qt::LeftButton);
    QVERIFY(!f.window->isVisible());
    // In the saved XML the quotes of the imported Mnemonic are written as &quot; and the letter as
    // UTF-8.
    QVERIFY(readFile(f.file()).contains("Mnemonic=\"F\xC3\xBCllstand, &quot;oben&quot;\""));
}

// The data map follows grid edits at once, and a click on a byte selects the row that covers it.
void TestSnmpAccess::dataMapFollowsEditsAndSelects()
{
    Fixture f;
    QVERIFY(f.writeTrap({readRow(u"a"_s), readRow(u"b"_s, {{u"Position"_s, u"100"_s}})}));
    f.show();
    DataMapView *map = f.window->Data_Map;
    f.type(AccessPage::Read, 2, Position, u"5"_s);
    // Row 1 covers bytes 4 and 5, and row 2, typed to start at byte 5, now overlaps it; the map
    // reports that as {1, 2, 5}.
    QCOMPARE(map->map(AccessPage::Read).overlaps, (QList<SpanOverlap>{{1, 2, 5}}));
    f.window->PageControl1->setCurrentWidget(f.window->TS_Data_Map);
    QCOMPARE(f.window->PageControl1->tabText(2), u"Data Map"_s);
    QVERIFY(QTest::qWaitForWindowExposed(map));
    // Byte 6 lies in row 2's span only; a click there selects row 2 on the read page.
    const QRect r = DataMapLayout::bitRects(AccessPage::Read, 6 * 8, 6 * 8 + 1).first();
    QTest::mouseClick(map, Qt::LeftButton, {}, r.center());
    QCOMPARE(f.window->activePage(), AccessPage::Read);
    QCOMPARE(f.grid(AccessPage::Read)->currentDataRow(), 2);
    QCOMPARE(map->rowAt(r.center())->second, 2);
}

// QTEST_MAIN supplies main() and runs every private slot in declaration order; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSnmpAccess)
#include "tst_snmpaccess.moc"
