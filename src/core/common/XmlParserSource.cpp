// The expat adapter: the parser that reads every document the scanner does not take.
#include "core/common/XmlPatternWalker.h"
#include "core/common/XmlStreamInternal.h"

namespace tessaro {

namespace xmlread {

namespace {

// The XML parser, handing its events to a walker. It takes every document and is the one that judges
// a document that is not well-formed: its message and line are the ones reported.
class ParserSource
{
public:
    explicit ParserSource(PatternWalker &walker) : m_walker(walker)
    {
        m_parser = XML_ParserCreate(nullptr);
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &ParserSource::onStart, &ParserSource::onEnd);
        XML_SetCharacterDataHandler(m_parser, &ParserSource::onText);
        // The system never writes a document type, so no entity can be declared, expanded or fetched.
        XML_SetStartDoctypeDeclHandler(m_parser, &ParserSource::onDoctype);
        XML_SetEntityDeclHandler(m_parser, &ParserSource::onEntity);
        XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
        walker.attach(m_parser);
    }
    ~ParserSource()
    {
        m_walker.attach(nullptr);
        XML_ParserFree(m_parser);
    }
    ParserSource(const ParserSource &) = delete;
    ParserSource &operator=(const ParserSource &) = delete;

    // Feeds the next piece; false once the document is refused.
    bool feed(const char *data, qsizetype size, bool last)
    {
        if (!m_walker.failed() &&
            XML_Parse(m_parser, data, int(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR)
            parserError();
        return !m_walker.failed();
    }

    // The parser's own buffer for the next piece, read into in place; null once the document is
    // refused or the buffer cannot be had.
    char *buffer(qsizetype size)
    {
        if (m_walker.failed())
            return nullptr;
        void *at = XML_GetBuffer(m_parser, int(size));
        if (!at)
            parserError();
        return static_cast<char *>(at);
    }

    // Parses the `size` bytes just read into buffer(); false once the document is refused.
    bool feedBuffer(qsizetype size, bool last)
    {
        if (XML_ParseBuffer(m_parser, int(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR)
            parserError();
        return !m_walker.failed();
    }

private:
    static PatternWalker &walker(void *data) { return static_cast<ParserSource *>(data)->m_walker; }

    void parserError()
    {
        m_walker.fail(atLine(m_parser, QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(m_parser)))));
    }

    static void onDoctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int)
    {
        walker(data).refuse(QStringLiteral("document type declarations are not accepted"));
    }
    static void onEntity(void *data, const XML_Char *, int, const XML_Char *, int, const XML_Char *,
                         const XML_Char *, const XML_Char *, const XML_Char *)
    {
        walker(data).refuse(QStringLiteral("entity declarations are not accepted"));
    }
    static void onStart(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        ParserSource &source = *static_cast<ParserSource *>(data);
        source.m_attributes.clear();
        for (std::size_t k = 0; attributes[2 * k]; ++k)
            source.m_attributes.push_back({attributes[2 * k], attributes[2 * k + 1]});
        source.m_walker.start(name, source.m_attributes.data(), source.m_attributes.size());
    }
    static void onEnd(void *data, const XML_Char *) { walker(data).end(); }
    static void onText(void *data, const XML_Char *text, int size) { walker(data).text(text, size); }

    PatternWalker &m_walker;
    XML_Parser m_parser = nullptr;
    std::vector<Attribute> m_attributes;
};

} // namespace

XmlRead parsePieces(const XmlPattern &pattern, qsizetype piece, PieceReader read, const QString &readError)
{
    PatternWalker walker(pattern);
    ParserSource parser(walker);
    for (;;) {
        char *into = parser.buffer(piece);
        if (!into)
            break;
        const qsizetype n = read(into, piece);
        if (n < 0) {
            XmlRead r;
            r.error = readError;
            return r;
        }
        if (!parser.feedBuffer(n, n == 0) || n == 0)
            break;
    }
    return walker.result();
}

} // namespace xmlread

namespace xmldetail {

using namespace xmlread;

XmlRead readWithParser(const QByteArray &bytes, const XmlPattern &pattern)
{
    PatternWalker walker(pattern);
    ParserSource parser(walker);
    parser.feed(bytes.constData(), bytes.size(), true);
    return walker.result();
}

} // namespace xmldetail

} // namespace tessaro
