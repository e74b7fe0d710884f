#pragma once

#include <QString>
#include <optional>

namespace tessaro {

struct CommSettings;

// The editor's check on OK: the rules in their fixed order; answers the text number of the first
// message, or nothing when every field is acceptable.
std::optional<int> checkCommSettings(const CommSettings &settings); // Controllo_Dati in the design

// The value of a hexadecimal digit (0-9, A-F, a-f), or -1 for any other character.
int hexDigitValue(QChar c);

// True when every character is a hexadecimal digit (an empty text passes).
bool check_Hex_Privacy_Pass(const QString &text);

} // namespace tessaro
