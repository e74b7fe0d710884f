// The fast scanner of the plain shape the system writes.
#include "core/common/XmlPatternWalker.h"
#include "core/common/XmlStreamInternal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace tessaro {

namespace xmlread {

namespace {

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

} // namespace

ScanOutcome scanPieces(const XmlPattern &pattern, qsizetype piece, PieceReader read, XmlRead &out)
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

} // namespace xmlread

namespace xmldetail {

using namespace xmlread;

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

} // namespace tessaro
