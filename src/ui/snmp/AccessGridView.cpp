#include "ui/snmp/AccessGridView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStylePainter>

namespace tessaro {

namespace {
constexpr int kRowHeight = 22;
constexpr int kNumberWidth = 40;

bool isEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

// ---- model ----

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
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int AccessGridModel::rowCount(const QModelIndex &parent) const
{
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
    const int col = index.column(), row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return isCheckBox(col) ? QVariant() : QVariant(grid().cell(col, row));
    case Qt::EditRole:
        return grid().cell(col, row);
    case Qt::CheckStateRole:
        if (isCheckBox(col))
            return isTicked(grid().cell(col, row)) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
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
        for (int c = 1; c < section; ++c)
            visible += grid().column(c).hidden ? 0 : 1;
        return m_hints.value(visible);
    }
    return {};
}

// ---- delegate ----

AccessCellDelegate::AccessCellDelegate(const AccessEditor &editor, AccessPage page,
                                       std::function<bool()> enterJumps, std::function<void()> jump,
                                       QObject *parent)
    : QStyledItemDelegate(parent), m_editor(editor), m_page(page), m_enterJumps(std::move(enterJumps)),
      m_jump(std::move(jump))
{
}

bool AccessCellDelegate::isCheckBox(int col) const
{
    const TextGrid &g = m_editor.grid(m_page);
    return col > 0 && col < g.columnCount() && g.column(col).editor == CellEditor::CheckBox;
}

QWidget *AccessCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &index) const
{
    const int col = index.column();
    const int limit = m_editor.maxLength(m_page, col);
    switch (m_editor.grid(m_page).column(col).editor) {
    case CellEditor::Text: {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        if (limit > 0)
            edit->setMaxLength(limit);
        return edit;
    }
    case CellEditor::List:
    case CellEditor::EditableList: {
        auto *combo = new QComboBox(parent);
        const bool editable = m_editor.grid(m_page).column(col).editor == CellEditor::EditableList;
        combo->setEditable(editable);
        combo->addItems(m_editor.choices(m_page, col));
        combo->setMaxVisibleItems(16);
        if (editable) {
            combo->setInsertPolicy(QComboBox::NoInsert);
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
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setCurrentIndex(combo->findText(text));
        if (combo->isEditable())
            combo->setEditText(text);
    }
}

void AccessCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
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
    box.rect = QRect(option.rect.center().x() - w / 2 + 1, option.rect.center().y() - h / 2 + 1, w, h);
    box.state &= ~(QStyle::State_HasFocus | QStyle::State_On | QStyle::State_Off);
    box.state |= index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On
                                                                                       : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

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
        return true; // a double click is two clicks: each toggled once already
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        break;
    }
    default:
        break;
    }
    if (!toggle)
        return false;
    const bool ticked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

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

// ---- view ----

AccessGridView::AccessGridView(QWidget *parent, const char *objectName) : QTableView(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);

    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(kRowHeight);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setFixedWidth(kNumberWidth);
    rows->setDefaultAlignment(Qt::AlignCenter);
    QHeaderView *columns = horizontalHeader();
    columns->setFixedHeight(kRowHeight);
    columns->setHighlightSections(false);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    // Sizing a column to its texts is the window's choice (its setting), not the header's own.
    disconnect(columns, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);

    // The corner above the row numbers shows the header of column 0 ("N").
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);
}

void AccessGridView::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

int AccessGridView::currentDataRow() const
{
    return currentIndex().isValid() ? currentIndex().row() + 1 : 1;
}

void AccessGridView::applyHiddenColumns(const TextGrid &grid)
{
    for (int c = 0; c < grid.columnCount(); ++c)
        setColumnHidden(c, c == 0 || grid.column(c).hidden);
}

void AccessGridView::keyPressEvent(QKeyEvent *event)
{
    if (keyPressed && keyPressed(event->key())) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool AccessGridView::eventFilter(QObject *object, QEvent *event)
{
    auto *corner = qobject_cast<QAbstractButton *>(object);
    if (corner && event->type() == QEvent::Paint && model()) {
        QStylePainter p(corner);
        QStyleOptionHeader opt;
        opt.initFrom(corner);
        opt.rect = corner->rect();
        opt.text = model()->headerData(0, Qt::Horizontal).toString();
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::OnlyOneSection;
        p.drawControl(QStyle::CE_Header, opt);
        return true;
    }
    return QTableView::eventFilter(object, event);
}

} // namespace tessaro
