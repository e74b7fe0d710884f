#pragma once

#include "core/common/Result.h"

#include <QDomDocument>
#include <QString>
#include <optional>

namespace tessaro {

// The parsed document, or the parser's message with its line ("... (line 3)").
using XmlLoad = Result<QDomDocument>;
XmlLoad parseXml(const QByteArray &bytes);

// A file that may be missing: a missing file is not an error, one that cannot be read is.
struct OptionalFile
{
    bool exists = false;
    QByteArray bytes;
    QString error; // why an existing file could not be read
};
OptionalFile readOptionalFile(const QString &path);

// The text of the first child element of `parent` with exactly that name. Missing when there is no
// such element or when it holds child elements (its text is then not a value).
std::optional<QString> childText(const QDomNode &parent, const QString &name);

// Appends <name>text</name> to parent.
void appendTextElement(QDomDocument &doc, QDomNode &parent, const QString &name, const QString &text);

// Reads a decimal integer the way the files store them; optional sign, no blanks, no other base.
std::optional<int> readInt(const QString &text);

} // namespace tessaro
