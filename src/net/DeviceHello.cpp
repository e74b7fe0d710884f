/*
 * Sends Hello through one CommandClient to a list of ports in order and turns the first usable
 * answer into a DeviceIdentity. askHello puts the application port ahead of the boot loader ports,
 * and askBootLoaderHello tries the boot loader ports only.
 */
#include "net/DeviceHello.h"

#include "net/CommandClient.h"

namespace tessaro {

namespace P = DeviceProtocol;

namespace {

// The client reads this flag when the caller gives no cancel flag; nothing ever sets it.
const std::atomic_bool kNeverCancelled = false;

DeviceIdentity helloOn(const QHostAddress &device, const QList<quint16> &ports, int tries,
                       const std::atomic_bool *cancelled)
{
    // One timer serves all the ports, so a time-out learned on one port carries over to the next.
    RetryTimer timer;
    CommandClient client(device, timer, cancelled ? *cancelled : kNeverCancelled, tries);
    for (const quint16 port : ports) {
        if (cancelled && *cancelled)
            break;
        const CommandOutcome a = client.send(port, P::Hello);
        // The answer's payload: mode, unlocked, then the device code in ASCII.
        if (!a.answered || a.status != P::Ok || a.payload.size() < 2)
            continue;
        DeviceIdentity id;
        id.answered = true;
        id.port = port;
        id.mode = quint8(a.payload[0]);
        id.unlocked = a.payload[1] != 0;
        id.deviceCode = QString::fromLatin1(a.payload.mid(2)).trimmed();
        return id;
    }
    return {};
}

} // namespace

DeviceIdentity askHello(const QHostAddress &device, const HelloSettings &settings,
                        const std::atomic_bool *cancelled)
{
    return helloOn(device, QList<quint16>{settings.applicationPort} + settings.bootPorts,
                   settings.triesPerPort, cancelled);
}

DeviceIdentity askBootLoaderHello(const QHostAddress &device, const HelloSettings &settings,
                                  const std::atomic_bool *cancelled)
{
    return helloOn(device, settings.bootPorts, settings.triesPerPort, cancelled);
}

} // namespace tessaro
