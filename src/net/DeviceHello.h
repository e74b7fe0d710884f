#pragma once

#include "core/update/DeviceLink.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <atomic>

namespace tessaro {

// Asks Hello on the application port and, only when nothing answers there, on the boot loader ports
// in turn. Hello never stops a running application, on any port, so identifying a device changes
// nothing on it. Blocking; `cancelled` may stop it from another thread.
DeviceIdentity askHello(const QHostAddress &device, const HelloSettings &settings = {},
                        const std::atomic_bool *cancelled = nullptr);

// Hello on the boot loader ports only: the port that serves transfers and commands for the boot loader.
DeviceIdentity askBootLoaderHello(const QHostAddress &device, const HelloSettings &settings = {},
                                  const std::atomic_bool *cancelled = nullptr);

} // namespace tessaro
