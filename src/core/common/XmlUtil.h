#pragma once

#include <QDomDocument>
#include <QString>
#include <QStringView>
#include <optional>

// Writing XML documents and reading their values; reading the files themselves is XmlStream's work.
namespace tessaro {

// Appends <name>text</name> to parent.
void appendTextElement(QDomDocument &doc, QDomNode &parent, const QString &name, const QString &text);

// Reads a decimal integer the way QString::toInt does in base 10: ASCII digits with an optional sign,
// ASCII blanks around them allowed; nothing for anything else or a number that does not fit an int.
std::optional<int> readInt(QStringView text);

} // namespace tessaro
