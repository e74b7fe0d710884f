#pragma once

#include "core/snmp/AccessTable.h"

#include <QList>

namespace tessaro {

// Undo and redo for the access table editor. A step keeps only the rows it changed, before and after,
// so the history reaches back to the showing however long the session is.
class EditHistory
{
public:
    // Records the change from `before` to `after` as one step (nothing when they are equal); a new
    // step drops what could be redone.
    void record(const AccessTable &before, const AccessTable &after);
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    // Puts the rows of the last step back into `table`; false when there is nothing to undo.
    bool undo(AccessTable &table);
    bool redo(AccessTable &table);
    void clear();

private:
    template <typename Row> struct RowChange
    {
        int index = 0;
        Row before, after;
    };
    struct Step
    {
        QList<RowChange<SNMPReadRow>> read;
        QList<RowChange<SNMPWriteRow>> write;
    };
    static void apply(const Step &step, AccessTable &table, bool forward);

    QList<Step> m_undo;
    QList<Step> m_redo;
};

} // namespace tessaro
