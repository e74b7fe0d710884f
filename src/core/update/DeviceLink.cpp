/*
 * Describes a device's Hello answer. isConverter needs an answer and this model's device code, and
 * describe joins the code, mode and lock state, naming an empty code "unknown device".
 */
#include "core/update/DeviceLink.h"

#include "core/shell/ModelIdentity.h"

namespace tessaro {

bool DeviceIdentity::isConverter() const
{
    return answered && deviceCode == ModelIdentity::deviceCode();
}

QString DeviceIdentity::describe() const
{
    return QStringLiteral("%1, %2, %3")
        .arg(deviceCode.isEmpty() ? QStringLiteral("unknown device") : deviceCode,
             inApplication() ? QStringLiteral("application") : QStringLiteral("boot loader"),
             unlocked ? QStringLiteral("unlocked") : QStringLiteral("locked"));
}

} // namespace tessaro
