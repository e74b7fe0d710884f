/*
 * Supplies the access grid's in-place editing from the core editor's column kinds. createEditor
 * picks a line edit or combo box and its length limit, setEditorData and setModelData move
 * EditRole text between that widget and the model, and check-box columns skip editors: paint draws
 * a centred box and editorEvent flips it through CheckStateRole. The view installs the delegate as
 * event filter on each editor it opens, so eventFilter sees Enter first. The enterJumps callback
 * is asked at each key, so its answer may differ from one key press to the next.
 */
#include "ui/snmp/AccessCellDelegate.h"

#include "ui/common/XmlTextValidator.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace tessaro {

namespace {
// Only key presses count; Return is the main-keyboard key and Enter the keypad one, and both end a
// field alike.
bool isEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

AccessCellDelegate::AccessCellDelegate(const AccessEditor &editor, AccessPage page,
                                       std::function<bool()> enterJumps, std::function<void()> jump,
                                       QObject *parent)
    : QStyledItemDelegate(parent), m_editor(editor), m_page(page), m_enterJumps(std::move(enterJumps)),
      m_jump(std::move(jump))
{
}

// Column 0 never counts as a check box, and an out-of-range column is refused before column() is
// called, so paint and editorEvent may ask about any index.
bool AccessCellDelegate::isCheckBox(int col) const
{
    const TextGrid &g = m_editor.grid(m_page);
    return col > 0 && col < g.columnCount() && g.column(col).editor == CellEditor::CheckBox;
}

// The widget is parented to the view's viewport and destroyed by the view when editing ends;
// check-box columns and any other kind fall to default and get nullptr, so no editor opens for
// them.
QWidget *AccessCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &index) const
{
    const int col = index.column();
    const int limit = m_editor.maxLength(m_page, col);
    switch (m_editor.grid(m_page).column(col).editor) {
    case CellEditor::Text: {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        // A limit of 0 or less means no cap; a limit of 32 gives setMaxLength(32).
        refuseNonXmlText(edit);
        if (limit > 0)
            edit->setMaxLength(limit);
        return edit;
    }
    // List accepts only the listed choices; EditableList also takes free text.
    case CellEditor::List:
    case CellEditor::EditableList: {
        auto *combo = new QComboBox(parent);
        const bool editable = m_editor.grid(m_page).column(col).editor == CellEditor::EditableList;
        combo->setEditable(editable);
        combo->addItems(m_editor.choices(m_page, col));
        combo->setMaxVisibleItems(16);
        if (editable) {
            // NoInsert keeps typed text out of the drop-down, so the choices stay as the core
            // editor gave them.
            combo->setInsertPolicy(QComboBox::NoInsert);
            refuseNonXmlText(combo->lineEdit());
            // What was typed is kept as typed: a case-blind completer would have Enter take the
            // choice that matches without regard to case ("public" stored as "Public").
            combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
            if (limit > 0)
                combo->lineEdit()->setMaxLength(limit);
        }
        return combo;
    }
    default:
        return nullptr;
    }
}

void AccessCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // EditRole carries the raw cell text, also for columns whose DisplayRole is empty.
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // findText gives -1 for a text not in the list, which leaves no choice shown; an editable
        // combo then still shows the text through setEditText, so a stored "x" missing from the
        // choices appears blank in a plain list and as "x" in an editable one.
        combo->setCurrentIndex(combo->findText(text));
        if (combo->isEditable())
            combo->setEditText(text);
    }
}

void AccessCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // The model hands the text to the core editor, which may refuse it; the delegate does not
        // look at the answer.
        model->setData(index, edit->text(), Qt::EditRole);
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A list that shows no choice (a loaded text not in the list) keeps the cell as it was.
        if (combo->isEditable() || combo->currentIndex() >= 0)
            model->setData(index, combo->currentText(), Qt::EditRole);
    }
}

void AccessCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    if (!isCheckBox(index.column())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Dropping the check indicator and the text lets the base drawing paint only the background
    // and selection, without the style's own left-aligned box or the stored flag text.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    cell.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    QStyleOptionViewItem box = cell;
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &box, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &box, widget);
    // Centres the box with a one-pixel nudge: a cell at (0,0) sized 100 by 22 has centre (49,10),
    // so a 13 by 13 indicator lands at (44,5).
    box.rect = QRect(option.rect.center().x() - w / 2 + 1, option.rect.center().y() - h / 2 + 1, w, h);
    // Only CheckStateRole decides the drawn tick, and the focus state is cleared so no focus frame
    // is drawn around the box.
    box.state &= ~(QStyle::State_HasFocus | QStyle::State_On | QStyle::State_Off);
    box.state |= index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On
                                                                                       : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

// Check-box cells toggle on a left-button release inside the cell or on Space or Select, writing
// the inverse of the model's current state; the result is the model's answer, so a refused change
// reports the event as unhandled.
bool AccessCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!isCheckBox(index.column()))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    bool toggle = false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
        break;
    }
    case QEvent::MouseButtonDblClick:
        // Swallowing the double click also keeps the view from acting on it a third time.
        return true; // a double click is two clicks: each toggled once already
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        break;
    }
    default:
        break;
    }
    // Events that do not toggle are returned unhandled so the view deals with them, for example
    // arrow keys.
    if (!toggle)
        return false;
    const bool ticked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// When enterJumps says yes, Enter commits and closes the editor with NoHint, so the view does not
// move the cursor itself, then jump moves to the next field and the key is consumed; otherwise the
// base filter handles Enter as usual.
bool AccessCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (isEnterKey(event) && m_enterJumps && m_enterJumps()) {
        if (auto *editor = qobject_cast<QWidget *>(object)) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        if (m_jump)
            m_jump();
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace tessaro
