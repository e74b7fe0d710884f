#include "core/common/NetServices.h"

#include "core/common/ProjectLibrary.h"
#include "core/update/DeviceLink.h"
#include "core/update/EchoClient.h"

#include <QTimer>
#include <atomic>

namespace tessaro {

namespace {

std::atomic<NetServices *> g_given = nullptr;
std::atomic_bool g_inUse = false;

// What the program can still do without the library: every request fails, saying why.
class MissingNetServices : public NetServices
{
public:
    explicit MissingNetServices(QString why) : m_why(std::move(why)) {}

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

NetServices &openedServices()
{
    // Opened once, whichever thread asks first; never closed (objects it made may live to the end).
    static NetServices *const services = [] {
        const Result<void *> opened =
            openProjectLibrary(QString::fromLatin1(kNetLibraryName), kNetServicesEntryName,
                               kNetServicesInterface, QStringLiteral("network library"));
        if (opened.ok())
            return static_cast<NetServices *>(opened.value);
        qWarning("%s", qPrintable(opened.error));
        return static_cast<NetServices *>(new MissingNetServices(opened.error));
    }();
    return *services;
}

} // namespace

NetServices &netServices()
{
    g_inUse = true;
    if (NetServices *given = g_given.load())
        return *given;
    return openedServices();
}

void useNetServices(NetServices &services)
{
    g_given = &services;
}

bool netServicesInUse()
{
    return g_inUse;
}

} // namespace tessaro
