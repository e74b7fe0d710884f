#pragma once

#include <QDomDocument>
#include <QString>

// Writing XML documents; reading the files is XmlStream's work.
namespace tessaro {

// Appends <name>text</name> to parent.
void appendTextElement(QDomDocument &doc, QDomNode &parent, const QString &name, const QString &text);

} // namespace tessaro
