// The access table editor at scale: several rows, undo, fill down, the clipboard, CSV and the data map.
#include "core/shell/AppState.h"
#include "core/snmp/AccessCsv.h"
#include "core/snmp/DataMap.h"
#include "core/text/TextNames.h"
#include "ui/common/WindowLook.h"
#include "ui/platform/Desktop.h"
#include "ui/snmp/AccessGridModel.h"
#include "ui/snmp/AccessGridView.h"
#include "ui/snmp/DataMapView.h"
#include "ui/snmp/USNMP_Trap_Access.h"

#include "core/common/SaveFile.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessaro {

namespace {
// Undo and redo are square buttons of this size.
constexpr int kSmallButton = 28;
} // namespace

// Runs from the constructor after the grids and the button band exist and before Set_Lang. Undo
// and redo are 28-pixel squares at x 724 and 756; export and import follow at 792 and 910.
void TFSNMP_Trap_Access::setUpScale()
{
    Btn_Undo = addButton(P_Button, "Btn_Undo", 724, 6, kSmallButton, kSmallButton);
    Btn_Undo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    Btn_Redo = addButton(P_Button, "Btn_Redo", 756, 6, kSmallButton, kSmallButton);
    Btn_Redo->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    Btn_Export = addButton(P_Button, "Btn_Export", 792, 6, 110, 28);
    Btn_Import = addButton(P_Button, "Btn_Import", 910, 6, 110, 28);
    // Without auto-default, a focused one of these buttons never becomes the default that Enter
    // presses.
    for (QPushButton *b : {Btn_Undo, Btn_Redo, Btn_Export, Btn_Import})
        b->setAutoDefault(false);
    connect(Btn_Undo, &QPushButton::clicked, this, &TFSNMP_Trap_Access::Btn_UndoClick);
    connect(Btn_Redo, &QPushButton::clicked, this, &TFSNMP_Trap_Access::Btn_RedoClick);
    connect(Btn_Export, &QPushButton::clicked, this, &TFSNMP_Trap_Access::Btn_ExportClick);
    connect(Btn_Import, &QPushButton::clicked, this, &TFSNMP_Trap_Access::Btn_ImportClick);

    // An open cell editor keeps its own Ctrl+Z: it takes the shortcut first.
    const std::pair<QKeySequence, void (TFSNMP_Trap_Access::*)()> keys[] = {
        {QKeySequence::Undo, &TFSNMP_Trap_Access::Btn_UndoClick},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), &TFSNMP_Trap_Access::Btn_RedoClick},
        {QKeySequence(Qt::CTRL | Qt::Key_D), &TFSNMP_Trap_Access::fillDown}};
    for (const auto &[key, handler] : keys) {
        auto *shortcut = new QShortcut(key, this);
        // WindowShortcut lets the keys work from any widget in the dialog's window, not only from
        // a grid.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    }
    // Cell edits made in place reach the editor through the model. dataChanged keeps the undo
    // buttons and the map in step with them.
    for (AccessGridView *grid : {ACG_SNMP_Read, ACG_SNMP_Write}) {
        grid->copyRequested = [this] { copyCells(); };
        grid->pasteRequested = [this] { pasteCells(); };
        connect(grid->model(), &QAbstractItemModel::dataChanged, this, [this] { cellsChanged(); });
    }

    // The data map is added as the third tab, so read and write keep indexes 0 and 1.
    TS_Data_Map = new QWidget;
    TS_Data_Map->setObjectName(QStringLiteral("TS_Data_Map"));
    auto *scroll = new QScrollArea(TS_Data_Map);
    auto *layout = new QVBoxLayout(TS_Data_Map);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    Data_Map = new DataMapView(m_app.texts, scroll);
    scroll->setWidget(Data_Map);
    PageControl1->addTab(TS_Data_Map, QString());
    // `row` is a data row counted from 1. The grid moves to the previous model row, column 2, and
    // selects the whole row.
    Data_Map->spanClicked = [this](AccessPage page, int row) {
        PageControl1->setCurrentWidget(page == AccessPage::Read ? TS_SNMP_Read : TS_SNMP_Write);
        AccessGridView *grid = page == AccessPage::Read ? ACG_SNMP_Read : ACG_SNMP_Write;
        grid->setCurrentIndex(grid->model()->index(row - 1, 2));
        grid->selectRow(row - 1);
    };
}

void TFSNMP_Trap_Access::setLangScale()
{
    const TextTable &t = m_app.texts;
    Btn_Undo->setToolTip(t[Text::UndoTip]);
    Btn_Redo->setToolTip(t[Text::RedoTip]);
    Btn_Export->setText(t[Text::CsvExport]);
    Btn_Export->setToolTip(t[Text::CsvExportTip]);
    Btn_Import->setText(t[Text::CsvImport]);
    Btn_Import->setToolTip(t[Text::CsvImportTip]);
    // The data map tab is found by its widget, not by a fixed index.
    PageControl1->setTabText(PageControl1->indexOf(TS_Data_Map), t[Text::DataMapTab]);
    Data_Map->update();
}

void TFSNMP_Trap_Access::cellsChanged()
{
    // Both buttons follow the editor's history, and the map gets the whole table again on every
    // call.
    Btn_Undo->setEnabled(m_editor.canUndo());
    Btn_Redo->setEnabled(m_editor.canRedo());
    Data_Map->setTable(m_editor.table());
}

// Every selected cell adds its data row (model row + 1), without duplicates, and the list is
// sorted. For example, cells on model rows 4, 2 and 4 give {3, 5}. An empty selection falls back
// to the current data row, so the list is never empty.
QList<int> TFSNMP_Trap_Access::selectedRows(AccessGridView *grid) const
{
    QList<int> rows;
    for (const QModelIndex &index : grid->selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row() + 1))
            rows << index.row() + 1;
    }
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty())
        rows << grid->currentDataRow();
    return rows;
}

void TFSNMP_Trap_Access::Btn_UndoClick()
{
    // Both grids commit first, so a cell still being edited is written to the editor before its
    // history moves. Both models refresh because a step may touch either table.
    ACG_SNMP_Read->commitOpenEditor();
    ACG_SNMP_Write->commitOpenEditor();
    if (m_editor.undo()) {
        m_readModel->refresh();
        m_writeModel->refresh();
    }
    cellsChanged();
}

void TFSNMP_Trap_Access::Btn_RedoClick()
{
    ACG_SNMP_Read->commitOpenEditor();
    ACG_SNMP_Write->commitOpenEditor();
    if (m_editor.redo()) {
        m_readModel->refresh();
        m_writeModel->refresh();
    }
    cellsChanged();
}

void TFSNMP_Trap_Access::fillDown()
{
    const AccessPage page = activePage();
    AccessGridView *grid = gridOf(page);
    grid->commitOpenEditor();
    // Columns are kept in the order they first appear, and rows become a span of data rows.
    // `first` uses 0 for "not yet set", which is safe because data rows start at 1. For example,
    // cells on model rows 2 to 5 in columns 3 and 4 give cols {3, 4}, first 3 and last 6.
    QList<int> cols;
    int first = 0, last = 0;
    for (const QModelIndex &index : grid->selectionModel()->selectedIndexes()) {
        if (!cols.contains(index.column()))
            cols << index.column();
        first = first ? std::min(first, index.row() + 1) : index.row() + 1;
        last = std::max(last, index.row() + 1);
    }
    if (const auto failure = m_editor.fillDown(page, cols, first, last)) {
        // The failure names a text number and the row it is filled with.
        m_desktop.showError(this, m_app.texts[failure->textNo].arg(failure->row));
        return;
    }
    refreshGrid(page);
}

void TFSNMP_Trap_Access::copyCells()
{
    const AccessPage page = activePage();
    AccessGridView *grid = gridOf(page);
    // top and bottom are data rows, and the box spans every selected cell. For example, model rows
    // 1 to 2 and columns 3 to 5 give top 2, bottom 3, left 3 and right 5.
    int top = 0, bottom = 0, left = 0, right = 0;
    for (const QModelIndex &index : grid->selectionModel()->selectedIndexes()) {
        const int r = index.row() + 1, c = index.column();
        top = top ? std::min(top, r) : r;
        left = left ? std::min(left, c) : c;
        bottom = std::max(bottom, r);
        right = std::max(right, c);
    }
    // With no selection, the current cell is copied on its own. With neither, nothing reaches the
    // clipboard.
    if (!top && grid->currentIndex().isValid())
        top = bottom = grid->currentDataRow(), left = right = grid->currentIndex().column();
    if (top)
        QGuiApplication::clipboard()->setText(toTsv(m_editor.copyCells(page, top, bottom, left, right)));
}

void TFSNMP_Trap_Access::pasteCells()
{
    const AccessPage page = activePage();
    AccessGridView *grid = gridOf(page);
    grid->commitOpenEditor();
    const QList<QStringList> values = parseTsv(QGuiApplication::clipboard()->text());
    // An empty clipboard, or a grid with no current cell, pastes nothing.
    if (values.isEmpty() || !grid->currentIndex().isValid())
        return;
    // A paste starting in column 0 begins in column 1 instead.
    const int col = std::max(grid->currentIndex().column(), 1);
    if (const auto refusal = m_editor.pasteCells(page, col, grid->currentDataRow(), values)) {
        // A refusal in column 1 or higher names the column by its header; any other column is
        // named by its number.
        const QString column = refusal->col > 0 ? m_editor.grid(page).column(refusal->col).header
                                                : QString::number(refusal->col);
        m_desktop.showError(
            this, m_app.texts[Text::PasteCellRefused].arg(refusal->row).arg(column, refusal->value));
        return;
    }
    refreshGrid(page);
}

bool TFSNMP_Trap_Access::confirmOverlaps()
{
    // The overlaps are worked out on a copy of the current table. Only the first overlap of each
    // table is shown, and each table is asked about separately. No on either question stops OK.
    const AccessTable table = m_editor.table();
    for (AccessPage page : {AccessPage::Read, AccessPage::Write}) {
        const ArrayMap map = page == AccessPage::Read ? readArrayMap(table) : writeArrayMap(table);
        if (map.overlaps.isEmpty())
            continue;
        const SpanOverlap &o = map.overlaps.first();
        PageControl1->setCurrentWidget(page == AccessPage::Read ? TS_SNMP_Read : TS_SNMP_Write);
        // The cursor goes to the second row of the pair (rowB), in model row rowB - 1 and column
        // 8.
        gridOf(page)->setCurrentIndex(gridOf(page)->model()->index(o.rowB - 1, 8));
        if (!m_desktop.askYesNo(this,
                                overlapMessage(m_app.texts, page, o) + u' ' + m_app.texts[Text::SaveAnyway]))
            return false;
    }
    return true;
}

void TFSNMP_Trap_Access::Btn_ExportClick()
{
    // From the data map tab this exports the read table, because activePage treats every tab other
    // than write as Read.
    const AccessPage page = activePage() == AccessPage::Write ? AccessPage::Write : AccessPage::Read;
    gridOf(page)->commitOpenEditor();
    const QString path = m_desktop.saveFileName(this, m_app.texts[Text::CsvExport],
                                                m_app.configuration.folder, m_app.texts[Text::CsvFilter]);
    if (path.isEmpty())
        return;
    // An existing file is replaced only after Yes.
    if (QFileInfo::exists(path) && !m_desktop.askYesNo(this, m_app.texts[Text::AskReplaceFile]))
        return;
    if (const WriteResult r = saveFileWhole(path, exportCsv(m_editor.table(), page)); !r.ok())
        m_desktop.showError(this, r.error);
}

void TFSNMP_Trap_Access::Btn_ImportClick()
{
    const AccessPage page = activePage();
    gridOf(page)->commitOpenEditor();
    const QString path = m_desktop.openFileName(this, m_app.texts[Text::CsvImport],
                                                m_app.configuration.folder, m_app.texts[Text::CsvFilter]);
    if (path.isEmpty())
        return;
    const Result<QByteArray> bytes = readCsvFile(path);
    if (!bytes.ok()) {
        m_desktop.showError(
            this, QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), bytes.error));
        return;
    }
    // The file is parsed against the current table. On failure the editor is left unchanged.
    const CsvImport result = importCsv(bytes.value, page, m_editor.table());
    if (!result.ok()) {
        m_desktop.showError(this, csvFailureMessage(m_app.texts, *result.failure));
        return;
    }
    // Only the rows of the active page's table are replaced.
    m_editor.replaceRows(page, result.table);
    refreshGrid(page);
    // Overlaps are allowed, as on OK, but never silently.
    if (!result.overlaps.isEmpty()) {
        QStringList lines;
        // At most ten overlaps are listed: fourteen found still give ten lines.
        for (const SpanOverlap &o : result.overlaps.mid(0, 10))
            lines << overlapMessage(m_app.texts, page, o);
        m_desktop.showError(this, lines.join(u'\n'));
    }
}

} // namespace tessaro
