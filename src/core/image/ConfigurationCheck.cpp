/*
 * Runs the editors' two checks in order, communication settings and then SNMP access, and stops at
 * the first file that cannot be loaded or the first rule that fails. Step and file are set before
 * each stage, so a failure carries the stage it came from.
 */
#include "core/image/ConfigurationCheck.h"

#include "core/comm/CommSettings.h"
#include "core/comm/CommValidation.h"
#include "core/common/Paths.h"
#include "core/snmp/AccessTable.h"
#include "core/snmp/AccessValidation.h"
#include "core/text/TextTable.h"

namespace tessaro {

ConfigurationCheck checkConfiguration(const QString &parGenPath, const QString &snmpTrapPath,
                                      const TextTable &texts)
{
    ConfigurationCheck c;
    c.step = 2;
    c.file = parGenFileName();
    const ParGenLoad load = loadParGenForEditor(parGenPath);
    if (!load.ok()) {
        c.outcome = ConfigurationCheck::Unreadable;
        c.message = load.error;
        return c;
    }
    if (const std::optional<int> failed = checkCommSettings(load.value)) {
        c.outcome = ConfigurationCheck::Fails;
        // The check answers with an index into the text table, and the message shown is the text
        // found there.
        c.message = texts[*failed];
        return c;
    }
    c.step = 3;
    c.file = snmpTrapFileName();
    const AccessTableLoad access = loadAccessTableForEditor(snmpTrapPath);
    if (!access.ok()) {
        c.outcome = ConfigurationCheck::Unreadable;
        c.message = access.error;
        return c;
    }
    if (const std::optional<AccessFailure> failed = checkAccessTable(access.value)) {
        c.outcome = ConfigurationCheck::Fails;
        c.message = accessFailureMessage(texts, *failed);
        return c;
    }
    // A fresh value is returned, so a pass carries step 0 and no file name.
    return ConfigurationCheck{};
}

} // namespace tessaro
