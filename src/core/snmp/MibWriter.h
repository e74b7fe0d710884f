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
};

MibLists Read_SNMP_List(const SnmpTrapRows &file);

// The MIB text, CR LF after every line.
QByteArray mibText(const MibLists &lists);
WriteResult Write_MIB_File(const QString &path, const MibLists &lists);

} // namespace tessaro
