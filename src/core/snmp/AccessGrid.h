#pragma once

#include "core/snmp/AccessTable.h"
#include "core/snmp/TextGrid.h"

namespace tessaro {

class TextTable;

// The editor's grids: 257 rows (header and 256 data rows), column 0 the row number, then the row's
// fields in order. The Conversion columns are hidden in this model.
TextGrid makeReadGrid(const TextTable &texts);
TextGrid makeWriteGrid(const TextTable &texts);
void putReadRows(TextGrid &grid, const std::array<SNMPReadRow, SnmpRows> &rows);
void putWriteRows(TextGrid &grid, const std::array<SNMPWriteRow, SnmpRows> &rows);
AccessTable tableFromGrids(const TextGrid &readGrid, const TextGrid &writeGrid);

// Numbers the enabled rows 1, 2, 3... in column 0; other rows get an empty number.
void Index_Row_Build(TextGrid &grid);

} // namespace tessaro
