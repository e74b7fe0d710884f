#pragma once

#include "core/common/ProjectLibrary.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QObject;

namespace tessaro {

class EchoClient;
class DeviceLink;

// A short text asked over HTTP(S): the update check's question to the maker's server.
struct TextRequest
{
    QUrl url;
    QString userAgent;
    int timeoutMs = 10000;
    qint64 maxBytes = 4096; // a larger answer is a failure
};
// The answer's body, or an empty body and why there is none.
using TextAnswer = std::function<void(const QString &answer, const QString &error)>;

// Everything that talks to the network, as the configurator's windows reach it. The code lives in the
// network library (src/net), which the configurator opens on first use: most runs never touch the
// network, and a program that does not link Qt's network module starts faster and smaller.
class NetServices
{
public:
    virtual ~NetServices() = default;
    // The ICMP echo of the ping, and the device's Hello and image read.
    virtual std::unique_ptr<EchoClient> echoClient() = 0;
    virtual std::unique_ptr<DeviceLink> deviceLink() = 0;
    // Sends the request and returns at once. `done` runs later, once, on this thread's event loop;
    // never once `context` is gone.
    virtual void fetchText(const TextRequest &request, QObject *context, TextAnswer done) = 0;
};

// The network library's services: those given to useNetServices, else the library's, opened on the
// first call (from any thread). When the library cannot be opened every service fails with a message
// that says so, and the rest of the program works as before.
NetServices &netServices();
// A program or test that links the network library gives its services here, before the first call
// of netServices().
void useNetServices(NetServices &services);
// True once the network library has been opened (or services were given).
bool netServicesInUse();

// The library the configurator opens (see ProjectLibrary.h): its name and entry point, and the
// interface version both sides are built with (raise it when NetServices or what it passes changes).
inline constexpr char kNetLibraryName[] = "tessaro_net";
inline constexpr char kNetServicesEntryName[] = "tessaro_net_services";
constexpr int kNetServicesInterface = 1;
inline constexpr ProjectLibrary kNetLibrary{kNetLibraryName, kNetServicesEntryName, kNetServicesInterface,
                                            "network library"};

} // namespace tessaro
