#pragma once

#include "core/snmp/AccessEditor.h"

#include <QAbstractTableModel>
#include <QColor>

namespace tessaro {

// One page of the access table editor as a table model: view row r is data row r+1 of the core grid,
// view column c its column c. Column 0, the row number, is shown by the vertical header; row 0, the
// header row, by the horizontal header. Every change goes through the core editor.
class AccessGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    AccessGridModel(AccessEditor &editor, AccessPage page, QList<QColor> backgrounds, QObject *parent);

    AccessPage page() const { return m_page; }
    const TextGrid &grid() const { return m_editor.grid(m_page); }
    // The header hints of the visible data columns, in order.
    void setHeaderHints(const QStringList &hints);
    // The core grid changed behind the model (showing, row operations, language).
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool isCheckBox(int col) const;

    AccessEditor &m_editor;
    AccessPage m_page;
    QList<QColor> m_backgrounds;
    QStringList m_hints;
};

} // namespace tessaro
