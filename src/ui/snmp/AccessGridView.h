#pragma once

#include "core/snmp/AccessEditor.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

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

// In-place editors by column kind, made only while a cell is edited: a line edit with the column's
// limit, a drop-down list, an editable drop-down; check boxes are drawn centred and toggled by a click
// or the space bar without an editor.
class AccessCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // `enterJumps` answers, at the moment of the key, whether Enter moves to the next field;
    // `jump` then moves it.
    AccessCellDelegate(const AccessEditor &editor, AccessPage page, std::function<bool()> enterJumps,
                       std::function<void()> jump, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    bool isCheckBox(int col) const;

    const AccessEditor &m_editor;
    AccessPage m_page;
    std::function<bool()> m_enterJumps;
    std::function<void()> m_jump;
};

// The grid view: 22-pixel rows, the row number fixed at the left with "N" above it, Enter and the
// header double-click handed to the window's handlers.
class AccessGridView : public QTableView
{
    Q_OBJECT
public:
    AccessGridView(QWidget *parent, const char *objectName);

    // Ends an edit in progress, keeping what was typed.
    void commitOpenEditor();
    // The current data row (1..256); row 1 when no cell is current.
    int currentDataRow() const;
    // Column 0 and the grid's hidden columns are hidden in the view.
    void applyHiddenColumns(const TextGrid &grid);

    // Called for every key the grid gets; true when it was consumed.
    std::function<bool(int key)> keyPressed;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;
};

} // namespace tessaro
