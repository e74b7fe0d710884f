#include "core/image/SnmpTables.h"

#include "core/common/XmlUtil.h"
#include "core/snmp/TextGrid.h"

namespace tessaro {

void SNMPRecord::writeTo(QByteArray &buffer, qsizetype at) const
{
    putU16(buffer, at + 0, Position);
    putU16(buffer, at + 2, Bit);
    putU16(buffer, at + 4, NumBits);
    putU8(buffer, at + 6, Conversion);
    putU8(buffer, at + 7, Flags);
    putU32(buffer, at + 8, Time);
    for (std::size_t i = 0; i < 16; ++i) {
        putU8(buffer, at + 12 + qsizetype(i), Community[i]);
        putU8(buffer, at + 28 + qsizetype(i), Description[i]);
    }
    putU32(buffer, at + 44, IP);
}

void Clear_SNMP_Tables(SnmpTables &tables)
{
    tables = SnmpTables{};
}

namespace {

uint16_t low16(const RawRow &row, const char *name, uint16_t fallback, uint16_t missing)
{
    const std::optional<QString> value = row.attribute(QLatin1StringView(name));
    if (!value)
        return missing;
    return uint16_t(readInt(*value).value_or(fallback));
}

SNMPRecord recordOf(const RawRow &row, bool readTable)
{
    SNMPRecord r;
    putText(r.Community, row.value(QStringLiteral("Community_Name")));
    auto yes = [&](const char *name) { return isTicked(row.value(QLatin1StringView(name))); };
    if (rowIsInt(row))
        r.Flags |= RecordFlag::Int;
    if (readTable) {
        if (yes("On_Change"))
            r.Flags |= RecordFlag::OnChange;
        if (yes("On_Command"))
            r.Flags |= RecordFlag::OnCommand;
        if (yes("On_Timer"))
            r.Flags |= RecordFlag::OnTimer;
        r.Time = uint32_t(readInt(row.value(QStringLiteral("Time"))).value_or(0));
    }
    r.Position = low16(row, "Position", 0, 0);
    r.Bit = low16(row, "Bit", 0, 0);
    r.NumBits = low16(row, "NumBits", 1, 0); // not a number gives 1, a missing attribute 0
    if (!(r.Flags & RecordFlag::Int))
        r.NumBits = uint16_t(r.NumBits * 8); // String sizes are in bytes
    putText(r.Description, row.value(QStringLiteral("Description")));
    if (readTable) {
        const IpOctets ip = Str_To_IP(row.value(QStringLiteral("IP_Address")));
        r.IP = uint32_t(ip.octets[0]) << 24 | uint32_t(ip.octets[1]) << 16 | uint32_t(ip.octets[2]) << 8 |
               ip.octets[3];
    }
    return r;
}

template <std::size_t N>
uint32_t pack(std::array<SNMPRecord, N> &table, const QList<RawRow> &rows, bool readTable)
{
    uint32_t count = 0;
    for (const RawRow &row : rows) {
        if (count >= N)
            break; // a surplus of enabled rows has no slot
        if (rowEnabled(row))
            table[count++] = recordOf(row, readTable);
    }
    return count;
}

} // namespace

void Fill_SNMP_Tables(const SnmpTrapRows &file, SnmpTables &tables, ImageParameters &p)
{
    tables.SNMP_Read_Count = pack(tables.SNMP_Read_Table, file.read, true);
    tables.SNMP_Write_Count = pack(tables.SNMP_Write_Table, file.write, false);
    p.SNMP_Read_Count = tables.SNMP_Read_Count;
    p.SNMP_Write_Count = tables.SNMP_Write_Count;
    p.SNMP_Read_Addr = ImageLayout::SnmpReadAddr;
    p.SNMP_Write_Addr = ImageLayout::SnmpWriteAddr;
}

QString Fill_SNMP_Tables_File(const QString &path, SnmpTables &tables, ImageParameters &p)
{
    const SnmpTrapFile file = loadSnmpTrapFile(path);
    if (!file.ok())
        return file.error;
    Fill_SNMP_Tables(file.value, tables, p);
    return {};
}

int Save_SNMP_Tables(QByteArray &buffer, int length, const SnmpTables &tables)
{
    using namespace ImageLayout;
    for (int k = 0; k < SnmpSlots; ++k) {
        tables.SNMP_Read_Table[std::size_t(k)].writeTo(buffer, length + SnmpRecordSize * k);
        tables.SNMP_Write_Table[std::size_t(k)].writeTo(buffer, length + SnmpTableSize + SnmpRecordSize * k);
    }
    return length + SnmpBlockSize;
}

} // namespace tessaro
