#pragma once

#include "core/update/DeviceProtocol.h"

#include <QByteArray>
#include <QList>
#include <QString>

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

// How the configurator asks the device beyond the ping: Hello, and the image it holds. Both block;
// the update dialog runs them away from its thread. `address` is a dotted IPv4 address such as
// "192.168.2.205". The network library gives the real link; tests put a scripted one here.
class DeviceLink
{
public:
    virtual ~DeviceLink() = default;
    virtual DeviceIdentity identify(const QString &address) = 0;
    virtual DeviceImageRead readImage(const QString &address) = 0;
};

} // namespace tessaro
