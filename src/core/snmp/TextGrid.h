#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace tessaro {

enum class CellEditor { None, Text, List, EditableList, CheckBox };

// A grid of text cells: row 0 is the header, column 0 the row number; columns 1.. hold data, hidden
// ones included. Check-box cells hold flagCell texts, "Y" or "N" (an empty cell shows as not ticked).
class TextGrid
{
public:
    struct Column
    {
        QString header;
        CellEditor editor = CellEditor::Text;
        bool hidden = false;
    };

    TextGrid(int rowCount, QList<Column> columns);

    int rowCount() const { return m_rows; }
    int columnCount() const { return int(m_columns.size()); }
    const Column &column(int c) const { return m_columns.at(c); }
    Column &column(int c) { return m_columns[c]; }

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    // The data cells of a row, columns 1.. in order.
    QStringList rowCells(int row) const;
    void setRowCells(int row, const QStringList &cells);

private:
    int m_rows;
    QList<Column> m_columns;
    QList<QStringList> m_cells; // [row][col]
};

// A row is in use when a cell other than a check box holds something besides blanks.
bool rowInUse(const TextGrid &grid, int row);

// Row operations: column 0 is never touched; hidden columns move with the visible ones. Ins_Row moves
// every row below down by one and so drops the last one: callers refuse it when that row is in use.
void Del_Row(int row, TextGrid &grid);
void Ins_Row(int row, TextGrid &grid);
// Replaces the clipboard with the data cells of the row.
void Copy_Row(const TextGrid &grid, int row, QStringList &clipboard);

// What a paste may do: refuse with a message, ask before overwriting a row in use, or go ahead.
// PastEnd: rows pasted from there would run past the grid's last row.
enum class PasteCheck { NoCopy /* #1102 */, WrongWidth /* #1101 */, PastEnd, RowInUse /* ask #1100 */, Free };
PasteCheck rowPasteCheck(const TextGrid &grid, int row, bool copiedHere, const QStringList &clipboard);
// Writes the clipboard into the row; the caller has checked (and asked) first.
void Paste_Row(TextGrid &grid, int row, const QStringList &clipboard);

// True when the text is NOT acceptable: ASCII letters and digits only, and with `firstLower` a
// lower-case letter first. An empty text passes.
bool nameCharsRefused(const QString &text, bool firstLower); // Check_Name_Chars in the design

// An IP_Address cell as the table check and the image builder read it. Bad parts give 0; `failed`
// says so.
struct IpOctets
{
    std::array<uint8_t, 4> octets{};
    bool failed = false;
};
IpOctets Str_To_IP(QStringView text); // the design's name for readIpv4 with Ipv4Rules::tableCell()

} // namespace tessaro

namespace tessaro {

// Where Enter moves the current cell when it jumps: the next visible column of the row, else the first
// visible data column of the next row (row 1 after the last). Nothing moves from row 0 or column 0.
struct GridCell
{
    int col = 0;
    int row = 0;
    bool operator==(const GridCell &) const = default;
};
std::optional<GridCell> nextEnterCell(const TextGrid &grid, int col, int row);

} // namespace tessaro
