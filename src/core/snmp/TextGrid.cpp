/*
 * Stores a fixed-size grid of cell texts and performs the SNMP access editor's row edits on it.
 * The constructor puts the column headers in row 0. cell and setCell ignore positions outside the
 * grid, so row edits may pass row numbers and short clipboards without further checks. Del_Row,
 * Ins_Row and Paste_Row move whole data rows through rowCells and setRowCells, which leave column
 * 0 alone. Name-character checks, IP cell reading and the Enter key's next cell also live here.
 */
#include "core/snmp/TextGrid.h"

#include "core/common/Ipv4.h"

#include <algorithm>

namespace tessaro {

TextGrid::TextGrid(int rowCount, QList<Column> columns) : m_rows(rowCount), m_columns(std::move(columns))
{
    m_cells.resize(m_rows);
    for (QStringList &row : m_cells)
        row.resize(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        m_cells[0][c] = m_columns.at(c).header;
}

QString TextGrid::cell(int col, int row) const
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_columns.size())
        return {};
    return m_cells.at(row).at(col);
}

void TextGrid::setCell(int col, int row, const QString &text)
{
    if (row >= 0 && row < m_rows && col >= 0 && col < m_columns.size())
        m_cells[row][col] = text;
}

QStringList TextGrid::rowCells(int row) const
{
    return row >= 0 && row < m_rows ? m_cells.at(row).mid(1) : QStringList();
}

void TextGrid::setRowCells(int row, const QStringList &cells)
{
    // cells.value gives an empty text past the list's end, so passing {} blanks the row and extra
    // entries are ignored.
    for (int c = 1; c < columnCount(); ++c)
        setCell(c, row, cells.value(c - 1));
}

void Del_Row(int row, TextGrid &grid)
{
    const int last = grid.rowCount() - 1;
    if (row < 1 || row > last)
        return;
    // With rows 1 to 5, deleting row 2 copies 3 to 2, 4 to 3 and 5 to 4, then blanks row 5.
    for (int i = row; i < last; ++i)
        grid.setRowCells(i, grid.rowCells(i + 1));
    grid.setRowCells(last, {});
}

bool rowInUse(const TextGrid &grid, int row)
{
    for (int c = 1; c < grid.columnCount(); ++c) {
        if (grid.column(c).editor != CellEditor::CheckBox && !grid.cell(c, row).trimmed().isEmpty())
            return true;
    }
    return false;
}

void Ins_Row(int row, TextGrid &grid)
{
    const int last = grid.rowCount() - 1;
    if (row < 1 || row > last)
        return;
    // Copying runs from the bottom up so that each row is copied before it is overwritten; the old
    // last row is lost.
    for (int i = last - 1; i >= row; --i)
        grid.setRowCells(i + 1, grid.rowCells(i));
    grid.setRowCells(row, {});
}

void Copy_Row(const TextGrid &grid, int row, QStringList &clipboard)
{
    clipboard = grid.rowCells(row);
}

PasteCheck rowPasteCheck(const TextGrid &grid, int row, bool copiedHere, const QStringList &clipboard)
{
    if (!copiedHere)
        return PasteCheck::NoCopy;
    // A clipboard of another width (copied from a grid with a different column count) is refused.
    if (clipboard.size() != grid.columnCount() - 1)
        return PasteCheck::WrongWidth;
    return rowInUse(grid, row) ? PasteCheck::RowInUse : PasteCheck::Free;
}

void Paste_Row(TextGrid &grid, int row, const QStringList &clipboard)
{
    if (row >= 1 && row < grid.rowCount())
        grid.setRowCells(row, clipboard);
}

bool nameCharsRefused(const QString &text, bool firstLower)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool lower = c >= u'a' && c <= u'z';
        // With firstLower, the first character must be a lower-case letter: "1abc" is refused,
        // "abc1" is accepted.
        const bool ok =
            (i == 0 && firstLower) ? lower : (lower || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'));
        if (!ok)
            return true;
    }
    return false;
}

IpOctets Str_To_IP(QStringView text)
{
    const Ipv4Address ip = readIpv4(text, Ipv4Rules::tableCell());
    // failed is set whenever readIpv4 reports the text as not valid.
    return {ip.octets, !ip.ok()};
}

} // namespace tessaro

namespace tessaro {

std::optional<GridCell> nextEnterCell(const TextGrid &grid, int col, int row)
{
    if (col <= 0 || row <= 0 || col >= grid.columnCount() || row >= grid.rowCount())
        return std::nullopt;
    for (int c = col + 1; c < grid.columnCount(); ++c) {
        if (!grid.column(c).hidden)
            return GridCell{c, row};
    }
    int first = 1;
    while (first < grid.columnCount() && grid.column(first).hidden)
        ++first;
    // After the last row, Enter wraps to row 1: with rowCount 4, leaving row 3 goes to row 1.
    return GridCell{first, row + 1 < grid.rowCount() ? row + 1 : 1};
}

} // namespace tessaro
