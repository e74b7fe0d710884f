#pragma once

#include "net/DeviceHello.h"
#include "net/TftpClient.h"

#include <QHostAddress>
#include <atomic>

namespace tessaro {

// Reads the region where the device keeps its configuration image, with the updater's TFTP client
// on the boot loader's port. A device that was running its application stops it for the read (the
// boot loader serves transfers) and is started again afterwards; one that was in its boot loader
// stays there.
DeviceImageRead readDeviceImage(const QHostAddress &device, const HelloSettings &hello = {},
                                const TftpClientSettings &transfers = {},
                                const std::atomic_bool *cancelled = nullptr);

// The device on the network, as askHello and readDeviceImage reach it.
class NetworkDeviceLink : public DeviceLink
{
public:
    explicit NetworkDeviceLink(HelloSettings settings = {}) : hello(std::move(settings)) {}
    HelloSettings hello;
    DeviceIdentity identify(const QString &address) override
    {
        return askHello(QHostAddress(address), hello);
    }
    DeviceImageRead readImage(const QString &address) override
    {
        return readDeviceImage(QHostAddress(address), hello);
    }
};

} // namespace tessaro
