#pragma once

#include <QTableView>
#include <functional>

namespace tessaro {

class TextGrid;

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
    // Called for Escape when no cell is being edited: the window moves the focus out of the grid.
    std::function<void()> escapePressed;
    // Copy and Paste of the platform (Ctrl+C, Ctrl+V) on the grid's cells.
    std::function<void()> copyRequested;
    std::function<void()> pasteRequested;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Tab moves from cell to cell, and out of the grid after its last cell (Shift+Tab before its first).
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *object, QEvent *event) override;
};

} // namespace tessaro
