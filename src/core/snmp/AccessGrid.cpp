/*
 * Defines the column layouts of the read and write grids and moves rows between those grids and
 * the AccessTable arrays. Each grid has SnmpRows+1 rows, with row 0 for the headers and column 0
 * for the row number, so field f of entry i lives at cell (f+1, i+1). putRows and takeRows apply
 * that mapping in opposite directions, and Index_Row_Build rewrites column 0 from the Enable cells
 * in column 1.
 */
#include "core/snmp/AccessGrid.h"

#include "core/text/TextNames.h"
#include "core/text/TextTable.h"

namespace tessaro {

namespace {

using Col = TextGrid::Column;

QList<Col> readColumns(const TextTable &t)
{
    using E = CellEditor;
    // The column order must follow the field order of SNMPReadRow, because putRows and takeRows
    // map field f to column f+1.
    return {{t[Text::ReadColumnRow], E::None},
            {t[Text::ReadColumnEnable], E::CheckBox},
            {t[Text::ReadColumnCommunity], E::EditableList},
            {t[Text::ReadColumnType], E::List},
            {t[Text::ReadColumnOnChange], E::CheckBox},
            {t[Text::ReadColumnOnCmd], E::CheckBox},
            {t[Text::ReadColumnOnTimer], E::CheckBox},
            {t[Text::ReadColumnTime], E::Text},
            {t[Text::ReadColumnPosition], E::List},
            {t[Text::ReadColumnStartBit], E::List},
            {t[Text::ReadColumnNumBits], E::Text},
            {t[Text::ReadColumnDescription], E::Text},
            {t[Text::ReadColumnIpAddress], E::Text},
            {t[Text::ReadColumnConversion], E::List, true},
            {t[Text::ReadColumnMnemonic], E::Text}};
}

QList<Col> writeColumns(const TextTable &t)
{
    using E = CellEditor;
    return {{t[Text::WriteColumnRow], E::None},
            {t[Text::WriteColumnEnable], E::CheckBox},
            {t[Text::WriteColumnCommunity], E::EditableList},
            {t[Text::WriteColumnType], E::List},
            {t[Text::WriteColumnPosition], E::List},
            {t[Text::WriteColumnStartBit], E::List},
            {t[Text::WriteColumnNumBits], E::Text},
            {t[Text::WriteColumnDescription], E::Text},
            {t[Text::WriteColumnConversion], E::List, true},
            {t[Text::WriteColumnMnemonic], E::Text}};
}

template <typename Row> void putRows(TextGrid &grid, const std::array<Row, SnmpRows> &rows)
{
    // Entry i fills grid row i+1, leaving row 0 for the headers.
    for (int i = 0; i < SnmpRows; ++i) {
        QStringList cells;
        for (int f = 0; f < Row::FieldCount; ++f)
            cells << rows[std::size_t(i)].field(f);
        grid.setRowCells(i + 1, cells);
    }
}

template <typename Row> void takeRows(const TextGrid &grid, std::array<Row, SnmpRows> &rows)
{
    for (int i = 0; i < SnmpRows; ++i) {
        // Reads back with the same mapping, so putRows followed by takeRows gives back the same
        // fields.
        for (int f = 0; f < Row::FieldCount; ++f)
            rows[std::size_t(i)].field(f) = grid.cell(f + 1, i + 1);
    }
}

} // namespace

TextGrid makeReadGrid(const TextTable &texts)
{
    // One row more than SnmpRows, for the header.
    return TextGrid(SnmpRows + 1, readColumns(texts));
}

TextGrid makeWriteGrid(const TextTable &texts)
{
    return TextGrid(SnmpRows + 1, writeColumns(texts));
}

void putReadRows(TextGrid &grid, const std::array<SNMPReadRow, SnmpRows> &rows)
{
    putRows(grid, rows);
}

void putWriteRows(TextGrid &grid, const std::array<SNMPWriteRow, SnmpRows> &rows)
{
    putRows(grid, rows);
}

AccessTable tableFromGrids(const TextGrid &readGrid, const TextGrid &writeGrid)
{
    AccessTable table;
    takeRows(readGrid, table.read);
    takeRows(writeGrid, table.write);
    return table;
}

void Index_Row_Build(TextGrid &grid)
{
    // Only ticked rows get a number, counting from 1 in grid order, and unticked rows get an empty
    // cell; for example, Enable ticked on rows 1, 3 and 4 gives 1, empty, 2, 3.
    int counter = 1;
    for (int r = 1; r < grid.rowCount(); ++r)
        grid.setCell(0, r, isTicked(grid.cell(1, r)) ? QString::number(counter++) : QString());
}

} // namespace tessaro
