#include "core/snmp/AccessValidation.h"

#include "core/common/XmlUtil.h"
#include "core/text/TextTable.h"

namespace tessaro {

namespace {

using Col = TextGrid::Column;

int number(const QString &text)
{
    return readInt(text).value_or(-1);
}

// The rules both tables share; `read` adds the trap time and address checks.
struct RuleTexts
{
    int community, type, time, position, bit, stringBit, intBits, stringBytes, description, ip, conversion;
};
constexpr RuleTexts kReadTexts{1076, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1077, 1068, 1085};
constexpr RuleTexts kWriteTexts{1078, 1069, 0, 1070, 1071, 1072, 1073, 1074, 1079, 0, 1086};

template <typename Row>
std::optional<int> checkRow(const Row &row, const RuleTexts &t, bool conversionVisible,
                            QStringList &descriptions, const SNMPReadRow *readRow)
{
    if (Check_Name_Chars(row.Community_Name, false))
        return t.community;
    if (row.Type.trimmed().isEmpty())
        return t.type;
    const bool isInt = isIntType(row.Type);
    if (readRow && isTicked(readRow->On_Timer)) {
        const int time = number(readRow->Time);
        if (time < 1 || time > 1000000000)
            return t.time;
    }
    if (row.Position.trimmed().isEmpty())
        return t.position;
    if (row.Bit.trimmed().isEmpty())
        return t.bit;
    if (!isInt && row.Bit.trimmed() != u"0")
        return t.stringBit;
    const int bits = number(row.NumBits);
    if (isInt && (bits < 1 || bits > 64))
        return t.intBits;
    if (!isInt && (bits < 1 || bits > 16))
        return t.stringBytes;
    if (Check_Name_Chars(row.Description, true))
        return t.description;
    descriptions.append(row.Description);
    if (readRow && Str_To_IP(readRow->IP_Address).failed)
        return t.ip;
    if (conversionVisible && row.Conversion.trimmed().isEmpty())
        return t.conversion;
    return std::nullopt;
}

template <typename Row>
std::optional<AccessFailure> checkTable(const std::array<Row, SnmpRows> &rows, const RuleTexts &t,
                                        bool conversionVisible, QStringList &descriptions)
{
    for (int i = 0; i < SnmpRows; ++i) {
        const Row &row = rows[std::size_t(i)];
        if (row.Community_Name.trimmed().isEmpty())
            break; // the table ends at the first row without a community
        if (!isTicked(row.Enable))
            continue;
        const SNMPReadRow *readRow = nullptr;
        if constexpr (std::is_same_v<Row, SNMPReadRow>)
            readRow = &row;
        if (const auto textNo = checkRow(row, t, conversionVisible, descriptions, readRow))
            return AccessFailure{i + 1, *textNo};
    }
    return std::nullopt;
}

QList<Col> readColumns(const TextTable &t)
{
    using E = CellEditor;
    return {{t[1016], E::None},     {t[1017], E::CheckBox},   {t[1018], E::EditableList}, {t[1019], E::List},
            {t[1020], E::CheckBox}, {t[1021], E::CheckBox},   {t[1022], E::CheckBox},     {t[1023], E::Text},
            {t[1024], E::List},     {t[1025], E::List},       {t[1026], E::Text},         {t[1027], E::Text},
            {t[1028], E::Text},     {t[1081], E::List, true}, {t[1029], E::Text}};
}

QList<Col> writeColumns(const TextTable &t)
{
    using E = CellEditor;
    return {{t[1030], E::None},       {t[1031], E::CheckBox}, {t[1032], E::EditableList}, {t[1033], E::List},
            {t[1034], E::List},       {t[1035], E::List},     {t[1036], E::Text},         {t[1037], E::Text},
            {t[1082], E::List, true}, {t[1038], E::Text}};
}

template <typename Row> void putRows(TextGrid &grid, const std::array<Row, SnmpRows> &rows)
{
    for (int i = 0; i < SnmpRows; ++i) {
        QStringList cells;
        for (int f = 0; f < Row::FieldCount; ++f)
            cells << rows[std::size_t(i)].field(f);
        grid.setRowCells(i + 1, cells);
    }
}

template <typename Row> void takeRows(const TextGrid &grid, std::array<Row, SnmpRows> &rows)
{
    for (int i = 0; i < SnmpRows; ++i) {
        for (int f = 0; f < Row::FieldCount; ++f)
            rows[std::size_t(i)].field(f) = grid.cell(f + 1, i + 1);
    }
}

} // namespace

TextGrid makeReadGrid(const TextTable &texts)
{
    return TextGrid(SnmpRows + 1, readColumns(texts));
}

TextGrid makeWriteGrid(const TextTable &texts)
{
    return TextGrid(SnmpRows + 1, writeColumns(texts));
}

void putReadRows(TextGrid &grid, const std::array<SNMPReadRow, SnmpRows> &rows)
{
    putRows(grid, rows);
}

void putWriteRows(TextGrid &grid, const std::array<SNMPWriteRow, SnmpRows> &rows)
{
    putRows(grid, rows);
}

AccessTable tableFromGrids(const TextGrid &readGrid, const TextGrid &writeGrid)
{
    AccessTable table;
    takeRows(readGrid, table.read);
    takeRows(writeGrid, table.write);
    return table;
}

void Index_Row_Build(TextGrid &grid)
{
    int counter = 1;
    for (int r = 1; r < grid.rowCount(); ++r)
        grid.setCell(0, r, isTicked(grid.cell(1, r)) ? QString::number(counter++) : QString());
}

std::optional<AccessFailure> Controllo_dati(const AccessTable &table, bool conversionVisible)
{
    QStringList descriptions;
    if (auto f = checkTable(table.read, kReadTexts, conversionVisible, descriptions))
        return f;
    if (auto f = checkTable(table.write, kWriteTexts, conversionVisible, descriptions))
        return f;
    for (qsizetype i = 0; i < descriptions.size(); ++i) {
        for (qsizetype j = i + 1; j < descriptions.size(); ++j) {
            if (descriptions.at(i) == descriptions.at(j))
                return AccessFailure{0, 1080};
        }
    }
    return std::nullopt;
}

QString accessFailureMessage(const TextTable &texts, const AccessFailure &failure)
{
    if (failure.row == 0)
        return texts[failure.textNo];
    return texts[1060] + QString::number(failure.row) + texts[failure.textNo];
}

} // namespace tessaro
