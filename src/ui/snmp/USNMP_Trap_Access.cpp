/*
 * A dialog that edits the read and write access tables. m_editor holds every cell, and each page
 * has a view and a model that read from it. Each button first commits the open cell editor into
 * m_editor, then calls the matching editor operation, then calls refreshGrid, which reloads the
 * model and brings the undo buttons and the data map up to date through cellsChanged. OK goes
 * through several stages in order: check, overlap question, question about rows after an empty
 * one, and save. Any stage can stop with the dialog left open.
 */
#include "ui/snmp/USNMP_Trap_Access.h"

#include "core/shell/AppState.h"
#include "core/text/TextNames.h"
#include "ui/common/WindowLook.h"
#include "ui/platform/Desktop.h"
#include "ui/snmp/AccessCellDelegate.h"
#include "ui/snmp/AccessGridModel.h"
#include "ui/snmp/AccessGridView.h"
#include "ui/snmp/GridHelpers.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro {

namespace {
constexpr int kClientWidth = 1256;
constexpr int kClientHeight = 337;

QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

// Background of each column, column 0 in the window colour (no colour of its own).
const QList<QColor> kReadColours{QColor(),      rgb(0xFFD8B0), rgb(0xE0FAFE), rgb(0xE0FAFE), rgb(0xA8FFA8),
                                 rgb(0xA8FFA8), rgb(0xA8FFA8), rgb(0xA8FFA8), rgb(0xFCD6F4), rgb(0xFCD6F4),
                                 rgb(0xFFFFA8), rgb(0xD5D5FF), rgb(0xC9E4E4), rgb(0xFFD8B0), Qt::white};
// There is one colour per write-grid column, ten entries in all, against fifteen for the read
// grid. makeGrid gives each model its own copy.
const QList<QColor> kWriteColours{QColor(),      rgb(0xFFD8B0), rgb(0xE0FAFE), rgb(0xE0FAFE), rgb(0xFCD6F4),
                                  rgb(0xFCD6F4), rgb(0xFFFFA8), rgb(0xD5D5FF), rgb(0xFFD8B0), Qt::white};
// Pixel widths by column index: fifteen for the read grid and ten for the write grid. The
// constructor's loops set exactly as many columns as each list has entries.
const QList<int> kReadWidths{40, 50, 130, 60, 75, 50, 60, 65, 60, 60, 95, 130, 120, 100, 230};
const QList<int> kWriteWidths{40, 50, 130, 60, 60, 60, 95, 130, 100, 600};
// These are the index of the last column in each grid: 14 of 15 columns and 9 of 10. Hide_Columns
// sets that column's width again after the hidden columns are applied.
constexpr int kReadMnemonic = 14;
constexpr int kWriteMnemonic = 9;

// Collects the table's texts from first to last, both included and in order. When first is greater
// than last the list is empty.
QStringList texts(const TextTable &t, int first, int last)
{
    QStringList list;
    for (int n = first; n <= last; ++n)
        list << t[n];
    return list;
}
} // namespace

// The order of the steps matters. setUpScale needs both grids and their models to exist. Set_Lang,
// through setLangScale, needs the buttons and the data map page that setUpScale creates. So pages
// and grids come first, then the band buttons, setUpScale, Hide_Columns and Set_Lang.
TFSNMP_Trap_Access::TFSNMP_Trap_Access(AppState &app, Desktop &desktop, QWidget *parent)
    : FamilyDialog("TFSNMP_Trap_Access", parent), m_app(app), m_desktop(desktop), m_editor(app.texts)
{
    setClientSize(kClientWidth, kClientHeight);
    addTitleBand(32);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(areaBetweenBands());
    // The read page is tab 0 and the write page is tab 1. Set_Lang's setTabText(0 and 1) and
    // Hide_Columns' setTabVisible(1) depend on this order.
    TS_SNMP_Read = new QWidget;
    TS_SNMP_Read->setObjectName(QStringLiteral("TS_SNMP_Read"));
    TS_SNMP_Write = new QWidget;
    TS_SNMP_Write->setObjectName(QStringLiteral("TS_SNMP_Write"));
    PageControl1->addTab(TS_SNMP_Read, QString());
    PageControl1->addTab(TS_SNMP_Write, QString());
    // makeGrid also stores the new model into m_readModel or m_writeModel through its reference
    // parameter.
    ACG_SNMP_Read = makeGrid(TS_SNMP_Read, "ACG_SNMP_Read", AccessPage::Read, kReadColours, m_readModel);
    ACG_SNMP_Write =
        makeGrid(TS_SNMP_Write, "ACG_SNMP_Write", AccessPage::Write, kWriteColours, m_writeModel);
    for (int c = 0; c < kReadWidths.size(); ++c)
        ACG_SNMP_Read->setColumnWidth(c, kReadWidths.at(c));
    for (int c = 0; c < kWriteWidths.size(); ++c)
        ACG_SNMP_Write->setColumnWidth(c, kWriteWidths.at(c));

    addButtonBand();
    // The band buttons sit 118 pixels apart, starting from x 16: 16, 134, 252, 370, 488 and 606.
    Btn_OK = addBandButton("Btn_OK", Picture::Ok, 16);
    Btn_Cancel = addBandButton("Btn_Cancel", Picture::Cancel, 134);
    Btn_DelRow = addBandButton("Btn_DelRow", Picture::DeleteRow, 252);
    Btn_InsRow = addBandButton("Btn_InsRow", Picture::InsertRow, 370);
    Btn_CopyRow = addBandButton("Btn_CopyRow", Picture::CopyRow, 488);
    Btn_PasteRow = addBandButton("Btn_PasteRow", Picture::PasteRow, 606);

    connect(Btn_OK, &QPushButton::clicked, this, &TFSNMP_Trap_Access::Btn_OKClick);
    // QDialog::reject is virtual, so this connection reaches the override below. Cancel therefore
    // gets the same commit and unsaved-edits question as the other ways out.
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_DelRow, &QPushButton::clicked, this, &TFSNMP_Trap_Access::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &TFSNMP_Trap_Access::Btn_InsRowClick);
    connect(Btn_CopyRow, &QPushButton::clicked, this, &TFSNMP_Trap_Access::Btn_CopyRowClick);
    connect(Btn_PasteRow, &QPushButton::clicked, this, &TFSNMP_Trap_Access::Btn_PasteRowClick);

    setUpScale();

    PageControl1->setCurrentWidget(TS_SNMP_Read);
    // The isVisible test skips the focus move while the dialog is not shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (isVisible())
            activeGrid()->setFocus(Qt::OtherFocusReason);
    });
    Hide_Columns();
    Set_Lang();
}

// The grids read the editor's cells until they are gone: they go before the editor does.
TFSNMP_Trap_Access::~TFSNMP_Trap_Access()
{
    // Members such as m_editor are destroyed before the QWidget base deletes its children. That is
    // why the tab widget, with the pages, views and models under it, is deleted here by hand
    // first.
    delete PageControl1;
}

// Fills the page with a new view and gives it a model over the editor's `which` table. The model
// is returned through `model` and has the view as its parent, so it is deleted with the view. The
// delegate and the key hooks call back into this dialog.
AccessGridView *TFSNMP_Trap_Access::makeGrid(QWidget *page, const char *name, AccessPage which,
                                             QList<QColor> colours, AccessGridModel *&model)
{
    auto *view = new AccessGridView(page, name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    model = new AccessGridModel(m_editor, which, std::move(colours), view);
    view->setModel(model);
    // The settings are read when the event comes, so a change in the options takes effect at once.
    view->setItemDelegate(new AccessCellDelegate(
        m_editor, which, [this] { return m_app.settings.jumpFieldTables; },
        [this, view] { SGA_KeyPress(view, Qt::Key_Return); }, view));
    // The hook returns SGA_KeyPress's result, where true means the key was consumed.
    view->keyPressed = [this, view](int key) { return SGA_KeyPress(view, key); };
    // Escape out of a cell that is not being edited reaches the row buttons, then OK and Cancel.
    view->escapePressed = [this] { Btn_DelRow->setFocus(Qt::OtherFocusReason); };
    QHeaderView *header = view->horizontalHeader();
    // A header double-click passes row 0. Data cells pass index.row() + 1, so they never pass 0
    // and Auto_Size_Col leaves them alone.
    connect(header, &QHeaderView::sectionDoubleClicked, this,
            [this, view](int col) { Grid_DblClickCell(view, 0, col); });
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this,
            [this, view](int col) { Grid_DblClickCell(view, 0, col); });
    connect(view, &QAbstractItemView::doubleClicked, this, [this, view](const QModelIndex &index) {
        Grid_DblClickCell(view, index.row() + 1, index.column());
    });
    return view;
}

// Puts every shown text, including those of the scale controls, back from m_app.texts. The editor
// takes the table before both models refresh, so the refresh sees the new texts.
void TFSNMP_Trap_Access::Set_Lang()
{
    const TextTable &t = m_app.texts;
    setWindowTitle(t[Text::AccessTitle]);
    L_SW_Desc->setText(t[Text::AccessDesc]);
    L_SW_Desc->adjustSize();
    struct ButtonTexts
    {
        QPushButton *button;
        int caption, tip;
    };
    const ButtonTexts buttons[] = {{Btn_OK, Text::AccessOk, Text::AccessOkTip},
                                   {Btn_Cancel, Text::AccessCancel, Text::AccessCancelTip},
                                   {Btn_DelRow, Text::DeleteRowButton, Text::DeleteRowTip},
                                   {Btn_InsRow, Text::InsertRowButton, Text::InsertRowTip},
                                   {Btn_CopyRow, Text::CopyRowButton, Text::CopyRowTip},
                                   {Btn_PasteRow, Text::PasteRowButton, Text::PasteRowTip}};
    for (const auto &[button, caption, tip] : buttons) {
        button->setText(t[caption]);
        button->setToolTip(t[tip]);
    }
    // Tabs 0 and 1 are read and write, as added in the constructor. setLangScale finds the data
    // map tab by its widget instead.
    PageControl1->setTabText(0, t[Text::SnmpReadTab]);
    PageControl1->setTabText(1, t[Text::SnmpWriteTab]);
    m_editor.Set_Lang(t);
    // The hint lists are rebuilt here and again in Hide_Columns, so whichever of the two runs last
    // leaves them current.
    Hint_SNMP_Read = texts(t, Text::ReadHintFirst, Text::ReadHintLast);
    Hint_SNMP_Write = texts(t, Text::WriteHintFirst, Text::WriteHintLast);
    m_readModel->setHeaderHints(Hint_SNMP_Read);
    m_writeModel->setHeaderHints(Hint_SNMP_Write);
    m_readModel->refresh();
    m_writeModel->refresh();
    setLangScale();
}

// The editor decides which columns are hidden, and each view copies that from its TextGrid. The
// write tab is made visible on every call.
void TFSNMP_Trap_Access::Hide_Columns()
{
    m_editor.Hide_Columns();
    PageControl1->setTabVisible(1, true);
    ACG_SNMP_Read->applyHiddenColumns(m_editor.grid(AccessPage::Read));
    ACG_SNMP_Write->applyHiddenColumns(m_editor.grid(AccessPage::Write));
    ACG_SNMP_Read->setColumnWidth(kReadMnemonic, kReadWidths.at(kReadMnemonic));
    ACG_SNMP_Write->setColumnWidth(kWriteMnemonic, kWriteWidths.at(kWriteMnemonic));
    const TextTable &t = m_app.texts;
    Hint_SNMP_Read = texts(t, Text::ReadHintFirst, Text::ReadHintLast);
    Hint_SNMP_Write = texts(t, Text::WriteHintFirst, Text::WriteHintLast);
    m_readModel->setHeaderHints(Hint_SNMP_Read);
    m_writeModel->setHeaderHints(Hint_SNMP_Write);
}

void TFSNMP_Trap_Access::FormShow()
{
    const QString path = m_app.configuration.snmpTrapPath;
    // The load result is only kept here. Hide_Columns and the refresh run either way, so the grids
    // show whatever the editor holds after a failed load.
    const Result<> loaded = m_editor.load(path);
    Hide_Columns();
    for (AccessPage page : {AccessPage::Read, AccessPage::Write}) {
        refreshGrid(page);
        AccessGridView *view = gridOf(page);
        // A grid with no current cell starts at model row 0, column 1. Column 1 is also the lowest
        // column pasteCells writes to.
        if (!view->currentIndex().isValid())
            view->setCurrentIndex(view->model()->index(0, 1));
    }
    // Arrow keys work at once in the page shown.
    activeGrid()->setFocus(Qt::OtherFocusReason);
    cellsChanged();
    // The message comes once the window is up, so that the box stands over it and the reset rows show.
    if (!loaded.ok())
        QTimer::singleShot(0, this,
                           [this, text = QDir::toNativeSeparators(path) + QStringLiteral(":\n") +
                                         loaded.error] { m_desktop.showError(this, text); });
}

AccessPage TFSNMP_Trap_Access::activePage() const
{
    // Any tab other than the write page counts as Read, the data map tab included.
    return PageControl1->currentWidget() == TS_SNMP_Write ? AccessPage::Write : AccessPage::Read;
}

AccessGridView *TFSNMP_Trap_Access::activeGrid() const
{
    return gridOf(activePage());
}

AccessGridView *TFSNMP_Trap_Access::gridOf(AccessPage page) const
{
    return page == AccessPage::Read ? ACG_SNMP_Read : ACG_SNMP_Write;
}

AccessGridModel *TFSNMP_Trap_Access::modelOf(AccessPage page) const
{
    return page == AccessPage::Read ? m_readModel : m_writeModel;
}

// Every change made through the buttons ends here: the model reloads from the editor, then the
// undo buttons and the map follow.
void TFSNMP_Trap_Access::refreshGrid(AccessPage page)
{
    modelOf(page)->refresh();
    cellsChanged();
}

void TFSNMP_Trap_Access::Btn_OKClick()
{
    // Both grids commit their open editors first, so text still being typed in a cell is checked
    // and saved.
    ACG_SNMP_Read->commitOpenEditor();
    ACG_SNMP_Write->commitOpenEditor();
    if (const std::optional<AccessFailure> failure = m_editor.check()) {
        m_desktop.showError(this, accessFailureMessage(m_app.texts, *failure));
        // The error box comes first, then the cursor moves to the cell the failure names.
        showFailedCell(*failure);
        return;
    }
    if (!confirmOverlaps())
        return;
    // The file ends at the first row without a community: rows in use after it would be lost.
    for (AccessPage page : {AccessPage::Read, AccessPage::Write}) {
        if (const std::optional<int> row = m_editor.firstUnsavedRow(page)) {
            PageControl1->setCurrentWidget(page == AccessPage::Read ? TS_SNMP_Read : TS_SNMP_Write);
            AccessGridView *grid = gridOf(page);
            // The model row is one less than the data row the message names. For example, data row
            // 6 is model row 5, in column 2.
            grid->setCurrentIndex(grid->model()->index(*row - 1, 2));
            if (!m_desktop.askYesNo(this, m_app.texts[Text::RowsAfterEmptyDropped].arg(*row)))
                return;
            break;
        }
    }
    // A file that cannot be written leaves the old one as it was and the window open with the rows.
    if (const WriteResult r = m_editor.save(m_app.configuration.snmpTrapPath); !r.ok()) {
        m_desktop.showError(this, r.error);
        return;
    }
    // The dialog is accepted only once the save has succeeded.
    accept();
}

void TFSNMP_Trap_Access::showFailedCell(const AccessFailure &failure)
{
    // A failure without a cell leaves the cursor where it is.
    const std::optional<AccessFailureCell> cell = accessFailureCell(failure);
    if (!cell)
        return;
    const AccessPage page = cell->writeTable ? AccessPage::Write : AccessPage::Read;
    const QStringList &names = cell->writeTable ? SNMPWriteRow::attributes() : SNMPReadRow::attributes();
    PageControl1->setCurrentWidget(cell->writeTable ? TS_SNMP_Write : TS_SNMP_Read);
    AccessGridView *grid = gridOf(page);
    // Column 0 is not an attribute, so the column is the attribute's list index plus one. An
    // attribute at index 3 lands in column 4, and one that is missing from the list (indexOf gives
    // -1) lands in column 0.
    const QModelIndex index = grid->model()->index(failure.row - 1, int(names.indexOf(cell->attribute)) + 1);
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
    grid->setFocus(Qt::OtherFocusReason);
}

void TFSNMP_Trap_Access::reject()
{
    // Committing first makes an edit still open in a cell count in changed(). With no changes the
    // dialog closes without asking; No keeps it open.
    ACG_SNMP_Read->commitOpenEditor();
    ACG_SNMP_Write->commitOpenEditor();
    if (m_editor.changed() && !m_desktop.askYesNo(this, m_app.texts[Text::AskExitUnsaved]))
        return;
    FamilyDialog::reject();
}

void TFSNMP_Trap_Access::Btn_DelRowClick()
{
    const AccessPage page = activePage();
    AccessGridView *grid = gridOf(page);
    grid->commitOpenEditor();
    // selectedRows never returns an empty list, so rows.first() is always valid.
    const QList<int> rows = selectedRows(grid);
    // A single row appends its number to the text; several rows fill in their count. For example,
    // {4} gives the question followed by "4", and {2, 3, 7} gives the plural text with 3.
    const QString question = rows.size() == 1
                                 ? m_app.texts[Text::AskDeleteRow] + QString::number(rows.first())
                                 : m_app.texts[Text::AskDeleteRows].arg(rows.size());
    if (!m_desktop.askYesNo(this, question))
        return;
    m_editor.deleteRows(page, rows);
    refreshGrid(page);
}

void TFSNMP_Trap_Access::Btn_InsRowClick()
{
    const AccessPage page = activePage();
    AccessGridView *grid = gridOf(page);
    grid->commitOpenEditor();
    // A refused insert shows LastRowInUse and leaves the grid without a refresh.
    if (!m_editor.insertRow(page, grid->currentDataRow())) {
        m_desktop.showError(this, m_app.texts[Text::LastRowInUse]);
        return;
    }
    refreshGrid(page);
}

void TFSNMP_Trap_Access::Btn_CopyRowClick()
{
    const AccessPage page = activePage();
    AccessGridView *grid = gridOf(page);
    grid->commitOpenEditor();
    // The copied rows are handed to AppState instead of being kept in this dialog.
    m_app.storeCopiedRows(m_editor.copyRows(page, selectedRows(grid)));
}

void TFSNMP_Trap_Access::Btn_PasteRowClick()
{
    const AccessPage page = activePage();
    AccessGridView *grid = gridOf(page);
    grid->commitOpenEditor();
    // The paste starts at the lowest selected data row, since selectedRows sorts ascending.
    const int row = selectedRows(grid).first();
    const QList<QStringList> &rows = m_app.Row_Clipboard;
    const AccessEditor::RowsPaste check = m_editor.checkPasteRows(page, row, rows);
    // NoCopy, WrongWidth and PastEnd refuse with a message. RowInUse asks first, naming
    // check.inUse when several rows are pasted. Free goes straight on. For example, three rows
    // that do not fit from row 20 give PastedRowsDoNotFit with 3 and 20.
    switch (check.check) {
    case PasteCheck::NoCopy:
        m_desktop.showError(this, m_app.texts[Text::CopyValidRowFirst]);
        return;
    case PasteCheck::WrongWidth:
        m_desktop.showError(this, m_app.texts[Text::CopyBeforePaste]);
        return;
    case PasteCheck::PastEnd:
        m_desktop.showError(this, m_app.texts[Text::PastedRowsDoNotFit].arg(rows.size()).arg(row));
        return;
    case PasteCheck::RowInUse:
        if (!m_desktop.askYesNo(this, rows.size() == 1
                                          ? m_app.texts[Text::AskOverwriteRow]
                                          : m_app.texts[Text::AskOverwriteRows].arg(check.inUse)))
            return;
        break;
    case PasteCheck::Free:
        break;
    }
    m_editor.pasteRows(page, row, rows);
    refreshGrid(page);
}

void TFSNMP_Trap_Access::Grid_DblClickCell(AccessGridView *grid, int row, int col)
{
    // Row 0 stands for the header. Only then, and only with the setting on, is the column resized.
    Auto_Size_Col(*grid, m_app.settings.doubleClickAutoSize, row, col);
}

bool TFSNMP_Trap_Access::SGA_KeyPress(AccessGridView *grid, int key)
{
    // Any grid other than the write grid is treated as the read page. Enter_Next_Cell gets that
    // page's TextGrid from the editor.
    const AccessPage page = grid == ACG_SNMP_Write ? AccessPage::Write : AccessPage::Read;
    return Enter_Next_Cell(*grid, m_editor.grid(page), m_app.settings.jumpFieldTables, key);
}

} // namespace tessaro
