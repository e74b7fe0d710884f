/*
 * Shows one page of the core access grid as a Qt table, shifting rows by one because grid row 0
 * holds the column titles, served as horizontal headers, while column 0 holds row numbers, served
 * as vertical headers. Reads come straight from the grid; writes go through the core editor's
 * setCell, and only a change it accepts emits dataChanged. Check-box columns store a flag text and
 * show it only through CheckStateRole. refresh must be called whenever the grid changes by any
 * path other than setData.
 */
#include "ui/snmp/AccessGridModel.h"

namespace tessaro {

AccessGridModel::AccessGridModel(AccessEditor &editor, AccessPage page, QList<QColor> backgrounds,
                                 QObject *parent)
    : QAbstractTableModel(parent), m_editor(editor), m_page(page), m_backgrounds(std::move(backgrounds))
{
}

void AccessGridModel::setHeaderHints(const QStringList &hints)
{
    m_hints = hints;
}

void AccessGridModel::refresh()
{
    // Change signals instead of a model reset, so the view keeps its selection and current cell.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int AccessGridModel::rowCount(const QModelIndex &parent) const
{
    // One less than the grid for the header row: a grid of 3 rows (titles and two data rows) shows
    // 2.
    return parent.isValid() ? 0 : grid().rowCount() - 1;
}

int AccessGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : grid().columnCount();
}

bool AccessGridModel::isCheckBox(int col) const
{
    return col > 0 && col < grid().columnCount() && grid().column(col).editor == CellEditor::CheckBox;
}

QVariant AccessGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // View row 0 is grid row 1.
    const int col = index.column(), row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        // Check-box cells show no text; their state comes through CheckStateRole alone.
        return isCheckBox(col) ? QVariant() : QVariant(grid().cell(col, row));
    case Qt::EditRole:
        return grid().cell(col, row);
    case Qt::CheckStateRole:
        if (isCheckBox(col))
            return isTicked(grid().cell(col, row)) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        // value() gives an invalid colour for a column past the list, which means no background of
        // our own.
        if (const QColor colour = m_backgrounds.value(col); colour.isValid())
            return colour;
        return {};
    default:
        return {};
    }
}

bool AccessGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const int col = index.column(), row = index.row() + 1;
    QString text;
    // Each role reaches only its kind of column: check state becomes the flag text of a check-box
    // column, edit text goes to the others, and any other pairing is refused without touching the
    // editor.
    if (role == Qt::CheckStateRole && isCheckBox(col))
        text = flagCell(value.value<Qt::CheckState>() == Qt::Checked);
    else if (role == Qt::EditRole && !isCheckBox(col))
        text = value.toString();
    else
        return false;
    if (!m_editor.setCell(m_page, col, row, text))
        return false;
    emit dataChanged(index, index);
    if (col == 1) // a click on Enable renumbers the page
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    return true;
}

Qt::ItemFlags AccessGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Check-box columns are checkable but never editable, so no delegate editor opens on them.
    if (isCheckBox(index.column()))
        f |= Qt::ItemIsUserCheckable;
    else if (m_editor.editable(m_page, index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant AccessGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(grid().cell(0, section + 1)) : QVariant();
    if (role == Qt::DisplayRole)
        return grid().cell(section, 0);
    if (role == Qt::ToolTipRole && section > 0 && section < grid().columnCount() &&
        !grid().column(section).hidden) {
        int visible = 0; // the hints list the visible data columns only
        // With column 2 hidden, column 3 counts only column 1 and so takes hint 1.
        for (int c = 1; c < section; ++c)
            visible += grid().column(c).hidden ? 0 : 1;
        return m_hints.value(visible);
    }
    return {};
}

} // namespace tessaro
