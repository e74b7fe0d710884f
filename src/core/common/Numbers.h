#pragma once

#include <QStringView>
#include <optional>

// Numbers as the files and the editors' cells hold them. Apart from the XML writers, so that a program
// that only reads links no DOM.
namespace tessaro {

// Reads a decimal integer the way QString::toInt does in base 10: ASCII digits with an optional sign,
// ASCII blanks around them allowed; nothing for anything else or a number that does not fit an int.
std::optional<int> readInt(QStringView text);

} // namespace tessaro
