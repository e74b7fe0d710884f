#include "core/common/NetServices.h"

#include "core/update/DeviceLink.h"
#include "core/update/EchoClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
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
        const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
        const Result<NetServices *> opened = openNetLibrary(netLibraryCandidates(dir));
        if (opened.ok())
            return opened.value;
        qWarning("%s", qPrintable(opened.error));
        return static_cast<NetServices *>(new MissingNetServices(opened.error));
    }();
    return *services;
}

QString libraryFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("tessaro_net.dll");
#else
    return QStringLiteral("libtessaro_net.so");
#endif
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

QStringList netLibraryCandidates(const QString &programDir)
{
    if (programDir.isEmpty())
        return {};
    const QString dir = QDir::fromNativeSeparators(programDir);
    return {QDir::cleanPath(dir + u'/' + libraryFileName()),
            QDir::cleanPath(dir + QStringLiteral("/../lib/tessaro/") + libraryFileName())};
}

Result<NetServices *> openNetLibrary(const QStringList &candidates)
{
    QStringList tried;
    for (const QString &path : candidates) {
        if (!QFileInfo(path).isFile()) {
            tried << path;
            continue;
        }
        QLibrary library(path);
        const auto entry = reinterpret_cast<NetServicesEntry>(library.resolve(kNetServicesEntryName));
        if (!entry)
            return {nullptr, QStringLiteral("The network library %1 could not be opened: %2")
                                 .arg(QDir::toNativeSeparators(path), library.errorString())};
        NetServices *services = entry(kNetServicesInterface);
        if (!services)
            return {nullptr, QStringLiteral("The network library %1 belongs to another version of the program")
                                 .arg(QDir::toNativeSeparators(path))};
        return {services, {}};
    }
    for (QString &t : tried)
        t = QDir::toNativeSeparators(t);
    return {nullptr, QStringLiteral("The network library is missing (looked for %1)").arg(tried.join(QStringLiteral(", ")))};
}

} // namespace tessaro
