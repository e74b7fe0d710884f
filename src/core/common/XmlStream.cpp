#include "core/common/XmlStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <expat.h>
#include <string>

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

// Walks the parser's events along the pattern. Texts are gathered only inside a kept leaf, rows only
// up to their table's bound, and the open-element stack never grows past the depth bound, so memory
// follows what is kept.
class StreamReader
{
public:
    explicit StreamReader(const XmlPattern &pattern) : m_pattern(pattern)
    {
        m_parser = XML_ParserCreate(nullptr);
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &StreamReader::onStart, &StreamReader::onEnd);
        XML_SetCharacterDataHandler(m_parser, &StreamReader::onText);
        XML_SetXmlDeclHandler(m_parser, &StreamReader::onDeclaration);
        XML_SetCommentHandler(m_parser, &StreamReader::onComment);
        XML_SetProcessingInstructionHandler(m_parser, &StreamReader::onInstruction);
        // The system never writes a document type, so no entity can be declared, expanded or fetched.
        XML_SetStartDoctypeDeclHandler(m_parser, &StreamReader::onDoctype);
        XML_SetEntityDeclHandler(m_parser, &StreamReader::onEntity);
        XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
        m_content.leaves.resize(std::size_t(pattern.leafCount()));
        m_content.tables.resize(pattern.tables().size());
        m_claimed.resize(pattern.nodes().size(), false);
        m_lastValues.resize(pattern.tables().size());
        m_stack.reserve(XmlLimits::MaxDepth);
    }
    ~StreamReader() { XML_ParserFree(m_parser); }
    StreamReader(const StreamReader &) = delete;
    StreamReader &operator=(const StreamReader &) = delete;

    // Feeds the next piece; false once the document is refused.
    bool feed(const char *data, qsizetype size, bool last)
    {
        if (!m_error.isEmpty())
            return false;
        if (XML_Parse(m_parser, data, int(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR &&
            m_error.isEmpty())
            m_error = atLine(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(m_parser))));
        return m_error.isEmpty();
    }

    // The parser's own buffer for the next piece, read into in place; null once the document is
    // refused or the buffer cannot be had.
    char *buffer(qsizetype size)
    {
        if (!m_error.isEmpty())
            return nullptr;
        void *at = XML_GetBuffer(m_parser, int(size));
        if (!at)
            m_error = atLine(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(m_parser))));
        return static_cast<char *>(at);
    }

    // Parses the `size` bytes just read into buffer(); false once the document is refused.
    bool feedBuffer(qsizetype size, bool last)
    {
        if (XML_ParseBuffer(m_parser, int(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR &&
            m_error.isEmpty())
            m_error = atLine(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(m_parser))));
        return m_error.isEmpty();
    }

    XmlRead result()
    {
        XmlRead r;
        if (!m_error.isEmpty())
            r.error = m_error;
        else
            r.value = std::move(m_content);
        return r;
    }

private:
    static StreamReader &self(void *data) { return *static_cast<StreamReader *>(data); }

    QString atLine(const QString &message) const
    {
        return QStringLiteral("%1 (line %2)").arg(message).arg(XML_GetCurrentLineNumber(m_parser));
    }

    void refuse(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = atLine(message);
        XML_StopParser(m_parser, XML_FALSE);
    }

    // Anything before the root element makes it the document's first node, so nothing is kept.
    void beforeRoot()
    {
        if (!m_rootSeen)
            m_rootUsable = false;
    }

    static void onDeclaration(void *data, const XML_Char *, const XML_Char *, int)
    {
        self(data).beforeRoot();
    }
    static void onComment(void *data, const XML_Char *) { self(data).beforeRoot(); }
    static void onInstruction(void *data, const XML_Char *, const XML_Char *) { self(data).beforeRoot(); }
    static void onDoctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int)
    {
        self(data).refuse(QStringLiteral("document type declarations are not accepted"));
    }
    static void onEntity(void *data, const XML_Char *, int, const XML_Char *, int, const XML_Char *,
                         const XML_Char *, const XML_Char *, const XML_Char *)
    {
        self(data).refuse(QStringLiteral("entity declarations are not accepted"));
    }
    static void onStart(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        self(data).start(name, attributes);
    }
    static void onEnd(void *data, const XML_Char *) { self(data).end(); }
    static void onText(void *data, const XML_Char *text, int size)
    {
        StreamReader &r = self(data);
        if (r.m_textValid && !r.m_stack.empty() &&
            (r.m_stack.back().role == Role::Leaf || r.m_stack.back().role == Role::RowLeaf))
            r.m_text.append(text, size);
    }

    void start(const char *name, const char **attributes)
    {
        if (!m_error.isEmpty())
            return;
        if (m_stack.size() >= std::size_t(XmlLimits::MaxDepth)) {
            refuse(QStringLiteral("elements nested deeper than %1 levels").arg(XmlLimits::MaxDepth));
            return;
        }
        Frame frame{Role::Ignored, -1};
        if (m_stack.empty()) {
            m_rootSeen = true;
            if (m_rootUsable)
                frame = {Role::Path, 0};
        } else {
            const Frame &parent = m_stack.back();
            switch (parent.role) {
            case Role::Path:
                frame = pathChild(parent.index, name);
                break;
            case Role::Table:
                frame = newRow(parent.index, attributes);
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

    Frame pathChild(int parent, const char *name)
    {
        const std::vector<XmlPattern::Node> &nodes = m_pattern.nodes();
        for (int child : nodes[std::size_t(parent)].children) {
            const XmlPattern::Node &node = nodes[std::size_t(child)];
            if (std::strcmp(node.name.constData(), name) != 0)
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

    Frame newRow(int tableNode, const char **attributes)
    {
        const int t = m_pattern.nodes()[std::size_t(tableNode)].table;
        const XmlPattern::Table &shape = m_pattern.tables()[std::size_t(t)];
        QList<XmlRow> &rows = m_content.tables[std::size_t(t)];
        if (rows.size() >= shape.maxRows)
            return {Role::Ignored, -1}; // a surplus row is checked, never kept
        XmlRow row;
        row.values.resize(shape.attributes.size() + shape.leaves.size());
        const std::size_t count = shape.attributes.size();
        for (std::size_t k = 0; attributes[2 * k]; ++k) {
            const char *attribute = attributes[2 * k];
            // Files written by the system hold the attributes in the pattern's order: try that first.
            std::size_t i = k < count && std::strcmp(shape.attributes[k].constData(), attribute) == 0 ? k : 0;
            for (; i < count && std::strcmp(shape.attributes[i].constData(), attribute) != 0; ++i) {
            }
            if (i < count)
                row.values[i] = attributeValue(t, i, attributes[2 * k + 1]);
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
    QString attributeValue(int table, std::size_t column, const char *utf8)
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

    Frame rowChild(const char *name)
    {
        const XmlPattern::Table &shape = m_pattern.tables()[std::size_t(m_rowTable)];
        for (std::size_t i = 0; i < shape.leaves.size(); ++i) {
            if (std::strcmp(shape.leaves[i].constData(), name) != 0)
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

    void end()
    {
        if (!m_error.isEmpty() || m_stack.empty())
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

    const XmlPattern &m_pattern;
    XML_Parser m_parser = nullptr;
    XmlContent m_content;
    QString m_error;
    std::vector<Frame> m_stack;
    std::vector<bool> m_claimed; // per pattern node: its first element was met
    bool m_rootSeen = false;
    bool m_rootUsable = true;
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

} // namespace

XmlRead readXml(const QByteArray &bytes, const XmlPattern &pattern)
{
    if (bytes.size() > XmlLimits::MaxFileBytes) {
        XmlRead r;
        r.error = tooLarge(QStringLiteral("The file"));
        return r;
    }
    StreamReader reader(pattern);
    reader.feed(bytes.constData(), bytes.size(), true);
    return reader.result();
}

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
    StreamReader reader(pattern);
    qint64 total = 0;
    for (;;) {
        // Read straight into the parser's buffer: no copy of the file passes through ours.
        char *piece = reader.buffer(kPiece);
        if (!piece)
            break;
        ssize_t n = ::read(fd, piece, size_t(kPiece));
        while (n < 0 && errno == EINTR)
            n = ::read(fd, piece, size_t(kPiece));
        if (n < 0) {
            r.error = cannotRead(path, QString::fromLocal8Bit(std::strerror(errno)));
            return r;
        }
        total += n;
        if (total > XmlLimits::MaxFileBytes) { // the file grew while it was read
            r.error = tooLarge(QDir::toNativeSeparators(path));
            return r;
        }
        if (!reader.feedBuffer(n, n == 0) || n == 0)
            break;
    }
    return reader.result();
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
    StreamReader reader(pattern);
    QByteArray piece(kPiece, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(piece.data(), piece.size());
        if (n < 0) {
            r.error = cannotRead(path, file.errorString());
            return r;
        }
        total += n;
        if (total > XmlLimits::MaxFileBytes) {
            r.error = tooLarge(QDir::toNativeSeparators(path));
            return r;
        }
        if (!reader.feed(piece.constData(), n, n == 0) || n == 0)
            break;
    }
    return reader.result();
}

#endif

} // namespace tessaro
