/*
 * Keeps undo and redo stacks of row-level differences between two access tables. record compares
 * the read and write arrays row by row and pushes a step holding only the changed rows. undo pops
 * the last step, writes each row's before value back and moves the step to the redo stack; redo
 * does the reverse with the after values. Recording a new step empties the redo stack, so redo
 * only follows undos with no recording between them.
 */
#include "core/snmp/EditHistory.h"

namespace tessaro {

namespace {

template <typename Change, typename Row>
void collect(const std::array<Row, SnmpRows> &before, const std::array<Row, SnmpRows> &after,
             QList<Change> &changes)
{
    for (int i = 0; i < SnmpRows; ++i) {
        const std::size_t k = std::size_t(i);
        // Rows are compared only through operator==, so a row type needs nothing more to be
        // recorded.
        if (!(before[k] == after[k]))
            changes.append(Change{i, before[k], after[k]});
    }
}

template <typename Change, typename Row>
void put(const QList<Change> &changes, std::array<Row, SnmpRows> &rows, bool forward)
{
    for (const Change &c : changes)
        rows[std::size_t(c.index)] = forward ? c.after : c.before;
}

} // namespace

void EditHistory::record(const AccessTable &before, const AccessTable &after)
{
    Step step;
    collect(before.read, after.read, step.read);
    collect(before.write, after.write, step.write);
    // An edit that changed nothing adds no step, so undo never spends a press on a no-op.
    if (step.read.isEmpty() && step.write.isEmpty())
        return;
    m_undo.append(std::move(step));
    m_redo.clear();
}

void EditHistory::apply(const Step &step, AccessTable &table, bool forward)
{
    put(step.read, table.read, forward);
    put(step.write, table.write, forward);
}

bool EditHistory::undo(AccessTable &table)
{
    if (m_undo.isEmpty())
        return false;
    Step step = m_undo.takeLast();
    apply(step, table, false);
    m_redo.append(std::move(step));
    return true;
}

bool EditHistory::redo(AccessTable &table)
{
    if (m_redo.isEmpty())
        return false;
    Step step = m_redo.takeLast();
    apply(step, table, true);
    m_undo.append(std::move(step));
    return true;
}

void EditHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
}

} // namespace tessaro
