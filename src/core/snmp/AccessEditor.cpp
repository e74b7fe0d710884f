/*
 * Drives the SNMP access table editor's two grids. The constructor builds per-page drop-down
 * choices and length limits indexed by grid column, and load resets the grids and refills them
 * from a file. Every value the user types or picks goes through typedValue, which decides what a
 * cell may hold. Cell and row changes run inside step, so each one becomes a single undo step, and
 * edits to the Enable column (column 1) renumber column 0 through Index_Row_Build. The m_shown
 * snapshot taken at load is the baseline for changed, and the Do_Copy_In flags record which page
 * may paste.
 */
#include "core/snmp/AccessEditor.h"

#include "core/common/XmlText.h"
#include "core/text/TextTable.h"

namespace tessaro {

namespace {

// maxLengthsOf applies this limit to the Community_Name and Description columns, and typedValue
// cuts or refuses any longer text.
constexpr int kNameLength = 15; // Community Name and Description become 15-byte fields of the device

// Gives the texts "0" to count-1 for the Position and Bit drop-downs; with a count of 8 the Bit
// list runs "0" to "7".
QStringList numbers(int count)
{
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list << QString::number(i);
    return list;
}

// Column c of a grid holds field c-1 of its row type.
template <typename Row> QList<QStringList> choicesOf(int positions)
{
    // The first entry is an empty list for column 0 (the row number), so the list appended for
    // attribute i lands at index i+1, matching the grid's columns.
    QList<QStringList> choices{QStringList()};
    for (const QString &name : Row::attributes()) {
        // Columns are matched by attribute name. Attributes without a drop-down get an empty list
        // so the indices stay aligned, and Position offers every byte offset below `positions`.
        if (name == u"Community_Name")
            choices << communityChoices();
        else if (name == u"Type")
            choices << QStringList{QStringLiteral("Int"), QStringLiteral("String")};
        else if (name == u"Position")
            choices << numbers(positions);
        else if (name == u"Bit")
            choices << numbers(8);
        else if (name == u"Conversion")
            choices << conversionChoices();
        else
            choices << QStringList();
    }
    return choices;
}

template <typename Row> QList<int> maxLengthsOf()
{
    // Index 0 stands for the row-number column; 0 means no limit in maxLength and typedValue.
    QList<int> lengths{0};
    for (const QString &name : Row::attributes())
        lengths << (name == u"Community_Name" || name == u"Description" ? kNameLength : 0);
    return lengths;
}

// Writes plain row numbers into column 0 and then the given rows; load follows this with
// Index_Row_Build, which replaces those numbers with the enabled-row numbering.
template <typename Row> void resetRows(TextGrid &grid, const std::array<Row, SnmpRows> &rows)
{
    for (int r = 1; r < grid.rowCount(); ++r)
        grid.setCell(0, r, QString::number(r));
    // The read and write grids have different column layouts, so the row type picks the matching
    // put function at compile time.
    if constexpr (std::is_same_v<Row, SNMPReadRow>)
        putReadRows(grid, rows);
    else
        putWriteRows(grid, rows);
}

} // namespace

const QStringList &communityChoices()
{
    static const QStringList names{QStringLiteral("Public"), QStringLiteral("Private")};
    return names;
}

const QStringList &conversionChoices()
{
    static const QStringList names{
        QStringLiteral("None"),        QStringLiteral("Float"),        QStringLiteral("Float * 10"),
        QStringLiteral("Float * 100"), QStringLiteral("Float * 1000"), QStringLiteral("Float / 10"),
        QStringLiteral("Float / 100"), QStringLiteral("Float / 1000"), QStringLiteral("Int * 10"),
        QStringLiteral("Int * 100"),   QStringLiteral("Int * 1000")};
    return names;
}

AccessEditor::AccessEditor(const TextTable &texts)
    : m_read(makeReadGrid(texts)), m_write(makeWriteGrid(texts))
{
    // Index 0 is the read page and 1 the write page, as index() maps them; the Position lists take
    // their length from NByte_IN and NByte_OUT as they stand here.
    m_choices[0] = choicesOf<SNMPReadRow>(NByte_IN);
    m_choices[1] = choicesOf<SNMPWriteRow>(NByte_OUT);
    m_maxLength[0] = maxLengthsOf<SNMPReadRow>();
    m_maxLength[1] = maxLengthsOf<SNMPWriteRow>();
    Hide_Columns();
}

// Only the headers change; the data rows keep their contents, and the freshly built grids serve
// only as a source of translated headers.
void AccessEditor::Set_Lang(const TextTable &texts)
{
    const TextGrid read = makeReadGrid(texts), write = makeWriteGrid(texts);
    // Row 0 holds the header text as a cell too, so both the column header and that cell are
    // updated.
    for (int c = 0; c < m_read.columnCount(); ++c) {
        m_read.column(c).header = read.column(c).header;
        m_read.setCell(c, 0, read.column(c).header);
    }
    for (int c = 0; c < m_write.columnCount(); ++c) {
        m_write.column(c).header = write.column(c).header;
        m_write.setCell(c, 0, write.column(c).header);
    }
}

void AccessEditor::Hide_Columns()
{
    // The attribute index plus one gives the grid column, because column 0 holds the row number.
    const int readConversion = SNMPReadRow::attributes().indexOf(u"Conversion") + 1;
    const int writeConversion = SNMPWriteRow::attributes().indexOf(u"Conversion") + 1;
    const int onCommand = SNMPReadRow::attributes().indexOf(u"On_Command") + 1;
    m_read.column(readConversion).hidden = true;
    m_write.column(writeConversion).hidden = true;
    // On_Command exists only in the read row type, so only the read grid has this column.
    m_read.column(onCommand).hidden = false;
}

Result<> AccessEditor::load(const QString &path)
{
    // A default AccessTable supplies the reset rows, clearing whatever was shown before the file
    // is read.
    const AccessTable reset;
    resetRows(m_read, reset.read);
    resetRows(m_write, reset.write);
    // The array sizes go back to 1024 on every load, and the Position drop-downs are rebuilt from
    // them, so each offered position is below the array size.
    NByte_IN = 1024;
    NByte_OUT = 1024;
    Hide_Columns();
    const int readPosition = SNMPReadRow::attributes().indexOf(u"Position") + 1;
    const int writePosition = SNMPWriteRow::attributes().indexOf(u"Position") + 1;
    m_choices[0][readPosition] = numbers(NByte_IN);
    m_choices[1][writePosition] = numbers(NByte_OUT);

    Result<> loaded;
    // When loading fails, the grids keep the reset rows and the returned Result carries the
    // loader's error.
    if (const AccessTableLoad load = loadAccessTableForEditor(path); load.ok()) {
        putReadRows(m_read, load.value.read);
        putWriteRows(m_write, load.value.write);
    } else {
        loaded = failure(load.error); // the reset rows stay: nothing of an earlier showing is left
    }
    // Renumbering runs in both branches, so the row column matches the Enable cells whether or not
    // the file loaded.
    Index_Row_Build(m_read);
    Index_Row_Build(m_write);
    // This snapshot becomes the baseline for changed(); clearing the paste permissions and the
    // undo history keeps nothing of an earlier showing.
    m_shown = table();
    Do_Copy_In_Read = false;
    Do_Copy_In_Write = false;
    m_history.clear();
    return loaded;
}

const QStringList &AccessEditor::choices(AccessPage page, int col) const
{
    static const QStringList none;
    const QList<QStringList> &list = m_choices[std::size_t(index(page))];
    // An out-of-range column returns a reference to a static empty list, so callers always get a
    // valid reference.
    return col >= 0 && col < list.size() ? list.at(col) : none;
}

int AccessEditor::maxLength(AccessPage page, int col) const
{
    // QList::value returns 0 for an out-of-range column, which reads as no limit.
    return m_maxLength[std::size_t(index(page))].value(col);
}

bool AccessEditor::editable(AccessPage page, int col) const
{
    // Column 0 (the row number) and any column whose editor is None can never be edited.
    return col > 0 && col < grid(page).columnCount() && grid(page).column(col).editor != CellEditor::None;
}

std::optional<QString> AccessEditor::typedValue(AccessPage page, int col, const QString &text, bool cut) const
{
    const TextGrid &g = grid(page);
    if (!editable(page, col))
        return std::nullopt;
    QString value = text;
    // A character that XML cannot hold is refused before any editor-specific check.
    if (firstNonXmlChar(value) >= 0)
        return std::nullopt; // the file could not hold it
    switch (g.column(col).editor) {
    case CellEditor::CheckBox:
        // A check box accepts only the two texts that flagCell produces.
        if (value != flagCell(true) && value != flagCell(false))
            return std::nullopt;
        break;
    case CellEditor::List:
        if (!choices(page, col).contains(value))
            return std::nullopt;
        break;
    default:
        // For example, with a limit of 15 a 20-character Description is cut to 15 characters when
        // cut is true, and refused otherwise.
        if (const int limit = maxLength(page, col); limit > 0 && value.size() > limit) {
            if (!cut)
                return std::nullopt;
            value.truncate(limit);
        }
        break;
    }
    return value;
}

bool AccessEditor::setCell(AccessPage page, int col, int row, const QString &text)
{
    TextGrid &g = grid(page);
    // Row 0 is the header row, so data rows start at 1.
    if (row < 1 || row >= g.rowCount())
        return false;
    const std::optional<QString> value = typedValue(page, col, text, true);
    if (!value)
        return false;
    // Because the change runs inside step, the table before and after it is recorded as one undo
    // step.
    step([&] {
        g.setCell(col, row, *value);
        // Numbering follows a click on Enable, and nothing else but the showing.
        if (col == 1)
            Index_Row_Build(g);
    });
    return true;
}

void AccessEditor::deleteRow(AccessPage page, int row)
{
    step([&] { Del_Row(row, grid(page)); });
}

bool AccessEditor::insertRow(AccessPage page, int row)
{
    TextGrid &g = grid(page);
    // An insert shifts the rows down and drops the last one, so it is refused when that last row
    // is in use.
    if (rowInUse(g, g.rowCount() - 1))
        return false;
    step([&] { Ins_Row(row, g); });
    return true;
}

std::optional<int> AccessEditor::firstUnsavedRow(AccessPage page) const
{
    const TextGrid &g = grid(page);
    // The read row's index serves both pages, because in both grids Community Name is column 2.
    const int community = SNMPReadRow::attributes().indexOf(u"Community_Name") + 1;
    int r = 1;
    // Skips the rows the file keeps. For example, if rows 1 to 3 have names and row 4 is empty,
    // the loop stops at 4 and the search below starts at 5.
    while (r < g.rowCount() && !g.cell(community, r).trimmed().isEmpty())
        ++r;
    for (++r; r < g.rowCount(); ++r) {
        if (rowInUse(g, r))
            return r;
    }
    return std::nullopt;
}

bool AccessEditor::changed() const
{
    // Compares the whole current table with the load snapshot, so edits that are undone back to
    // the loaded values count as unchanged.
    return table() != m_shown;
}

QStringList AccessEditor::copyRow(AccessPage page, int row)
{
    QStringList cells;
    Copy_Row(grid(page), row, cells);
    // Copying on one page withdraws the paste permission from the other page, whose rows have a
    // different width.
    Do_Copy_In_Read = page == AccessPage::Read;
    Do_Copy_In_Write = page == AccessPage::Write;
    return cells;
}

PasteCheck AccessEditor::checkPaste(AccessPage page, int row, const QStringList &clipboard) const
{
    const bool copiedHere = page == AccessPage::Read ? Do_Copy_In_Read : Do_Copy_In_Write;
    return rowPasteCheck(grid(page), row, copiedHere, clipboard);
}

void AccessEditor::pasteRow(AccessPage page, int row, const QStringList &clipboard)
{
    // Only NoCopy and WrongWidth stop the paste here; any other result of the check is left to the
    // caller to act on before calling.
    if (const PasteCheck check = checkPaste(page, row, clipboard);
        check == PasteCheck::NoCopy || check == PasteCheck::WrongWidth)
        return;
    step([&] { Paste_Row(grid(page), row, clipboard); });
}

std::optional<AccessFailure> AccessEditor::check() const
{
    const int conversion = SNMPReadRow::attributes().indexOf(u"Conversion") + 1;
    // Conversion is checked only while the read grid shows that column, and Hide_Columns hides it.
    return checkAccessTable(table(), !m_read.column(conversion).hidden);
}

WriteResult AccessEditor::save(const QString &path) const
{
    return saveAccessTable(table(), path);
}

} // namespace tessaro
