#include "core/common/XmlUtil.h"

#include "core/common/XmlText.h"

namespace tessaro {

namespace {

// The text as the element's content: see XmlDocWriter.
QString escapedText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'>' && i >= 2 && text.at(i - 1) == u']' && text.at(i - 2) == u']')
            out += QLatin1String("&gt;");
        else if (c == u'\r')
            out += QLatin1String("&#xd;");
        else
            out += c;
    }
    return out;
}

} // namespace

XmlDocWriter::XmlDocWriter() : m_buffer(&m_bytes)
{
    m_buffer.open(QIODevice::WriteOnly);
    m_xml.setDevice(&m_buffer);
    m_xml.setAutoFormatting(true);
    m_xml.setAutoFormattingIndent(2);
}

void XmlDocWriter::start(const QString &name)
{
    m_xml.writeStartElement(name);
}

void XmlDocWriter::end()
{
    m_xml.writeEndElement();
}

void XmlDocWriter::textElement(const QString &name, const QString &text, XmlTextCheck *check)
{
    if (check)
        check->check(name, text);
    m_xml.writeStartElement(name);
    if (!text.isEmpty()) {
        // The stream writer's own escaping differs from the files' (it writes every > and quote as a
        // reference), so the text goes out already escaped, through its one unescaped output. Without
        // auto-formatting that output adds no line break before the text.
        m_xml.setAutoFormatting(false);
        m_xml.writeDTD(escapedText(text));
        m_xml.setAutoFormatting(true);
    }
    m_xml.writeEndElement();
}

void XmlDocWriter::comment(const QString &text)
{
    m_xml.writeComment(text);
}

QByteArray XmlDocWriter::finish()
{
    m_xml.writeEndDocument();
    m_buffer.close();
    // The stream writer starts every element on a line of its own, the first one too.
    if (m_bytes.startsWith('\n'))
        m_bytes.remove(0, 1);
    return m_bytes;
}

} // namespace tessaro
