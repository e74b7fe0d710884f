#include "core/snmp/AccessGrid.h"

#include "core/text/TextTable.h"

namespace tessaro {

namespace {

using Col = TextGrid::Column;

QList<Col> readColumns(const TextTable &t)
{
    using E = CellEditor;
    return {{t[1016], E::None},     {t[1017], E::CheckBox},   {t[1018], E::EditableList}, {t[1019], E::List},
            {t[1020], E::CheckBox}, {t[1021], E::CheckBox},   {t[1022], E::CheckBox},     {t[1023], E::Text},
            {t[1024], E::List},     {t[1025], E::List},       {t[1026], E::Text},         {t[1027], E::Text},
            {t[1028], E::Text},     {t[1081], E::List, true}, {t[1029], E::Text}};
}

QList<Col> writeColumns(const TextTable &t)
{
    using E = CellEditor;
    return {{t[1030], E::None},       {t[1031], E::CheckBox}, {t[1032], E::EditableList}, {t[1033], E::List},
            {t[1034], E::List},       {t[1035], E::List},     {t[1036], E::Text},         {t[1037], E::Text},
            {t[1082], E::List, true}, {t[1038], E::Text}};
}

template <typename Row> void putRows(TextGrid &grid, const std::array<Row, SnmpRows> &rows)
{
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
        for (int f = 0; f < Row::FieldCount; ++f)
            rows[std::size_t(i)].field(f) = grid.cell(f + 1, i + 1);
    }
}

} // namespace

TextGrid makeReadGrid(const TextTable &texts)
{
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
    int counter = 1;
    for (int r = 1; r < grid.rowCount(); ++r)
        grid.setCell(0, r, isTicked(grid.cell(1, r)) ? QString::number(counter++) : QString());
}

} // namespace tessaro
