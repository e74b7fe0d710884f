#pragma once

#include "core/snmp/AccessTable.h"

#include <optional>

namespace tessaro {

class TextTable;

// The first failing rule of the editor's check on OK: the grid row (1..256) and the text number of
// the rule, or row 0 with #1080 when two gathered descriptions are equal.
struct AccessFailure
{
    int row = 0;
    int textNo = 0;
    bool operator==(const AccessFailure &) const = default;
};
// Controllo_dati in the design.
std::optional<AccessFailure> checkAccessTable(const AccessTable &table, bool conversionVisible = false);

// The cell a failure is about, so that the editor can put the cursor there: the table and the
// attribute (field) name. Nothing for #1080, which names no row.
struct AccessFailureCell
{
    bool writeTable = false;
    QString attribute;
};
std::optional<AccessFailureCell> accessFailureCell(const AccessFailure &failure);

// "Error row " + row + the rule's text, or #1080 alone.
QString accessFailureMessage(const TextTable &texts, const AccessFailure &failure);

} // namespace tessaro
