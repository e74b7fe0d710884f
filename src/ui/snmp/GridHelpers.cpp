/*
 * Two helpers shared by grid views. Auto_Size_Col sizes a column when its header is
 * double-clicked. Enter_Next_Cell turns Enter into a move to the cell that nextEnterCell picks
 * from the TextGrid.
 */
#include "ui/snmp/GridHelpers.h"

#include "core/snmp/TextGrid.h"

#include <QTableView>

namespace tessaro {

void Auto_Size_Col(QTableView &view, bool doubleClickAutoSize, int row, int col)
{
    if (doubleClickAutoSize && row == 0)
        view.resizeColumnToContents(col);
}

bool Enter_Next_Cell(QTableView &view, const TextGrid &grid, bool jumpFieldTables, int key)
{
    if (!jumpFieldTables || (key != Qt::Key_Return && key != Qt::Key_Enter))
        return false;
    const QModelIndex current = view.currentIndex();
    if (current.isValid()) {
        if (const std::optional<GridCell> next = nextEnterCell(grid, current.column(), current.row() + 1)) {
            // nextEnterCell counts data rows from 1, which is why it gets current.row() + 1. The
            // model counts rows from 0, so the result's row is shifted back by one.
            const QModelIndex target = view.model()->index(next->row - 1, next->col);
            view.setCurrentIndex(target);
            view.scrollTo(target);
        }
    }
    return true;
}

} // namespace tessaro
