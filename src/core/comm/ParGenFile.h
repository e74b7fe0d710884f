#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tessaro {

// ParGen.xml as its readers (the editor and the image) see it: the text of each of the 33 elements of
// the settings element, which is the document element whatever its name. An element is
// found by exact name (the first of that name); it is missing when absent or when it holds elements.
// Texts are taken as they stand, blanks included.
class ParGenTexts
{
public:
    // The element names, in the order the editor writes them.
    static const QStringList &elements();

    std::optional<QString> text(const char *element) const;

    bool exists = true;                         // false for an absent file: every element is missing
    std::vector<std::optional<QString>> values; // by elements()
};

// The error is the parser's message and line, or why the file was refused (too large, a document
// type, nesting too deep, not readable).
using ParGenRead = Result<ParGenTexts>;
ParGenRead readParGenTexts(const QByteArray &xml);
// An absent file is no error; one that exists but cannot be read is.
ParGenRead loadParGenTexts(const QString &path);

} // namespace tessaro
