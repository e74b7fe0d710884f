#pragma once

#include "core/update/DeviceLink.h"

#include <QThread>
#include <atomic>

namespace tessaro {

// Answers Hello and image reads as scripted, after `delayMs` (on whichever thread asks).
class FakeDeviceLink : public DeviceLink
{
public:
    FakeDeviceLink()
    {
        identity.answered = true;
        identity.port = DeviceProtocol::ApplicationPort;
        identity.deviceCode = QStringLiteral("GX9137");
        read.identity = identity;
    }

    DeviceIdentity identity;
    DeviceImageRead read;
    int delayMs = 0;
    std::atomic_int identifies = 0;
    std::atomic_int reads = 0;
    std::atomic_int depth = 0;
    std::atomic_int deepest = 0; // more than 1 when a request was made while another one ran
    QString lastHost;            // read after the request's thread has ended

    DeviceIdentity identify(const QString &host) override
    {
        lastHost = host;
        ++identifies;
        wait();
        return identity;
    }
    DeviceImageRead readImage(const QString &host) override
    {
        lastHost = host;
        ++reads;
        wait();
        return read;
    }

private:
    void wait()
    {
        deepest = qMax(deepest.load(), ++depth);
        QThread::msleep(ulong(delayMs));
        --depth;
    }
};

} // namespace tessaro
