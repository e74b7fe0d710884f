#pragma once

#include "core/common/SaveFile.h"
#include "core/snmp/AccessTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tessaro {

// One enabled row: its description and whether it is Int (else String). Entry n is object n.
struct MibEntry
{
    QString description;
    bool isInt = false;
    bool operator==(const MibEntry &) const = default;
};
struct MibLists
{
    QList<MibEntry> read;
    QList<MibEntry> write;
    // Why no MIB may be made of these rows: an enabled row whose description holds anything but
    // letters and digits would change the module's structure. Names the table and the row.
    QString refused;
};

MibLists Read_SNMP_List(const SnmpTrapRows &file);

// True for a description that would name an object the MIB already defines: its own nodes (data,
// countin, bufferinblk1, traps, ...), the maker's node, an imported name, and the names the module
// makes up for objects without a description and for notifications (bufferinval<n>,
// bufferoutval<n>, trapval<n>). A manager would resolve such a name to the wrong object.
bool mibReservedName(QStringView description);

// The MIB text, CR LF after every line.
QByteArray mibText(const MibLists &lists);
// Writes nothing when the lists were refused.
WriteResult Write_MIB_File(const QString &path, const MibLists &lists);

// Where a MIB saved as `chosen` goes: the name as given, with ".mib" when it has no extension; and
// whether a file is already there (the user is asked before it is replaced).
struct MibTarget
{
    QString path;
    bool replaces = false;
};
MibTarget mibTarget(const QString &chosen);

} // namespace tessaro
