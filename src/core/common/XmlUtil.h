#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

namespace tessaro {
class XmlTextCheck;
}

// Writing XML documents; reading the files is XmlStream's work.
namespace tessaro {

// A document of elements indented by two spaces, without an XML declaration, in UTF-8. An element
// without text is written <Name/>. In a text, < and & are written as references, > only where it
// closes "]]>", a carriage return as &#xd; (so that it reads back), quotes and every other character
// as they are: the files have been written this way since the first release.
class XmlDocWriter
{
public:
    XmlDocWriter();
    void start(const QString &name);
    void end();
    // <name>text</name>; `check`, when given, is told the text under the element's name.
    void textElement(const QString &name, const QString &text, XmlTextCheck *check = nullptr);
    void comment(const QString &text);
    // Closes every open element and returns the document.
    QByteArray finish();

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QXmlStreamWriter m_xml;
};

} // namespace tessaro
