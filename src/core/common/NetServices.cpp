/*
 * Gives the program its one NetServices object. netServices() hands g_slot and the library
 * description to servicesOf, so services passed to useNetServices are used first; otherwise the
 * library is opened once and kept. When it cannot be opened, a MissingNetServices built with the
 * reason stands in. That object fails every request with that reason: echo replies carry Error,
 * image reads carry Failed, identify returns an empty identity, and fetchText calls `done` with an
 * empty answer.
 */
#include "core/common/NetServices.h"

#include "core/common/ProjectLibrary.h"
#include "core/update/DeviceLink.h"
#include "core/update/EchoClient.h"

#include <QTimer>

namespace tessaro {

namespace {

ServicesSlot<NetServices> g_slot;

// What the program can still do without the library: every request fails, saying why.
class MissingNetServices : public NetServices
{
public:
    explicit MissingNetServices(QString why) : m_why(std::move(why)) {}

    // Each call makes a new failing client holding its own copy of the reason.
    std::unique_ptr<EchoClient> echoClient() override { return std::make_unique<Echo>(m_why); }
    std::unique_ptr<DeviceLink> deviceLink() override { return std::make_unique<Link>(m_why); }
    void fetchText(const TextRequest &, QObject *context, TextAnswer done) override
    {
        // Later, as a real answer would come, and only while the asker is there.
        QTimer::singleShot(0, context, [why = m_why, done = std::move(done)] { done({}, why); });
    }

private:
    class Echo : public EchoClient
    {
    public:
        explicit Echo(QString why) : m_why(std::move(why)) {}
        EchoReply echo(const QString &, int, int) override
        {
            EchoReply r;
            r.status = EchoReply::Error;
            r.error = m_why;
            return r;
        }

    private:
        QString m_why;
    };
    class Link : public DeviceLink
    {
    public:
        explicit Link(QString why) : m_why(std::move(why)) {}
        DeviceIdentity identify(const QString &) override { return {}; }
        DeviceImageRead readImage(const QString &) override
        {
            DeviceImageRead r;
            r.kind = DeviceImageRead::Failed;
            r.error = m_why;
            return r;
        }

    private:
        QString m_why;
    };

    QString m_why;
};

} // namespace

NetServices &netServices()
{
    return servicesOf<NetServices, MissingNetServices>(g_slot, kNetLibrary);
}

void useNetServices(NetServices &services)
{
    // `given` is loaded on every netServices() call before the opened services are consulted.
    g_slot.given = &services;
}

bool netServicesInUse()
{
    return g_slot.inUse;
}

} // namespace tessaro
