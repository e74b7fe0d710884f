#pragma once

#include "core/common/Result.h"
#include "core/snmp/AccessGrid.h"
#include "core/snmp/AccessValidation.h"
#include "core/snmp/EditHistory.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace tessaro {

class TextTable;

enum class AccessPage { Read, Write };

// The SNMP access table editor without its window: the two grids, what each cell may hold, the row
// operations with the permission to paste, the numbering of the enabled rows, the check and the save.
// The window shows the grids and hands every user action to it.
class AccessEditor
{
public:
    explicit AccessEditor(const TextTable &texts);

    // Headers in the language now loaded.
    void Set_Lang(const TextTable &texts);

    TextGrid &grid(AccessPage page) { return page == AccessPage::Read ? m_read : m_write; }
    const TextGrid &grid(AccessPage page) const { return page == AccessPage::Read ? m_read : m_write; }

    // Every showing: reset rows, the column set, the position lists, the rows of `path`, numbering, and
    // no permission to paste. Fails with why the file could not be read (the parser's message and
    // line), in which case the grids keep the reset rows. (Part of FormShow in the design.)
    Result<> load(const QString &path);
    // The Conversion columns are hidden, On CMD is shown; running it again changes nothing.
    void Hide_Columns();

    // What a cell may hold: the texts of its drop-down (empty for other editors), the most characters
    // that may be typed (0 for no limit) and whether the user may edit it at all.
    const QStringList &choices(AccessPage page, int col) const;
    int maxLength(AccessPage page, int col) const;
    bool editable(AccessPage page, int col) const;

    // A text the user typed, chose or ticked. A drop-down list takes only its choices, a check box
    // only "Y" or "N", a text is cut at its limit; ticking Enable renumbers the page. False when the
    // cell keeps its text.
    bool setCell(AccessPage page, int col, int row, const QString &text);

    void deleteRow(AccessPage page, int row);
    // False, with nothing moved, when the last row is in use: inserting would drop it.
    bool insertRow(AccessPage page, int row);
    // The data cells of the row, for `Row_Clipboard`; from now on only this page may paste.
    QStringList copyRow(AccessPage page, int row);
    PasteCheck checkPaste(AccessPage page, int row, const QStringList &clipboard) const;
    // Writes the clipboard into the row once checkPaste (and the user) allowed it.
    void pasteRow(AccessPage page, int row, const QStringList &clipboard);

    // Several rows at once (any order; each row once). The clipboard is a list of rows' data cells.
    void deleteRows(AccessPage page, QList<int> rows);
    QList<QStringList> copyRows(AccessPage page, QList<int> rows);
    struct RowsPaste
    {
        PasteCheck check = PasteCheck::Free;
        int inUse = 0; // target rows in use, for the question
    };
    RowsPaste checkPasteRows(AccessPage page, int row, const QList<QStringList> &clipboard) const;
    // Writes the rows from `row` down once checkPasteRows (and the user) allowed it.
    void pasteRows(AccessPage page, int row, const QList<QStringList> &clipboard);

    // Fill down: in each column, rows after `firstRow` up to `lastRow` take the cell of `firstRow`;
    // Position takes the first free byte after the row above it instead. On a failure nothing changes.
    struct FillFailure
    {
        int textNo = 0; // #2169: the row above has no readable place or size; #2170: past the array
        int row = 0;
        bool operator==(const FillFailure &) const = default;
    };
    std::optional<FillFailure> fillDown(AccessPage page, const QList<int> &cols, int firstRow, int lastRow);

    // Cells for the system clipboard: the visible columns of the block, row by row.
    QList<QStringList> copyCells(AccessPage page, int firstRow, int lastRow, int firstCol, int lastCol) const;
    // Values pasted from the system clipboard from cell (col, row) right and down over the visible
    // columns, each checked as if typed; the first one a cell cannot hold (or that falls outside the
    // grid) is answered and nothing is pasted. col is then -1 past the last column.
    struct CellRefusal
    {
        int row = 0;
        int col = 0;
        QString value;
        bool operator==(const CellRefusal &) const = default;
    };
    std::optional<CellRefusal> pasteCells(AccessPage page, int col, int row,
                                          const QList<QStringList> &values);

    // The page's rows replaced by `rows` (the rest reset), as one step of the history.
    void replaceRows(AccessPage page, const AccessTable &rows);

    // Every change since the showing can be undone, one step per edit, row operation, fill, paste or
    // import; numbering follows the restored Enable cells.
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    bool undo();
    bool redo();

    // The file keeps only the rows before the first one whose Community Name is empty. The first row
    // after that one which is in use (1-based), when there is one: saving would drop it and the rows
    // after it.
    std::optional<int> firstUnsavedRow(AccessPage page) const;
    // True when the cells differ from what the window showed at FormShow (or at the last markSaved).
    bool changed() const;

    AccessTable table() const { return tableFromGrids(m_read, m_write); }
    // The check on OK (Controllo_dati in the design).
    std::optional<AccessFailure> check() const;
    WriteResult save(const QString &path) const;

    int NByte_IN = 1024;
    int NByte_OUT = 1024;
    bool Do_Copy_In_Read = false;
    bool Do_Copy_In_Write = false;

private:
    int index(AccessPage page) const { return page == AccessPage::Read ? 0 : 1; }
    // The value a cell takes when `text` is typed into it, or nothing when it cannot hold it; with
    // `cut` an over-long text is cut at the cell's limit (typing stops there), else refused.
    std::optional<QString> typedValue(AccessPage page, int col, const QString &text, bool cut) const;
    void putTable(const AccessTable &table);
    // Runs `change` as one step of the history.
    void step(const std::function<void()> &change);

    TextGrid m_read;
    TextGrid m_write;
    AccessTable m_shown; // the rows as FormShow put them in the grids
    EditHistory m_history;
    // Per page and column.
    std::array<QList<QStringList>, 2> m_choices;
    std::array<QList<int>, 2> m_maxLength;
};

// The two conventional community names, capitalised, offered in the Community Name drop-down.
const QStringList &communityChoices();
// "None", "Float", ... in the order of the Conversion drop-down.
const QStringList &conversionChoices();

} // namespace tessaro
