#pragma once

// Internal to the XML readers: the walker that both the scanner and the parser feed. It is in an unnamed
// namespace, a copy of its own in each reader, so that the compiler inlines it into the reader's loop
// as it does for a function of the file itself (with external linkage the scanner ran 3% more
// instructions on a file of 100,000 rows).
#include "core/common/XmlStream.h"

#include <cstdint>
#include <expat.h>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro::xmlread {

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
    QByteArray m_text;           // the open leaf's text, UTF-8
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

} // namespace

} // namespace tessaro::xmlread
