#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tessaro {

// What every reader of the system's XML files accepts. The largest real file is about 100 KB and no
// file nests deeper than four levels; a file past these bounds is refused before it can cost much.
namespace XmlLimits {
constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;
constexpr int MaxDepth = 32;
} // namespace XmlLimits

// What a reader keeps of a document; everything else is only checked to be well-formed. The root is
// the document element, whatever its name: a declaration, a byte-order mark, comments and processing
// instructions before it are skipped. Below the root, elements are found by exact name, and at every
// step the first element of that name is the one taken.
class XmlPattern
{
public:
    // The text of the element at `path` (names below the root): missing when there is no such element or
    // when it holds child elements. The text is taken as it stands, blanks included. Answers the leaf's
    // number in XmlContent::leaves. A leaf's path may not lead further to another leaf or table.
    int leaf(const QStringList &path);
    // The child elements of the element at `path`, whatever their names, in document order: the first
    // `maxRows` become rows and the others are skipped without being kept. A row keeps the listed
    // attributes, then the texts of its first child element of each listed name (present or missing).
    // Answers the table's number in XmlContent::tables.
    int table(const QStringList &path, int maxRows, const QStringList &attributes,
              const QStringList &leaves = {});

    struct Node
    {
        QByteArray name; // UTF-8, as the parser hands names over
        std::vector<int> children;
        int leaf = -1;
        int table = -1;
    };
    struct Table
    {
        int maxRows = 0;
        std::vector<QByteArray> attributes;
        std::vector<QByteArray> leaves;
    };
    const std::vector<Node> &nodes() const { return m_nodes; }
    const std::vector<Table> &tables() const { return m_tables; }
    int leafCount() const { return m_leafCount; }

private:
    int nodeAt(const QStringList &path);

    std::vector<Node> m_nodes{Node{}}; // node 0 stands for the root, whatever its name
    std::vector<Table> m_tables;
    int m_leafCount = 0;
};

// One row of a table: the pattern's attributes, then its leaf texts, each present or missing.
struct XmlRow
{
    std::vector<std::optional<QString>> values;
    friend bool operator==(const XmlRow &, const XmlRow &) = default;
};

struct XmlContent
{
    bool exists = true; // false for a file that is absent: nothing was read and nothing is wrong
    std::vector<std::optional<QString>> leaves;
    std::vector<QList<XmlRow>> tables;
    friend bool operator==(const XmlContent &, const XmlContent &) = default;
};

// The kept content, or why the document was refused: the parser's message with its line ("mismatched
// tag (line 3)"), a document type declaration, nesting past the bound, or a file that is too large or
// cannot be read. A refused document keeps nothing.
using XmlRead = Result<XmlContent>;

// Documents in the plain shape the system writes (ASCII markup, no declaration, comment or reference) are
// read by a scanner of our own, many times faster than the parser; any other document, and every
// document that is not well-formed, is read by the parser, whose verdict and wording count.
XmlRead readXml(const QByteArray &bytes, const XmlPattern &pattern);

// Reads the file in pieces, so memory follows what is kept, not the file. A file that is absent reads
// as empty content with exists false; one that exists but is not a regular file, or cannot be read, or
// is larger than the bound, is an error and is never taken for an absent one.
XmlRead readXmlFile(const QString &path, const XmlPattern &pattern);

// The two readers apart, for tests and fuzzing.
namespace xmldetail {
// The parser alone, whatever the document.
XmlRead readWithParser(const QByteArray &bytes, const XmlPattern &pattern);
// The scanner alone, fed `piece` bytes at a time as from a file: nothing when the document is not in
// the shape it takes.
std::optional<XmlRead> readWithScanner(const QByteArray &bytes, const XmlPattern &pattern, qsizetype piece);
} // namespace xmldetail

} // namespace tessaro
