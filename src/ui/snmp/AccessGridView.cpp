/*
 * Sets up a QTableView for the access grid: fixed 22-pixel rows, a 40-pixel row-number header, and
 * editing started by double click, a click on the selected cell, the edit key or typing. The
 * window shapes key handling through four std::function hooks tried in keyPressEvent, each skipped
 * when unset so the key falls through to the table. eventFilter repaints the top-left corner
 * button with the model's column 0 title, and focusNextPrevChild lets Tab leave the grid only at
 * its last visible cell, Shift+Tab only at its first.
 */
#include "ui/snmp/AccessGridView.h"

#include "core/snmp/TextGrid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStylePainter>

namespace tessaro {

namespace {
constexpr int kRowHeight = 22;
constexpr int kNumberWidth = 40;

} // namespace

AccessGridView::AccessGridView(QWidget *parent, const char *objectName) : QTableView(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    // Rows are picked with Shift and Ctrl for the row operations.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // AnyKeyPressed lets typing into a cell open its editor.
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
    // Does nothing when no edit is open.
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        // Commit comes before close; closing first would drop what was typed.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

int AccessGridView::currentDataRow() const
{
    // Current row 0 is data row 1; with no current cell the answer is also 1, so callers always
    // get a usable row.
    return currentIndex().isValid() ? currentIndex().row() + 1 : 1;
}

void AccessGridView::applyHiddenColumns(const TextGrid &grid)
{
    for (int c = 0; c < grid.columnCount(); ++c)
        setColumnHidden(c, c == 0 || grid.column(c).hidden);
}

bool AccessGridView::focusNextPrevChild(bool next)
{
    const QModelIndex current = currentIndex();
    // While editing, or with no current cell or model, Tab is left to the table.
    if (current.isValid() && model() && state() != QAbstractItemView::EditingState) {
        int lastColumn = model()->columnCount() - 1, firstColumn = 0;
        // The bounds skip hidden columns: with column 0 hidden, firstColumn becomes 1.
        while (lastColumn > 0 && isColumnHidden(lastColumn))
            --lastColumn;
        while (firstColumn < lastColumn && isColumnHidden(firstColumn))
            ++firstColumn;
        const bool atEnd = next && current.row() == model()->rowCount() - 1 && current.column() == lastColumn;
        const bool atStart = !next && current.row() == 0 && current.column() == firstColumn;
        // QWidget's version moves the focus out of the grid instead of to the next cell.
        if (atEnd || atStart)
            return QWidget::focusNextPrevChild(next);
    }
    return QTableView::focusNextPrevChild(next);
}

void AccessGridView::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Tab belongs to the pages around the grid, not to the cell cursor.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (event->modifiers() & Qt::ControlModifier)) {
        // Ignored so the key goes on to the parent.
        event->ignore();
        return;
    }
    // During an edit Escape stays with the table, which cancels the edit.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        state() != QAbstractItemView::EditingState && escapePressed) {
        escapePressed();
        event->accept();
        return;
    }
    // matches() follows the platform's copy and paste shortcuts rather than fixed keys.
    if (event->matches(QKeySequence::Copy) && copyRequested) {
        copyRequested();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste) && pasteRequested) {
        pasteRequested();
        event->accept();
        return;
    }
    // Sees every key not taken above; false lets the table handle it.
    if (keyPressed && keyPressed(event->key())) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool AccessGridView::eventFilter(QObject *object, QEvent *event)
{
    auto *corner = qobject_cast<QAbstractButton *>(object);
    // Without a model the corner button paints as usual.
    if (corner && event->type() == QEvent::Paint && model()) {
        QStylePainter p(corner);
        QStyleOptionHeader opt;
        opt.initFrom(corner);
        opt.rect = corner->rect();
        opt.text = model()->headerData(0, Qt::Horizontal).toString();
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::OnlyOneSection;
        p.drawControl(QStyle::CE_Header, opt);
        // True stops the button's own painting, which would draw over the header.
        return true;
    }
    return QTableView::eventFilter(object, event);
}

} // namespace tessaro
