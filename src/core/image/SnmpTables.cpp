/*
 * Builds the two SNMP object tables from the parsed rows of SNMP_Trap.xml and writes them into the
 * image. Fill_SNMP_Tables passes each row list through pack, which finds the attribute places once
 * with Columns and turns each enabled row into a record with recordOf. It then copies the two
 * counts and the fixed table addresses into ImageParameters. Save_SNMP_Tables writes all 256 slots
 * of each table through SNMPRecord::writeTo, so unused slots are written as their default records.
 */
#include "core/image/SnmpTables.h"

#include "core/common/Numbers.h"
#include "core/snmp/TextGrid.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <type_traits>

namespace tessaro {

void SNMPRecord::writeTo(QByteArray &buffer, qsizetype at) const
{
    // The record is laid out once, then copied in one piece: only the part inside the buffer is kept,
    // as with the checked single-byte writes.
    std::array<char, ImageLayout::SnmpRecordSize> bytes;
    qToLittleEndian(Position, bytes.data() + 0);
    qToLittleEndian(Bit, bytes.data() + 2);
    qToLittleEndian(NumBits, bytes.data() + 4);
    bytes[6] = char(Conversion);
    bytes[7] = char(Flags);
    qToLittleEndian(Time, bytes.data() + 8);
    std::memcpy(bytes.data() + 12, Community.data(), Community.size());
    std::memcpy(bytes.data() + 28, Description.data(), Description.size());
    qToLittleEndian(IP, bytes.data() + 44);
    // The 48-byte window is clipped to the buffer: a record that starts 10 bytes before the end
    // copies only its first 10 bytes, and one wholly outside copies nothing.
    const qsizetype from = std::max<qsizetype>(at, 0);
    const qsizetype to = std::min<qsizetype>(at + qsizetype(bytes.size()), buffer.size());
    if (from < to)
        std::memcpy(buffer.data() + from, bytes.data() + (from - at), std::size_t(to - from));
}

void Clear_SNMP_Tables(SnmpTables &tables)
{
    tables = SnmpTables{};
}

namespace {

// Where a row type keeps each attribute the image reads; -1 for one it does not have. Every row of a
// table carries its row type's attributes in that order, so the places are found once per table.
struct Columns
{
    int enable, community, type, onChange, onCommand, onTimer, time, position, bit, numBits, description, ip;

    explicit Columns(const QStringList &names)
    {
        // A name the row type lacks gives -1, which cell and low16 treat as a missing attribute.
        auto at = [&](const char *name) { return int(names.indexOf(QLatin1StringView(name))); };
        enable = at("Enable");
        community = at("Community_Name");
        type = at("Type");
        onChange = at("On_Change");
        onCommand = at("On_Command");
        onTimer = at("On_Timer");
        time = at("Time");
        position = at("Position");
        bit = at("Bit");
        numBits = at("NumBits");
        description = at("Description");
        ip = at("IP_Address");
    }
};

// The attribute's text without a copy; empty when it is missing.
QStringView cell(const RawRow &row, int column)
{
    const std::optional<QString> &value = row.field(column);
    return value ? QStringView(*value) : QStringView();
}

// A missing attribute gives `missing`, and text readInt rejects gives `fallback`. A number is cut
// to its low 16 bits.
uint16_t low16(const RawRow &row, int column, uint16_t fallback, uint16_t missing)
{
    const std::optional<QString> &value = row.field(column);
    if (!value)
        return missing;
    return uint16_t(readInt(*value).value_or(fallback));
}

SNMPRecord recordOf(const RawRow &row, const Columns &c, bool readTable)
{
    SNMPRecord r;
    putText(r.Community, cell(row, c.community));
    if (isIntType(cell(row, c.type)))
        r.Flags |= RecordFlag::Int;
    if (readTable) {
        if (isTicked(cell(row, c.onChange)))
            r.Flags |= RecordFlag::OnChange;
        if (isTicked(cell(row, c.onCommand)))
            r.Flags |= RecordFlag::OnCommand;
        if (isTicked(cell(row, c.onTimer)))
            r.Flags |= RecordFlag::OnTimer;
        r.Time = uint32_t(readInt(cell(row, c.time)).value_or(0));
    }
    r.Position = low16(row, c.position, 0, 0);
    r.Bit = low16(row, c.bit, 0, 0);
    r.NumBits = low16(row, c.numBits, 1, 0); // not a number gives 1, a missing attribute 0
    if (!(r.Flags & RecordFlag::Int))
        r.NumBits = uint16_t(r.NumBits * 8); // String sizes are in bytes
    putText(r.Description, cell(row, c.description));
    if (readTable) {
        const IpOctets ip = Str_To_IP(cell(row, c.ip));
        r.IP = uint32_t(ip.octets[0]) << 24 | uint32_t(ip.octets[1]) << 16 | uint32_t(ip.octets[2]) << 8 |
               ip.octets[3];
    }
    return r;
}

template <typename Row, std::size_t N>
uint32_t pack(std::array<SNMPRecord, N> &table, const QList<RawRow> &rows)
{
    constexpr bool readTable = std::is_same_v<Row, SNMPReadRow>;
    const Columns columns(Row::attributes());
    uint32_t count = 0;
    for (const RawRow &row : rows) {
        // The check comes before the enable test, so once 256 rows are enabled every later row is
        // ignored, enabled or not.
        if (count >= N)
            break; // a surplus of enabled rows has no slot
        // A disabled row takes no slot, so enabled rows stay in file order with no gaps.
        if (isTicked(cell(row, columns.enable)))
            table[count++] = recordOf(row, columns, readTable);
    }
    return count;
}

} // namespace

void Fill_SNMP_Tables(const SnmpTrapRows &file, SnmpTables &tables, ImageParameters &p)
{
    tables.SNMP_Read_Count = pack<SNMPReadRow>(tables.SNMP_Read_Table, file.read);
    tables.SNMP_Write_Count = pack<SNMPWriteRow>(tables.SNMP_Write_Table, file.write);
    p.SNMP_Read_Count = tables.SNMP_Read_Count;
    p.SNMP_Write_Count = tables.SNMP_Write_Count;
    p.SNMP_Read_Addr = ImageLayout::SnmpReadAddr;
    p.SNMP_Write_Addr = ImageLayout::SnmpWriteAddr;
}

// When loading fails the error is returned before anything is touched, so `tables` and `p` keep
// their previous contents.
Result<> Fill_SNMP_Tables_File(const QString &path, SnmpTables &tables, ImageParameters &p)
{
    const SnmpTrapFile file = loadSnmpTrapFile(path);
    if (!file.ok())
        return failure(file.error);
    Fill_SNMP_Tables(file.value, tables, p);
    return {};
}

int Save_SNMP_Tables(QByteArray &buffer, int length, const SnmpTables &tables)
{
    using namespace ImageLayout;
    // Read slot k goes at length + 48k and write slot k at length + 12288 + 48k. All 256 slots are
    // written whatever the counts.
    for (int k = 0; k < SnmpSlots; ++k) {
        tables.SNMP_Read_Table[std::size_t(k)].writeTo(buffer, length + SnmpRecordSize * k);
        tables.SNMP_Write_Table[std::size_t(k)].writeTo(buffer, length + SnmpTableSize + SnmpRecordSize * k);
    }
    return length + SnmpBlockSize;
}

} // namespace tessaro
