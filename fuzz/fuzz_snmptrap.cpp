// SNMP_Trap.xml through the editor's load, the image tables and the MIB.
#include "core/image/ImageParameters.h"
#include "core/image/SnmpTables.h"
#include "core/snmp/AccessTable.h"
#include "core/snmp/MibWriter.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tessaro;
    const QByteArray xml = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const SnmpTrapFile file = parseSnmpTrap(xml);
    if (!file.ok())
        return 0;
    if (file.value.read.size() > SnmpRows || file.value.write.size() > SnmpRows)
        std::abort();
    (void)accessTableFrom(file.value);
    SnmpTables tables;
    ImageParameters p = Reset_Parameters();
    Fill_SNMP_Tables(file.value, tables, p);
    const MibLists lists = Read_SNMP_List(file.value);
    if (lists.refused.isEmpty()) {
        // A MIB that was not refused keeps its shape: one line per object and notification, no more.
        const QByteArray mib = mibText(lists);
        const qsizetype lines = mib.count("\r\n");
        if (lines != 56 + 2 * lists.read.size() + lists.write.size() || mib.count('\n') != lines ||
            mib.count('\r') != lines)
            std::abort();
    }
    return 0;
}
