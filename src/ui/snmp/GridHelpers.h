#pragma once

class QTableView;

namespace tessaro {

class TextGrid;

// A double-click on a header cell (row 0) sizes the column to its widest text when
// `doubleClickAutoSize` is on; a double-click on a data cell does nothing here.
void Auto_Size_Col(QTableView &view, bool doubleClickAutoSize, int row, int col);

// With `jumpFieldTables` on, Enter moves the view's current cell to the next visible field of `grid`
// (the view shows data row r as its row r-1) and is consumed: true means the key was eaten, also when
// there was no current cell to move. With the setting off, or another key, it does nothing.
bool Enter_Next_Cell(QTableView &view, const TextGrid &grid, bool jumpFieldTables, int key);

} // namespace tessaro
