/*
 * Provides the network library's NetServices object and its HTTP text fetch. networkServices
 * returns one function-local static. Its factories hand out a new echo client and a new device
 * link on each call, and its fetchText forwards to the free function. That function issues one GET
 * and aborts it on a size cap, a hard time-out or the asker's destruction. It then passes either
 * the text or an error to done, but only while the asker still exists.
 */
#include "net/NetworkServices.h"

#include "net/DeviceRead.h"
#include "net/IcmpEcho.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace tessaro {

namespace {

class NetworkServices : public NetServices
{
public:
    std::unique_ptr<EchoClient> echoClient() override { return std::make_unique<IcmpEchoClient>(); }
    std::unique_ptr<DeviceLink> deviceLink() override { return std::make_unique<NetworkDeviceLink>(); }
    void fetchText(const TextRequest &request, QObject *context, TextAnswer done) override
    {
        tessaro::fetchText(request, context, std::move(done));
    }
};

} // namespace

NetServices &networkServices()
{
    // The object is created on the first call and shared by every caller after that.
    static NetworkServices services;
    return services;
}

void fetchText(const TextRequest &what, QObject *context, TextAnswer done)
{
    // context is required, because its destruction aborts the request and decides whether done is
    // called.
    Q_ASSERT(context);
    // One manager per request, gone with its reply; it belongs to the application so that a request
    // still under way when the program ends is cleaned up with it.
    auto *manager = new QNetworkAccessManager(QCoreApplication::instance());
    QNetworkRequest request(what.url);
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setHeader(QNetworkRequest::UserAgentHeader, what.userAgent);
    // Cookies are neither sent nor stored, and HTTP/2 is turned off for this request.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(what.timeoutMs);

    QNetworkReply *reply = manager->get(request);
    const qint64 cap = what.maxBytes;
    // The flag is shared with the finished handler, so that an abort for size is reported as too
    // large rather than as a time-out.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, cap, tooLarge](qint64 got, qint64 total) {
                         // total is the size the server announced, so an announced body over the
                         // cap is stopped before it downloads. An unknown total is -1 and never
                         // exceeds the cap.
                         if (got > cap || total > cap) {
                             *tooLarge = true;
                             reply->abort();
                         }
                     });
    // A hard stop as well, in case the transfer time-out never fires (a server that trickles bytes).
    QTimer::singleShot(what.timeoutMs + 1000, reply, [reply] { reply->abort(); });
    // The asker going away ends the request; its answer is then dropped.
    QObject::connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
    const QPointer<QObject> asker(context);
    // The time-out for the message, in whole seconds rounded up: 1500 ms gives 2 s.
    const int seconds = (what.timeoutMs + 999) / 1000;
    QObject::connect(reply, &QNetworkReply::finished, manager, [=] {
        QString answer, error;
        // The order matters: the size abort, the hard stop and the transfer time-out all end as
        // OperationCanceledError, so tooLarge must be checked first.
        if (*tooLarge)
            error = QStringLiteral("the answer is larger than %1 bytes").arg(cap);
        else if (reply->error() == QNetworkReply::OperationCanceledError)
            error = QStringLiteral("no answer within %1 s").arg(seconds);
        else if (const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                 status.isValid() && reply->error() != QNetworkReply::NoError)
            error = QStringLiteral("the server answered with status %1 %2")
                        .arg(status.toInt())
                        .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                        .trimmed();
        else if (reply->error() != QNetworkReply::NoError)
            error = reply->errorString();
        else
            answer = QString::fromUtf8(reply->read(cap));
        // Both objects are deleted from the event loop after this handler returns, whether or not
        // done is called.
        reply->deleteLater();
        manager->deleteLater();
        if (asker)
            done(answer, error);
    });
}

} // namespace tessaro
