#pragma once

#include <QDomDocument>
#include <QString>
#include <optional>

// Writing XML documents and reading their values; reading the files themselves is XmlStream's work.
namespace tessaro {

// Appends <name>text</name> to parent.
void appendTextElement(QDomDocument &doc, QDomNode &parent, const QString &name, const QString &text);

// Reads a decimal integer the way the files store them; optional sign, no blanks, no other base.
std::optional<int> readInt(const QString &text);

} // namespace tessaro
