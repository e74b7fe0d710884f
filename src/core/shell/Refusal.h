#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tessaro {

class TextTable;

// Why a configuration operation was refused or failed: a text of the table with its arguments (%1,
// %2...), and, where the system said more (a file that could not be written), that detail on a line
// of its own. Text 0 stands for none: the detail alone (a part of the program that could not be opened).
struct Refusal
{
    int textNo = 0;
    QStringList args;
    QString detail;

    QString message(const TextTable &texts) const;
    bool operator==(const Refusal &) const = default;
};

// Nothing when the operation was done.
using Outcome = std::optional<Refusal>;

} // namespace tessaro
