#pragma once

#include <QString>

namespace tessaro {

// Joins a folder and a name with the platform's separator.
QString joinPath(const QString &folder, const QString &name);

// A name that stays inside the folder it is joined to: not empty, no separator, not "." or "..",
// nothing the file system would resolve to another entry.
bool isPlainName(const QString &name);

// The two files of a configuration's folder, by name and by path.
QString parGenFileName();   // "ParGen.xml"
QString snmpTrapFileName(); // "SNMP_Trap.xml"
QString parGenFilePath(const QString &configFolder);
QString snmpTrapFilePath(const QString &configFolder);

} // namespace tessaro
