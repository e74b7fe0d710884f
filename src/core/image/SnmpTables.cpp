#include "image/SnmpTables.h"

#include <QFile>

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

QString Fill_SNMP_Tables(const QByteArray &, SnmpTables &tables, ImageParameters &p)
{
    tables.SNMP_Read_Count = tables.SNMP_Write_Count = 0;
    p.SNMP_Read_Addr = ImageLayout::SnmpReadAddr;
    p.SNMP_Write_Addr = ImageLayout::SnmpWriteAddr;
    p.SNMP_Read_Count = tables.SNMP_Read_Count;
    p.SNMP_Write_Count = tables.SNMP_Write_Count;
    return {};
}

QString Fill_SNMP_Tables_File(const QString &path, SnmpTables &tables, ImageParameters &p)
{
    QFile f(path);
    if (!f.exists())
        return Fill_SNMP_Tables(QByteArray("<SNMP_Trap/>"), tables, p);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read %1: %2").arg(path, f.errorString());
    return Fill_SNMP_Tables(f.readAll(), tables, p);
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
