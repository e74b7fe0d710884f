#pragma once

#include "core/snmp/AccessEditor.h"

#include <QStyledItemDelegate>
#include <functional>

namespace tessaro {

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

} // namespace tessaro
