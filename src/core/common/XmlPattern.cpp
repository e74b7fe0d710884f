/*
 * Builds a pattern's tree of element names. nodeAt walks down from root node 0, one path name per
 * level, adding any child that is missing. leaf and table then mark the node they reach, either
 * with a leaf number or a table description. Names are stored as UTF-8, so they compare directly
 * with the parser's bytes.
 */
#include "core/common/XmlStream.h"

namespace tessaro {

int XmlPattern::nodeAt(const QStringList &path)
{
    int at = 0;
    for (const QString &name : path) {
        const QByteArray utf8 = name.toUtf8();
        int next = -1;
        // A child is only added when no child of that name exists, so at most one can match.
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
    // An empty path gives the root, 0.
    return at;
}

int XmlPattern::leaf(const QStringList &path)
{
    Node &node = m_nodes[std::size_t(nodeAt(path))];
    // Asking again for the same path returns the number it already has; new paths get 0, 1, 2 in
    // the order they are first asked.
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
    // The table's index in m_tables, which is also what the node now refers to.
    return m_nodes[std::size_t(at)].table;
}

} // namespace tessaro
