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
std::optional<AccessFailure> Controllo_dati(const AccessTable &table, bool conversionVisible = false);

// "Error row " + row + the rule's text, or #1080 alone.
QString accessFailureMessage(const TextTable &texts, const AccessFailure &failure);

} // namespace tessaro
