// The editor's edits of many cells or rows at once, and its history.
#include "core/snmp/AccessEditor.h"

#include "core/snmp/DataMap.h"
#include "core/text/TextNames.h"

#include <algorithm>

namespace tessaro {

namespace {

// Keeps only data rows (1 to rowCount-1), sorted and without duplicates; for example {5, 0, 3, 5}
// with 10 rows gives {3, 5}.
QList<int> distinctRows(QList<int> rows, int rowCount)
{
    rows.removeIf([rowCount](int r) { return r < 1 || r >= rowCount; });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Column 0 is never included, even when col is 0 or negative, and hidden columns are skipped so
// clipboard cells line up with what the user sees.
QList<int> visibleColumnsFrom(const TextGrid &g, int col)
{
    QList<int> cols;
    for (int c = std::max(col, 1); c < g.columnCount(); ++c) {
        if (!g.column(c).hidden)
            cols.append(c);
    }
    return cols;
}

} // namespace

// Snapshots the whole table before and after the change, so the history holds both states however
// many cells the change touches.
void AccessEditor::step(const std::function<void()> &change)
{
    const AccessTable before = table();
    change();
    m_history.record(before, table());
}

// Used by undo and redo: both pages are rewritten and then renumbered from the restored Enable
// cells.
void AccessEditor::putTable(const AccessTable &t)
{
    putReadRows(m_read, t.read);
    putWriteRows(m_write, t.write);
    Index_Row_Build(m_read);
    Index_Row_Build(m_write);
}

bool AccessEditor::undo()
{
    // The history replaces the current table with the state to restore; it returns false when
    // there is nothing to undo, and the grids stay as they are.
    AccessTable t = table();
    if (!m_history.undo(t))
        return false;
    putTable(t);
    return true;
}

bool AccessEditor::redo()
{
    AccessTable t = table();
    if (!m_history.redo(t))
        return false;
    putTable(t);
    return true;
}

void AccessEditor::deleteRows(AccessPage page, QList<int> rows)
{
    TextGrid &g = grid(page);
    rows = distinctRows(std::move(rows), g.rowCount());
    // All the deletions together form one history step.
    step([&] {
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) // from the bottom: the others stay put
            Del_Row(*it, g);
    });
}

QList<QStringList> AccessEditor::copyRows(AccessPage page, QList<int> rows)
{
    QList<QStringList> cells;
    // Rows are copied in ascending order, whatever order they were passed in.
    for (int r : distinctRows(std::move(rows), grid(page).rowCount()))
        cells.append(grid(page).rowCells(r));
    Do_Copy_In_Read = page == AccessPage::Read;
    Do_Copy_In_Write = page == AccessPage::Write;
    return cells;
}

AccessEditor::RowsPaste AccessEditor::checkPasteRows(AccessPage page, int row,
                                                     const QList<QStringList> &clipboard) const
{
    const TextGrid &g = grid(page);
    // The permission comes from copyRow or copyRows on this page; an empty clipboard is treated
    // like no copy.
    if (!(page == AccessPage::Read ? Do_Copy_In_Read : Do_Copy_In_Write) || clipboard.isEmpty())
        return {PasteCheck::NoCopy};
    for (const QStringList &cells : clipboard) {
        // Each clipboard row must have one cell per data column, not counting the row-number
        // column.
        if (cells.size() != g.columnCount() - 1)
            return {PasteCheck::WrongWidth};
    }
    // The whole block must fit; for example, pasting 3 rows at row 8 needs a rowCount of at least
    // 11.
    if (row < 1 || row + clipboard.size() > g.rowCount())
        return {PasteCheck::PastEnd};
    int inUse = 0;
    for (int r = row; r < row + clipboard.size(); ++r)
        inUse += rowInUse(g, r) ? 1 : 0;
    // In-use target rows are counted for the question to the user, and RowInUse does not stop
    // pasteRows.
    return {inUse > 0 ? PasteCheck::RowInUse : PasteCheck::Free, inUse};
}

void AccessEditor::pasteRows(AccessPage page, int row, const QList<QStringList> &clipboard)
{
    if (const PasteCheck c = checkPasteRows(page, row, clipboard).check;
        c != PasteCheck::RowInUse && c != PasteCheck::Free)
        return;
    step([&] {
        for (int i = 0; i < clipboard.size(); ++i)
            Paste_Row(grid(page), row + i, clipboard.at(i));
    });
}

std::optional<AccessEditor::FillFailure> AccessEditor::fillDown(AccessPage page, const QList<int> &cols,
                                                                int firstRow, int lastRow)
{
    TextGrid &g = grid(page);
    // A range of fewer than two rows, or one outside the data rows, is ignored without a failure.
    if (firstRow < 1 || lastRow >= g.rowCount() || firstRow >= lastRow)
        return std::nullopt;
    const QStringList &names =
        page == AccessPage::Read ? SNMPReadRow::attributes() : SNMPWriteRow::attributes();
    const int position = int(names.indexOf(u"Position")) + 1;
    const int type = int(names.indexOf(u"Type")) + 1, bit = int(names.indexOf(u"Bit")) + 1;
    const int size = int(names.indexOf(u"NumBits")) + 1;
    // Works on a copy, so a failure returns with the grid untouched; the copy replaces the grid
    // inside step only on success.
    TextGrid filled = g;
    // The other columns first: a position follows the size of the row above as filled.
    for (int c : cols) {
        // Columns that cannot be edited, such as the row number, are never filled; Position is
        // computed in the second pass.
        if (c == position || !editable(page, c))
            continue;
        for (int r = firstRow + 1; r <= lastRow; ++r)
            filled.setCell(c, r, g.cell(c, firstRow));
    }
    if (cols.contains(position)) {
        for (int r = firstRow + 1; r <= lastRow; ++r) {
            // Each position comes from the row above as already filled, so positions chain down:
            // the third row follows the second row's new position.
            const std::optional<int> next =
                nextFreePosition(filled.cell(type, r - 1), filled.cell(position, r - 1),
                                 filled.cell(bit, r - 1), filled.cell(size, r - 1));
            // The failure names the row above, whose type, place or size could not be read.
            if (!next)
                return FillFailure{Text::FillRowUnreadable, r - 1};
            // The failure names the row being filled, when the next free byte is at or past
            // NByte_IN or NByte_OUT.
            if (*next >= (page == AccessPage::Read ? NByte_IN : NByte_OUT))
                return FillFailure{Text::FillPastTheArray, r};
            filled.setCell(position, r, QString::number(*next));
        }
    }
    step([&] {
        g = filled;
        // Column 1 is Enable, so filling it renumbers the page.
        if (cols.contains(1))
            Index_Row_Build(g);
    });
    return std::nullopt;
}

QList<QStringList> AccessEditor::copyCells(AccessPage page, int firstRow, int lastRow, int firstCol,
                                           int lastCol) const
{
    const TextGrid &g = grid(page);
    QList<int> cols = visibleColumnsFrom(g, firstCol);
    // Keeps the visible columns from firstCol up to lastCol; the loop below limits the rows to the
    // data rows.
    cols.removeIf([lastCol](int c) { return c > lastCol; });
    QList<QStringList> cells;
    for (int r = std::max(firstRow, 1); r <= lastRow && r < g.rowCount(); ++r) {
        QStringList line;
        for (int c : cols)
            line << g.cell(c, r);
        cells << line;
    }
    return cells;
}

std::optional<AccessEditor::CellRefusal> AccessEditor::pasteCells(AccessPage page, int col, int row,
                                                                  const QList<QStringList> &values)
{
    TextGrid &g = grid(page);
    // Pasted values map onto the visible columns in order, so a hidden column is skipped rather
    // than filled.
    const QList<int> cols = visibleColumnsFrom(g, col);
    // Values are validated into a copy, and the first refusal returns before the grid or the
    // history changes.
    TextGrid pasted = g;
    for (int i = 0; i < values.size(); ++i) {
        const int r = row + i;
        for (int k = 0; k < values.at(i).size(); ++k) {
            const QString &value = values.at(i).at(k);
            // A value that lands past the last visible column reports col -1; one outside the data
            // rows reports its row.
            if (k >= cols.size() || r < 1 || r >= g.rowCount())
                return CellRefusal{r, k < cols.size() ? cols.at(k) : -1, value};
            // With cut set to false, an over-long value is refused rather than truncated.
            const std::optional<QString> held = typedValue(page, cols.at(k), value, false);
            if (!held)
                return CellRefusal{r, cols.at(k), value};
            pasted.setCell(cols.at(k), r, *held);
        }
    }
    step([&] {
        // The paste touches the Enable column only if it starts at column 1, since that is then
        // the first visible column.
        const bool enable = !cols.isEmpty() && cols.first() == 1;
        g = pasted;
        if (enable)
            Index_Row_Build(g);
    });
    return std::nullopt;
}

void AccessEditor::replaceRows(AccessPage page, const AccessTable &rows)
{
    // Only the chosen page is taken from `rows`; the other page's rows in it are ignored.
    step([&] {
        if (page == AccessPage::Read)
            putReadRows(m_read, rows.read);
        else
            putWriteRows(m_write, rows.write);
        Index_Row_Build(grid(page));
    });
}

} // namespace tessaro
