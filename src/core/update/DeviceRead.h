#pragma once

#include "core/update/DeviceHello.h"
#include "core/update/TftpClient.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <atomic>

namespace tessaro {

// What reading the configuration image from a device gave.
struct DeviceImageRead
{
    enum Kind { Ok, NoAnswer, Failed };
    Kind kind = Ok;
    QString error;           // in words, when not Ok
    DeviceIdentity identity; // what Hello said before the read
    QByteArray image;        // the image region's bytes (26624), when Ok
    bool restarted = false;  // the device was running its application and was started again
    bool ok() const { return kind == Ok; }
};

// Reads the region where the device keeps its configuration image, with the updater's TFTP client
// on the boot loader's port. A device that was running its application stops it for the read (the
// boot loader serves transfers) and is started again afterwards; one that was in its boot loader
// stays there.
DeviceImageRead readDeviceImage(const QHostAddress &device, const HelloSettings &hello = {},
                                const TftpClientSettings &transfers = {},
                                const std::atomic_bool *cancelled = nullptr);

} // namespace tessaro

namespace tessaro {

// How the configurator asks the device beyond the ping: Hello, and the image it holds. Both block;
// the update dialog runs them away from its thread. Tests put a scripted link here.
class DeviceLink
{
public:
    virtual ~DeviceLink() = default;
    virtual DeviceIdentity identify(const QHostAddress &device) = 0;
    virtual DeviceImageRead readImage(const QHostAddress &device) = 0;
};

// The device on the network, as askHello and readDeviceImage reach it.
class NetworkDeviceLink : public DeviceLink
{
public:
    HelloSettings hello;
    DeviceIdentity identify(const QHostAddress &device) override { return askHello(device, hello); }
    DeviceImageRead readImage(const QHostAddress &device) override { return readDeviceImage(device, hello); }
};

} // namespace tessaro
