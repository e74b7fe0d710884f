#pragma once

#include "core/common/Result.h"
#include "core/image/ImageParameters.h"
#include "core/snmp/AccessTable.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace tessaro {

// SNMPRecord::Flags bits: the three traps of a read row, and an integer object.
namespace RecordFlag {
enum : uint8_t {
    OnChange = 0x01,
    OnCommand = 0x02,
    OnTimer = 0x04,
    Int = 0x08,
};
} // namespace RecordFlag

// One enabled SNMP row as the device keeps it: 48 bytes in the image.
struct SNMPRecord
{
    uint16_t Position = 0;
    uint16_t Bit = 0;
    uint16_t NumBits = 0;
    uint8_t Conversion = 0;
    uint8_t Flags = 0; // RecordFlag bits
    uint32_t Time = 0;
    std::array<uint8_t, 16> Community{};
    std::array<uint8_t, 16> Description{};
    uint32_t IP = 0;

    void writeTo(QByteArray &buffer, qsizetype at) const;
    bool operator==(const SNMPRecord &) const = default;
};

// The two tables of 256 slots; enabled rows are packed from slot 0 in file order.
struct SnmpTables
{
    std::array<SNMPRecord, ImageLayout::SnmpSlots> SNMP_Read_Table{};
    std::array<SNMPRecord, ImageLayout::SnmpSlots> SNMP_Write_Table{};
    uint32_t SNMP_Read_Count = 0;
    uint32_t SNMP_Write_Count = 0;
};

void Clear_SNMP_Tables(SnmpTables &tables);

// Packs the enabled rows of SNMP_Trap.xml into the slots and sets the four values the general block
// carries (the two table addresses also for an empty file).
void Fill_SNMP_Tables(const SnmpTrapRows &file, SnmpTables &tables, ImageParameters &p);
// The same from a file; a missing file leaves both tables empty (the addresses are still set).
Result<> Fill_SNMP_Tables_File(const QString &path, SnmpTables &tables, ImageParameters &p);

// Writes the 256 read slots then the 256 write slots at `length`; answers length + 24576.
int Save_SNMP_Tables(QByteArray &buffer, int length, const SnmpTables &tables);

} // namespace tessaro
