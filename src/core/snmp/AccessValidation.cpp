/*
 * Runs the editor's checks on an AccessTable and turns the first failure into a message and a cell
 * to select. Each table is walked in grid order up to its first row without a Community Name, and
 * disabled rows are skipped. The rules run in a fixed order: per-row rules on the read table, then
 * on the write table, then uniqueness of the gathered descriptions across both tables, then
 * reserved names, then objects that run past the 1024-byte array. The first failing rule wins, so
 * changing this order changes which message the user sees.
 */
#include "core/snmp/AccessValidation.h"

#include "core/common/Numbers.h"
#include "core/snmp/DataMap.h"
#include "core/snmp/MibWriter.h"
#include "core/snmp/TextGrid.h"
#include "core/text/TextNames.h"
#include "core/text/TextTable.h"

namespace tessaro {

namespace {

// Unreadable text becomes -1, which fails every range check below, so a blank or non-numeric Time
// or NumBits is reported as out of range.
int number(const QString &text)
{
    return readInt(text).value_or(-1);
}

// The rules both tables share; `read` adds the trap time and address checks.
struct RuleTexts
{
    // The text numbers of each rule's message, with 0 where a table has no such rule.
    int community, type, time, position, bit, stringBit, intBits, stringBytes, description, ip, conversion;
};
constexpr RuleTexts kReadTexts{
    Text::ReadCommunityInvalid, Text::ReadTypeMissing,      Text::ReadTimeOutOfRange,
    Text::ReadPositionMissing,  Text::ReadStartBitMissing,  Text::ReadStringStartBit,
    Text::ReadBitsOutOfRange,   Text::ReadBytesOutOfRange,  Text::ReadDescriptionInvalid,
    Text::ReadIpAddressInvalid, Text::ReadConversionMissing};
// Time and IP address are 0 because write rows have no such fields; checkRow reaches those rules
// only when it is given a read row.
constexpr RuleTexts kWriteTexts{Text::WriteCommunityInvalid,
                                Text::WriteTypeMissing,
                                0,
                                Text::WritePositionMissing,
                                Text::WriteStartBitMissing,
                                Text::WriteStringStartBit,
                                Text::WriteBitsOutOfRange,
                                Text::WriteBytesOutOfRange,
                                Text::WriteDescriptionInvalid,
                                0,
                                Text::WriteConversionMissing};

template <typename Row>
std::optional<int> checkRow(const Row &row, const RuleTexts &t, bool conversionVisible,
                            QStringList &descriptions, const SNMPReadRow *readRow)
{
    // The checks run in this order and the first failure returns. A row with both a blank Type and
    // a bad Description reports only the Type.
    if (nameCharsRefused(row.Community_Name, false))
        return t.community;
    if (row.Type.trimmed().isEmpty())
        return t.type;
    const bool isInt = isIntType(row.Type);
    // Time is checked only when On_Timer is ticked, and it must lie in 1..1000000000. A ticked row
    // with Time "0" or an empty Time fails.
    if (readRow && isTicked(readRow->On_Timer)) {
        const int time = number(readRow->Time);
        if (time < 1 || time > 1000000000)
            return t.time;
    }
    if (row.Position.trimmed().isEmpty())
        return t.position;
    if (row.Bit.trimmed().isEmpty())
        return t.bit;
    // For a String, Bit trimmed must be exactly "0", so "00" or "8" fails.
    if (!isInt && row.Bit.trimmed() != u"0")
        return t.stringBit;
    // Int sizes are in bits (1..64) and String sizes in bytes (1..16), so NumBits "17" passes for
    // an Int but fails for a String.
    const int bits = number(row.NumBits);
    if (isInt && (bits < 1 || bits > 64))
        return t.intBits;
    if (!isInt && (bits < 1 || bits > 16))
        return t.stringBytes;
    if (nameCharsRefused(row.Description, true))
        return t.description;
    // Only descriptions that passed their own check are gathered. This happens before the IP and
    // Conversion checks, so a row that fails those still adds its description, but the early
    // return stops the walk anyway.
    descriptions.append(row.Description);
    if (readRow && Str_To_IP(readRow->IP_Address).failed)
        return t.ip;
    // Conversion is required only when its column is shown.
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
        // A disabled row is skipped but does not end the table; the rows after it are still
        // checked.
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

// Names the MIB defines itself, checked after every other rule so that earlier messages keep their order.
template <typename Row>
std::optional<AccessFailure> reservedDescription(const std::array<Row, SnmpRows> &rows, int textNo)
{
    for (int i = 0; i < SnmpRows; ++i) {
        const Row &row = rows[std::size_t(i)];
        if (row.Community_Name.trimmed().isEmpty())
            break;
        if (isTicked(row.Enable) && mibReservedName(row.Description))
            return AccessFailure{i + 1, textNo};
    }
    return std::nullopt;
}

// An object that does not fit in its 1024-byte array: the device would read or write past it.
template <typename Row>
std::optional<AccessFailure> pastTheArray(const std::array<Row, SnmpRows> &rows, int textNo)
{
    for (int i = 0; i < SnmpRows; ++i) {
        const Row &row = rows[std::size_t(i)];
        if (row.Community_Name.trimmed().isEmpty())
            break;
        if (isTicked(row.Enable) && runsPastArray(row.Type, row.Position, row.Bit, row.NumBits))
            return AccessFailure{i + 1, textNo};
    }
    return std::nullopt;
}

} // namespace

std::optional<AccessFailure> checkAccessTable(const AccessTable &table, bool conversionVisible)
{
    QStringList descriptions;
    if (auto f = checkTable(table.read, kReadTexts, conversionVisible, descriptions))
        return f;
    if (auto f = checkTable(table.write, kWriteTexts, conversionVisible, descriptions))
        return f;
    // Descriptions are compared exactly, so case and spaces count. A read row and a write row with
    // the same description also clash. The failure has row 0 because it names no single row.
    for (qsizetype i = 0; i < descriptions.size(); ++i) {
        for (qsizetype j = i + 1; j < descriptions.size(); ++j) {
            if (descriptions.at(i) == descriptions.at(j))
                return AccessFailure{0, Text::DescriptionsNotUnique};
        }
    }
    // Reserved names are checked only after uniqueness, and the array bounds come last, so both
    // are reported only for tables that pass every earlier rule.
    if (auto f = reservedDescription(table.read, Text::ReadDescriptionReserved))
        return f;
    if (auto f = reservedDescription(table.write, Text::WriteDescriptionReserved))
        return f;
    if (auto f = pastTheArray(table.read, Text::ReadPastTheArray))
        return f;
    return pastTheArray(table.write, Text::WritePastTheArray);
}

std::optional<AccessFailureCell> accessFailureCell(const AccessFailure &failure)
{
    // Row 0 marks the uniqueness failure, which has no cell.
    if (failure.row == 0)
        return std::nullopt;
    // clang-format off
    static const std::pair<int, const char *> readCells[] = {
        {Text::ReadCommunityInvalid, "Community_Name"}, {Text::ReadTypeMissing, "Type"},
        {Text::ReadTimeOutOfRange, "Time"},             {Text::ReadPositionMissing, "Position"},
        {Text::ReadStartBitMissing, "Bit"},             {Text::ReadStringStartBit, "Bit"},
        {Text::ReadBitsOutOfRange, "NumBits"},          {Text::ReadBytesOutOfRange, "NumBits"},
        {Text::ReadDescriptionInvalid, "Description"},  {Text::ReadIpAddressInvalid, "IP_Address"},
        {Text::ReadConversionMissing, "Conversion"},    {Text::ReadDescriptionReserved, "Description"}};
    static const std::pair<int, const char *> writeCells[] = {
        {Text::WriteCommunityInvalid, "Community_Name"}, {Text::WriteTypeMissing, "Type"},
        {Text::WritePositionMissing, "Position"},        {Text::WriteStartBitMissing, "Bit"},
        {Text::WriteStringStartBit, "Bit"},              {Text::WriteBitsOutOfRange, "NumBits"},
        {Text::WriteBytesOutOfRange, "NumBits"},         {Text::WriteDescriptionInvalid, "Description"},
        {Text::WriteConversionMissing, "Conversion"},    {Text::WriteDescriptionReserved, "Description"}};
    // clang-format on
    for (const auto &[textNo, attribute] : readCells) {
        if (textNo == failure.textNo)
            return AccessFailureCell{false, QString::fromLatin1(attribute)};
    }
    // The read list is searched first. Text numbers found in neither list, such as the
    // past-the-array rules, give nothing, so the editor has no cell to select for them.
    for (const auto &[textNo, attribute] : writeCells) {
        if (textNo == failure.textNo)
            return AccessFailureCell{true, QString::fromLatin1(attribute)};
    }
    return std::nullopt;
}

QString accessFailureMessage(const TextTable &texts, const AccessFailure &failure)
{
    if (failure.row == 0)
        return texts[failure.textNo];
    // For row 3 the result is the ErrorRow text, then "3", then the rule's text; no separator is
    // added between them.
    return texts[Text::ErrorRow] + QString::number(failure.row) + texts[failure.textNo];
}

} // namespace tessaro
