#pragma once

#include <QDomDocument>
#include <QString>

namespace tessaro {
class XmlTextCheck;
}

// Writing XML documents; reading the files is XmlStream's work.
namespace tessaro {

// Appends <name>text</name> to parent; `check`, when given, is told the text under the element's name.
void appendTextElement(QDomDocument &doc, QDomNode &parent, const QString &name, const QString &text,
                       XmlTextCheck *check = nullptr);

} // namespace tessaro
