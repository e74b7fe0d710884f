#pragma once

#include "core/snmp/AccessTable.h"
#include "core/snmp/TextGrid.h"

#include <optional>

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

// The first failing rule of the editor's check on OK: the grid row (1..256) and the text number of
// the rule, or row 0 with #1080 when two gathered descriptions are equal.
struct AccessFailure
{
    int row = 0;
    int textNo = 0;
    bool operator==(const AccessFailure &) const = default;
};
std::optional<AccessFailure> Controllo_dati(const AccessTable &table, bool conversionVisible = false);

// "Error row " + row + the rule's text, or #1080 alone.
QString accessFailureMessage(const TextTable &texts, const AccessFailure &failure);

} // namespace tessaro
