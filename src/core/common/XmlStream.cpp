#include "core/common/XmlStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstring>
#include <expat.h>
#include <memory>
#include <string>
#include <string_view>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tessaro {

int XmlPattern::nodeAt(const QStringList &path)
{
    int at = 0;
    for (const QString &name : path) {
        const QByteArray utf8 = name.toUtf8();
        int next = -1;
        for (int child : m_nodes[std::size_t(at)].children) {
            if (m_nodes[std::size_t(child)].name == utf8)
                next = child;
        }
        if (next < 0) {
            next = int(m_nodes.size());
            m_nodes.push_back(Node{utf8, {}, -1, -1});
            m_nodes[std::size_t(at)].children.push_back(next);
        }
        at = next;
    }
    return at;
}

int XmlPattern::leaf(const QStringList &path)
{
    Node &node = m_nodes[std::size_t(nodeAt(path))];
    if (node.leaf < 0)
        node.leaf = m_leafCount++;
    return node.leaf;
}

int XmlPattern::table(const QStringList &path, int maxRows, const QStringList &attributes,
                      const QStringList &leaves)
{
    const int at = nodeAt(path);
    Table t;
    t.maxRows = maxRows;
    for (const QString &a : attributes)
        t.attributes.push_back(a.toUtf8());
    for (const QString &l : leaves)
        t.leaves.push_back(l.toUtf8());
    m_tables.push_back(std::move(t));
    m_nodes[std::size_t(at)].table = int(m_tables.size()) - 1;
    return m_nodes[std::size_t(at)].table;
}

namespace {

// What an open element is to the reader.
enum class Role : uint8_t {
    Ignored, // outside what the pattern keeps
    Path,    // on the way to a leaf or a table
    Leaf,    // its text is kept
    Table,   // its children are rows
    Row,
    RowLeaf, // a leaf inside a row
};

struct Frame
{
    Role role;
    int index; // the pattern node (Path, Leaf, Table) or the row's leaf number (RowLeaf)
};

// An attribute as the sources hand it over: name and value, UTF-8.
struct Attribute
{
    std::string_view name, value;
};

std::string_view view(const QByteArray &bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

QString atLine(XML_Parser parser, const QString &message)
{
    return QStringLiteral("%1 (line %2)").arg(message).arg(XML_GetCurrentLineNumber(parser));
}

// Walks a document's events along the pattern, whichever source reads the document. Texts are gathered
// only inside a kept leaf, rows only up to their table's bound, and the open-element stack never grows
// past the depth bound, so memory follows what is kept.
class PatternWalker
{
public:
    explicit PatternWalker(const XmlPattern &pattern) : m_pattern(pattern)
    {
        m_content.leaves.resize(std::size_t(pattern.leafCount()));
        m_content.tables.resize(pattern.tables().size());
        m_claimed.resize(pattern.nodes().size(), false);
        m_lastValues.resize(pattern.tables().size());
        m_stack.reserve(XmlLimits::MaxDepth);
    }

    // The parser whose line a refusal names, and which it stops.
    void attach(XML_Parser parser) { m_parser = parser; }
    bool failed() const { return !m_error.isEmpty(); }
    void fail(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
    }
    void refuse(const QString &message)
    {
        if (!m_parser) {
            fail(message);
            return;
        }
        fail(atLine(m_parser, message));
        XML_StopParser(m_parser, XML_FALSE);
    }

    // True when an element opened now is neither kept nor on the way to something kept, so its name
    // and attributes are not needed: inside an ignored element, or a row past its table's bound.
    bool ignoresChild() const
    {
        if (m_stack.empty())
            return false;
        const Frame &top = m_stack.back();
        if (top.role == Role::Ignored)
            return true;
        if (top.role != Role::Table)
            return false;
        const int t = m_pattern.nodes()[std::size_t(top.index)].table;
        return m_content.tables[std::size_t(t)].size() >= m_pattern.tables()[std::size_t(t)].maxRows;
    }
    // Opens an element that ignoresChild() said is not needed (the caller keeps the depth bound).
    void startIgnored() { m_stack.push_back({Role::Ignored, -1}); }

    // True while the open element is a kept leaf whose text still counts.
    bool keepsText() const
    {
        return m_textValid && !m_stack.empty() &&
               (m_stack.back().role == Role::Leaf || m_stack.back().role == Role::RowLeaf);
    }
    void text(const char *text, qsizetype size)
    {
        if (keepsText())
            m_text.append(text, size);
    }

    void start(std::string_view name, const Attribute *attributes, std::size_t count)
    {
        if (failed())
            return;
        if (m_stack.size() >= std::size_t(XmlLimits::MaxDepth)) {
            refuse(QStringLiteral("elements nested deeper than %1 levels").arg(XmlLimits::MaxDepth));
            return;
        }
        Frame frame{Role::Ignored, -1};
        if (m_stack.empty()) {
            frame = {Role::Path, 0}; // the document element, whatever stands before it
        } else {
            const Frame &parent = m_stack.back();
            switch (parent.role) {
            case Role::Path:
                frame = pathChild(parent.index, name);
                break;
            case Role::Table:
                frame = newRow(parent.index, attributes, count);
                break;
            case Role::Row:
                frame = rowChild(name);
                break;
            case Role::Leaf:
            case Role::RowLeaf:
                m_textValid = false; // a leaf holding elements has no text
                break;
            case Role::Ignored:
                break;
            }
        }
        m_stack.push_back(frame);
    }

    void end()
    {
        if (failed() || m_stack.empty())
            return;
        const Frame frame = m_stack.back();
        m_stack.pop_back();
        if (frame.role == Role::Leaf && m_textValid)
            m_content.leaves[std::size_t(m_pattern.nodes()[std::size_t(frame.index)].leaf)] =
                QString::fromUtf8(m_text);
        else if (frame.role == Role::RowLeaf && m_textValid && m_row)
            m_row->values[m_pattern.tables()[std::size_t(m_rowTable)].attributes.size() +
                          std::size_t(frame.index)] = QString::fromUtf8(m_text);
        if (frame.role == Role::Leaf || frame.role == Role::RowLeaf)
            m_textValid = false;
    }

    XmlRead result()
    {
        XmlRead r;
        if (failed())
            r.error = m_error;
        else
            r.value = std::move(m_content);
        return r;
    }

private:
    Frame pathChild(int parent, std::string_view name)
    {
        const std::vector<XmlPattern::Node> &nodes = m_pattern.nodes();
        for (int child : nodes[std::size_t(parent)].children) {
            const XmlPattern::Node &node = nodes[std::size_t(child)];
            if (view(node.name) != name)
                continue;
            if (m_claimed[std::size_t(child)])
                return {Role::Ignored, -1}; // only the first element of a name counts
            m_claimed[std::size_t(child)] = true;
            if (node.leaf >= 0) {
                m_text.clear();
                m_textValid = true;
                return {Role::Leaf, child};
            }
            if (node.table >= 0)
                return {Role::Table, child};
            return {Role::Path, child};
        }
        return {Role::Ignored, -1};
    }

    Frame newRow(int tableNode, const Attribute *attributes, std::size_t given)
    {
        const int t = m_pattern.nodes()[std::size_t(tableNode)].table;
        const XmlPattern::Table &shape = m_pattern.tables()[std::size_t(t)];
        QList<XmlRow> &rows = m_content.tables[std::size_t(t)];
        if (rows.size() >= shape.maxRows)
            return {Role::Ignored, -1}; // a surplus row is checked, never kept
        if (rows.isEmpty())
            rows.reserve(std::min(shape.maxRows, 256));
        XmlRow row;
        row.values.resize(shape.attributes.size() + shape.leaves.size());
        const std::size_t count = shape.attributes.size();
        for (std::size_t k = 0; k < given; ++k) {
            const std::string_view attribute = attributes[k].name;
            // Files written by the system hold the attributes in the pattern's order: try that first.
            std::size_t i = k < count && view(shape.attributes[k]) == attribute ? k : 0;
            for (; i < count && view(shape.attributes[i]) != attribute; ++i) {
            }
            if (i < count)
                row.values[i] = attributeValue(t, i, attributes[k].value);
        }
        rows.append(std::move(row));
        m_row = &rows.last();
        m_rowTable = t;
        m_rowClaimed.assign(shape.leaves.size(), false);
        return {Role::Row, t};
    }

    // Rows mostly repeat the row before in most attributes (the same community, type, flags): a value
    // equal to the last one of its column shares that string instead of converting and allocating
    // again.
    QString attributeValue(int table, std::size_t column, std::string_view utf8)
    {
        std::vector<LastValue> &last = m_lastValues[std::size_t(table)];
        if (last.size() <= column)
            last.resize(m_pattern.tables()[std::size_t(table)].attributes.size());
        LastValue &l = last[column];
        if (!l.known || l.utf8 != utf8) {
            l.utf8.assign(utf8);
            l.value = QString::fromUtf8(l.utf8.data(), qsizetype(l.utf8.size()));
            l.known = true;
        }
        return l.value;
    }

    Frame rowChild(std::string_view name)
    {
        const XmlPattern::Table &shape = m_pattern.tables()[std::size_t(m_rowTable)];
        for (std::size_t i = 0; i < shape.leaves.size(); ++i) {
            if (view(shape.leaves[i]) != name)
                continue;
            if (m_rowClaimed[i])
                break;
            m_rowClaimed[i] = true;
            m_text.clear();
            m_textValid = true;
            return {Role::RowLeaf, int(i)};
        }
        return {Role::Ignored, -1};
    }

    const XmlPattern &m_pattern;
    XML_Parser m_parser = nullptr;
    XmlContent m_content;
    QString m_error;
    std::vector<Frame> m_stack;
    std::vector<bool> m_claimed; // per pattern node: its first element was met
    QByteArray m_text; // the open leaf's text, UTF-8
    bool m_textValid = false;
    XmlRow *m_row = nullptr;
    int m_rowTable = -1;
    std::vector<bool> m_rowClaimed;
    struct LastValue
    {
        bool known = false;
        std::string utf8;
        QString value;
    };
    std::vector<std::vector<LastValue>> m_lastValues; // per table, per attribute
};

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

// Classes of the bytes the scanner takes on its own.
enum ByteClass : uint8_t {
    NameStart = 1,  // may begin a name
    NameRest = 2,   // may continue a name
    Blank = 4,      // white space between markup
    InDouble = 8,   // may stand in an attribute value between double quotes
    InSingle = 16,  // may stand in an attribute value between single quotes
    InText = 32,    // may stand in text
    InComment = 64, // may stand in a comment
};

constexpr std::array<uint8_t, 256> byteClasses()
{
    std::array<uint8_t, 256> classes{};
    for (int b = 0; b < 256; ++b) {
        uint8_t c = 0;
        const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        if (letter || b == '_')
            c |= NameStart | NameRest;
        if ((b >= '0' && b <= '9') || b == '-' || b == '.')
            c |= NameRest;
        if (b == ' ' || b == '\t' || b == '\n' || b == '\r')
            c |= Blank | InText | InComment;
        if (b >= 0x20 && b <= 0x7e)
            c |= InComment;
        if (b >= 0x20 && b <= 0x7e && b != '<' && b != '&') {
            if (b != '"')
                c |= InDouble;
            if (b != '\'')
                c |= InSingle;
            if (b != '>') // keeps "]]>" out of text without looking back
                c |= InText;
        }
        classes[std::size_t(b)] = c;
    }
    return classes;
}

constexpr std::array<uint8_t, 256> kClasses = byteClasses();

// Reads the plain shape every file of the system writes, far faster than the parser: ASCII elements,
// attributes, text and comments, no reference, nothing but blanks and comments around the root. Inside
// that shape a document is well-formed exactly when the scanner takes it, and the walker sees what the
// parser would hand it (attribute values hold no line ends or tabs, which the parser would turn into
// spaces; a kept text holds no carriage return, which it would turn into a line feed). At anything
// else (a declaration, an instruction, a reference, a byte past ASCII, a fault) the scanner stops and
// the whole document goes to the parser, which decides and words any error.
class SubsetScanner
{
public:
    enum class Step {
        Done,    // the whole document was taken
        More,    // the rest begins with unfinished markup: give it again with what follows
        Outside, // not in the shape: the parser reads the document
    };

    explicit SubsetScanner(PatternWalker &walker) : m_walker(walker) {}

    // Scans `size` bytes; `used` answers how many were taken (More). `last`: nothing follows. The byte
    // after the data must be readable and NUL: it stops every inner loop without a check for the end.
    Step scan(const char *data, qsizetype size, bool last, qsizetype &used)
    {
        const auto *const begin = reinterpret_cast<const unsigned char *>(data);
        const unsigned char *const end = begin + size;
        const unsigned char *p = begin;
        // Markup at p does not end within the data.
        auto unfinished = [&] {
            used = p - begin;
            return last ? Step::Outside : Step::More;
        };
        for (;;) {
            if (p == end) {
                used = size;
                if (!last)
                    return Step::More;
                return m_rootDone && m_open.empty() ? Step::Done : Step::Outside;
            }
            if (*p != '<') {
                if (m_open.empty()) { // before or after the root: blanks only
                    if (!(kClasses[*p] & Blank))
                        return Step::Outside;
                    ++p;
                    continue;
                }
                const unsigned char *q = p;
                while ((kClasses[*q] & InText))
                    ++q;
                if (q != end && *q != '<')
                    return Step::Outside;
                if (m_walker.keepsText()) {
                    if (std::memchr(p, '\r', std::size_t(q - p)))
                        return Step::Outside;
                    m_walker.text(reinterpret_cast<const char *>(p), q - p);
                }
                p = q;
                continue;
            }
            if (end - p < 2)
                return unfinished();
            if (p[1] == '/') {
                if (m_open.empty())
                    return Step::Outside;
                const std::string &name = m_open.back();
                const qsizetype length = qsizetype(name.size());
                if (end - p < 2 + length)
                    return unfinished();
                if (std::memcmp(p + 2, name.data(), name.size()) != 0)
                    return Step::Outside;
                const unsigned char *q = p + 2 + length;
                while ((kClasses[*q] & Blank))
                    ++q;
                if (q == end)
                    return unfinished();
                if (*q != '>')
                    return Step::Outside;
                m_walker.end();
                m_open.pop_back();
                m_rootDone = m_open.empty();
                p = q + 1;
                continue;
            }
            if (p[1] == '!') { // only a comment; the writers put the software version in one after the root
                if (end - p < 4)
                    return unfinished();
                if (p[2] != '-' || p[3] != '-')
                    return Step::Outside;
                const unsigned char *q = p + 4;
                for (;;) {
                    while (*q != '-' && (kClasses[*q] & InComment))
                        ++q;
                    if (end - q < 3)
                        return unfinished();
                    if (*q != '-')
                        return Step::Outside;
                    if (q[1] == '-')
                        break;
                    ++q;
                }
                if (q[2] != '>') // "--" may only end a comment
                    return Step::Outside;
                p = q + 3;
                continue;
            }
            if (!(kClasses[p[1]] & NameStart) || m_rootDone)
                return Step::Outside;
            const unsigned char *q = p + 1;
            while ((kClasses[*q] & NameRest))
                ++q;
            const unsigned char *const nameEnd = q;
            m_count = 0;
            m_asKnown = true;
            bool empty = false;
            for (;;) {
                if (q == end)
                    return unfinished();
                if (*q == '>') {
                    ++q;
                    break;
                }
                if (*q == '/') {
                    if (end - q < 2)
                        return unfinished();
                    if (q[1] != '>')
                        return Step::Outside;
                    empty = true;
                    q += 2;
                    break;
                }
                if (!(kClasses[*q] & Blank)) // attributes are set apart by blanks
                    return Step::Outside;
                while ((kClasses[*q] & Blank))
                    ++q;
                if (q == end)
                    return unfinished();
                if (*q == '>' || *q == '/')
                    continue;
                if (m_count == kMaxAttributes)
                    return Step::Outside;
                Span &span = m_spans[m_count++];
                span.name = q;
                q = attributeName(q, end);
                if (!q)
                    return Step::Outside;
                span.nameEnd = q;
                while ((kClasses[*q] & Blank))
                    ++q;
                if (q == end)
                    return unfinished();
                if (*q != '=')
                    return Step::Outside;
                ++q;
                while ((kClasses[*q] & Blank))
                    ++q;
                if (q == end)
                    return unfinished();
                const unsigned char quote = *q;
                if (quote != '"' && quote != '\'')
                    return Step::Outside;
                const uint8_t allowed = quote == '"' ? InDouble : InSingle;
                span.value = ++q;
                while ((kClasses[*q] & allowed))
                    ++q;
                if (q == end)
                    return unfinished();
                if (*q != quote)
                    return Step::Outside;
                span.valueEnd = q++;
            }
            if (m_open.size() >= std::size_t(XmlLimits::MaxDepth) || !namesDiffer())
                return Step::Outside;
            if (m_walker.ignoresChild()) {
                m_walker.startIgnored();
            } else {
                open(p + 1, nameEnd);
                if (m_walker.failed())
                    return Step::Outside;
            }
            if (empty) {
                m_walker.end();
                m_rootDone = m_open.empty();
            } else {
                m_open.emplace_back(reinterpret_cast<const char *>(p + 1), std::size_t(nameEnd - p - 1));
            }
            p = q;
        }
    }

private:
    struct Span
    {
        const unsigned char *name, *nameEnd, *value, *valueEnd;
    };
    static constexpr std::size_t kMaxAttributes = 64;

    // The end of the attribute name at q, or null when none begins there. Rows repeat the attribute
    // names of the row before in the same order: a name equal to the known one at its place is taken
    // whole, without looking at its bytes one by one.
    const unsigned char *attributeName(const unsigned char *q, const unsigned char *end)
    {
        if (m_asKnown && m_count <= m_known.size()) {
            const auto [at, length] = m_known[m_count - 1];
            if (std::size_t(end - q) > length && sameBytes(q, m_knownNames.data() + at, length) &&
                !(kClasses[q[length]] & NameRest))
                return q + length;
        }
        m_asKnown = false;
        if (!(kClasses[*q] & NameStart))
            return nullptr;
        while (kClasses[*q] & NameRest)
            ++q;
        return q;
    }

    // An attribute name may stand only once in a tag. A tag whose names are the known ones, in order,
    // has none twice; any other is checked name against name, and its names become the known ones.
    bool namesDiffer()
    {
        if (m_asKnown && m_count == m_known.size())
            return true;
        for (std::size_t i = 1; i < m_count; ++i) {
            const Span &a = m_spans[i];
            for (std::size_t j = 0; j < i; ++j) {
                const Span &b = m_spans[j];
                if (a.nameEnd - a.name == b.nameEnd - b.name &&
                    sameBytes(a.name, b.name, std::size_t(a.nameEnd - a.name)))
                    return false;
            }
        }
        m_knownNames.clear();
        m_known.clear();
        for (std::size_t i = 0; i < m_count; ++i) {
            const Span &s = m_spans[i];
            m_known.emplace_back(m_knownNames.size(), std::size_t(s.nameEnd - s.name));
            m_knownNames.insert(m_knownNames.end(), s.name, s.nameEnd);
        }
        return true;
    }

    // Names are short: a few overlapping word loads beat a call to memcmp.
    static bool sameBytes(const unsigned char *a, const unsigned char *b, std::size_t n)
    {
        auto word = [](const unsigned char *at) {
            uint64_t w;
            std::memcpy(&w, at, 8);
            return w;
        };
        auto half = [](const unsigned char *at) {
            uint32_t w;
            std::memcpy(&w, at, 4);
            return w;
        };
        if (n >= 8) {
            for (std::size_t i = 0; i + 8 < n; i += 8) {
                if (word(a + i) != word(b + i))
                    return false;
            }
            return word(a + n - 8) == word(b + n - 8);
        }
        if (n >= 4)
            return half(a) == half(b) && half(a + n - 4) == half(b + n - 4);
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    // Hands a start tag to the walker, its names and values straight from the data.
    void open(const unsigned char *name, const unsigned char *nameEnd)
    {
        auto text = [](const unsigned char *from, const unsigned char *to) {
            return std::string_view(reinterpret_cast<const char *>(from), std::size_t(to - from));
        };
        for (std::size_t i = 0; i < m_count; ++i)
            m_attributes[i] = {text(m_spans[i].name, m_spans[i].nameEnd),
                               text(m_spans[i].value, m_spans[i].valueEnd)};
        m_walker.start(text(name, nameEnd), m_attributes, m_count);
    }

    PatternWalker &m_walker;
    std::vector<std::string> m_open; // the names of the open elements
    bool m_rootDone = false;
    Span m_spans[kMaxAttributes]; // the attributes of the tag being read
    std::size_t m_count = 0;
    bool m_asKnown = true;                   // its names so far are the known ones, in order
    std::vector<unsigned char> m_knownNames; // the last checked tag's attribute names, one after the other
    std::vector<std::pair<std::size_t, std::size_t>> m_known; // where each begins, and its length
    Attribute m_attributes[kMaxAttributes];
};

QString tooLarge(const QString &what)
{
    return QStringLiteral("%1 is larger than %2 MiB").arg(what).arg(XmlLimits::MaxFileBytes / (1024 * 1024));
}

QString cannotRead(const QString &path, const QString &why)
{
    return QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), why);
}

// An absent file: nothing kept, nothing wrong.
XmlRead absent(const XmlPattern &pattern)
{
    XmlRead r;
    r.value.exists = false;
    r.value.leaves.resize(std::size_t(pattern.leafCount()));
    r.value.tables.resize(pattern.tables().size());
    return r;
}

constexpr qsizetype kPiece = 64 * 1024;

enum class ScanOutcome { Kept, Outside, ReadFailed };

// The scanner over a source read in pieces by `read(into, room)` (bytes read, 0 at the end, negative
// when reading failed). Memory stays at one piece whatever the document's size.
template <typename Read>
ScanOutcome scanPieces(const XmlPattern &pattern, qsizetype piece, Read &&read, XmlRead &out)
{
    PatternWalker walker(pattern);
    SubsetScanner scanner(walker);
    const std::unique_ptr<char[]> buffer(new char[std::size_t(piece) + 1]); // and the scanner's NUL
    qsizetype filled = 0;
    for (;;) {
        const qsizetype n = read(buffer.get() + filled, piece - filled);
        if (n < 0)
            return ScanOutcome::ReadFailed;
        filled += n;
        buffer[std::size_t(filled)] = '\0';
        qsizetype used = 0;
        const SubsetScanner::Step step = scanner.scan(buffer.get(), filled, n == 0, used);
        if (step == SubsetScanner::Step::Done) {
            out = walker.result();
            return ScanOutcome::Kept;
        }
        if (step == SubsetScanner::Step::Outside || n == 0)
            return ScanOutcome::Outside;
        std::memmove(buffer.get(), buffer.get() + used, std::size_t(filled - used));
        filled -= used;
        if (filled == piece) // markup longer than a piece: far from the system's files
            return ScanOutcome::Outside;
    }
}

// The parser over a source read in pieces, straight into its own buffer.
template <typename Read>
XmlRead parsePieces(const XmlPattern &pattern, qsizetype piece, Read &&read, const QString &readError)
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

// A document read in pieces: by the scanner when it is in the plain shape, else, from its start again,
// by the parser. `rewind` goes back to the start (false when it cannot); `readError` is set by `read`.
template <typename Read, typename Rewind>
XmlRead readPieces(const XmlPattern &pattern, qsizetype piece, Read &&read, Rewind &&rewind,
                   const QString &readError)
{
    XmlRead r;
    switch (scanPieces(pattern, piece, read, r)) {
    case ScanOutcome::Kept:
        return r;
    case ScanOutcome::ReadFailed:
        r.error = readError;
        return r;
    case ScanOutcome::Outside:
        break;
    }
    if (!rewind()) {
        r.error = readError;
        return r;
    }
    return parsePieces(pattern, piece, read, readError);
}

} // namespace

XmlRead readXml(const QByteArray &bytes, const XmlPattern &pattern)
{
    if (bytes.size() > XmlLimits::MaxFileBytes) {
        XmlRead r;
        r.error = tooLarge(QStringLiteral("The file"));
        return r;
    }
    if (std::optional<XmlRead> scanned = xmldetail::readWithScanner(bytes, pattern, kPiece))
        return std::move(*scanned);
    return xmldetail::readWithParser(bytes, pattern);
}

namespace xmldetail {

XmlRead readWithParser(const QByteArray &bytes, const XmlPattern &pattern)
{
    PatternWalker walker(pattern);
    ParserSource parser(walker);
    parser.feed(bytes.constData(), bytes.size(), true);
    return walker.result();
}

std::optional<XmlRead> readWithScanner(const QByteArray &bytes, const XmlPattern &pattern, qsizetype piece)
{
    qsizetype at = 0;
    auto read = [&](char *into, qsizetype room) {
        const qsizetype n = std::min(room, bytes.size() - at);
        std::memcpy(into, bytes.constData() + at, std::size_t(n));
        at += n;
        return n;
    };
    XmlRead r;
    if (scanPieces(pattern, std::max<qsizetype>(piece, 2), read, r) != ScanOutcome::Kept)
        return std::nullopt;
    return r;
}

} // namespace xmldetail

#ifdef Q_OS_UNIX

XmlRead readXmlFile(const QString &path, const XmlPattern &pattern)
{
    XmlRead r;
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking, so that a FIFO in the file's place is refused instead of waited on.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int why = errno;
        struct stat link;
        if (why == ENOENT && ::lstat(native.constData(), &link) != 0)
            return absent(pattern);
        r.error = cannotRead(path, why == ENOENT ? QStringLiteral("it is a link to nothing")
                                                 : QString::fromLocal8Bit(std::strerror(why)));
        return r;
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        r.error = cannotRead(path, QString::fromLocal8Bit(std::strerror(errno)));
        return r;
    }
    if (S_ISDIR(st.st_mode)) {
        r.error = cannotRead(path, QStringLiteral("it is a folder"));
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = cannotRead(path, QStringLiteral("it is not a regular file"));
        return r;
    }
    if (st.st_size > XmlLimits::MaxFileBytes) {
        r.error = tooLarge(QDir::toNativeSeparators(path));
        return r;
    }
    qint64 total = 0;
    QString readError;
    auto read = [&](char *into, qsizetype room) -> qsizetype {
        ssize_t n = ::read(fd, into, std::size_t(room));
        while (n < 0 && errno == EINTR)
            n = ::read(fd, into, std::size_t(room));
        if (n < 0) {
            readError = cannotRead(path, QString::fromLocal8Bit(std::strerror(errno)));
            return -1;
        }
        total += n;
        if (total > XmlLimits::MaxFileBytes) { // the file grew while it was read
            readError = tooLarge(QDir::toNativeSeparators(path));
            return -1;
        }
        return n;
    };
    auto rewind = [&] {
        total = 0;
        if (::lseek(fd, 0, SEEK_SET) == 0)
            return true;
        readError = cannotRead(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    return readPieces(pattern, kPiece, read, rewind, readError);
}

#else

XmlRead readXmlFile(const QString &path, const XmlPattern &pattern)
{
    XmlRead r;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return absent(pattern);
    if (info.isDir()) {
        r.error = cannotRead(path, QStringLiteral("it is a folder"));
        return r;
    }
    if (!info.isFile()) {
        r.error = cannotRead(path, QStringLiteral("it is not a regular file"));
        return r;
    }
    if (info.size() > XmlLimits::MaxFileBytes) {
        r.error = tooLarge(QDir::toNativeSeparators(path));
        return r;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.error = cannotRead(path, file.errorString());
        return r;
    }
    qint64 total = 0;
    QString readError;
    auto read = [&](char *into, qsizetype room) -> qsizetype {
        const qint64 n = file.read(into, room);
        if (n < 0) {
            readError = cannotRead(path, file.errorString());
            return -1;
        }
        total += n;
        if (total > XmlLimits::MaxFileBytes) {
            readError = tooLarge(QDir::toNativeSeparators(path));
            return -1;
        }
        return qsizetype(n);
    };
    auto rewind = [&] {
        total = 0;
        if (file.seek(0))
            return true;
        readError = cannotRead(path, file.errorString());
        return false;
    };
    return readPieces(pattern, kPiece, read, rewind, readError);
}

#endif

} // namespace tessaro
