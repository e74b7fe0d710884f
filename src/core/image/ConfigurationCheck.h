#pragma once

#include <QString>

namespace tessaro {

class TextTable;

// Both editors' checks on a configuration's saved files, in the order the steps come: what an image
// is built from must pass them, or values the user never saw (an octet of 256 stored as 0) reach the
// device.
struct ConfigurationCheck
{
    enum Outcome { Passes, Fails, Unreadable };
    Outcome outcome = Passes;
    int step = 0;    // the Step that mends a failure: 2 (communication) or 3 (SNMP access)
    QString file;    // "ParGen.xml" or "SNMP_Trap.xml": the file at fault
    QString message; // the failing rule's message, or why the file could not be read
    bool passes() const { return outcome == Passes; }
};

ConfigurationCheck checkConfiguration(const QString &parGenPath, const QString &snmpTrapPath,
                                      const TextTable &texts);

} // namespace tessaro
