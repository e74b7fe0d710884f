#pragma once

#include "core/update/DeviceProtocol.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <atomic>

namespace tessaro {

// What a device says to Hello: who it is, in which mode, and on which port it answered.
struct DeviceIdentity
{
    bool answered = false;
    quint16 port = 0;
    quint8 mode = DeviceProtocol::Application;
    bool unlocked = false;
    QString deviceCode; // "GX9137" for this model

    // True when the device that answered is this model's converter.
    bool isConverter() const;
    bool inApplication() const { return mode == DeviceProtocol::Application; }
    // "GX9137, application, locked" for people.
    QString describe() const;
};

struct HelloSettings
{
    quint16 applicationPort = DeviceProtocol::ApplicationPort;
    QList<quint16> bootPorts{DeviceProtocol::BootPort, DeviceProtocol::BootPortSec};
    // Tries per port on the retry rule of every command (250 ms, 500 ms, 1 s: under 2 s a port).
    int triesPerPort = 3;
};

// Asks Hello on the application port and, only when nothing answers there, on the boot loader ports
// in turn. Hello never stops a running application, on any port, so identifying a device changes
// nothing on it. Blocking; `cancelled` may stop it from another thread.
DeviceIdentity askHello(const QHostAddress &device, const HelloSettings &settings = {},
                        const std::atomic_bool *cancelled = nullptr);

// Hello on the boot loader ports only: the port that serves transfers and commands for the boot loader.
DeviceIdentity askBootLoaderHello(const QHostAddress &device, const HelloSettings &settings = {},
                                  const std::atomic_bool *cancelled = nullptr);

} // namespace tessaro
