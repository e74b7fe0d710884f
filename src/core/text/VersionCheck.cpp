/*
 * Asks the update server whether a newer version of this model's configurator exists. Version
 * texts become four-digit numbers, which isNewerVersion compares. VersionChecker builds the
 * request URL from the model code, and fetchAsync runs one GET with a size cap, a transfer
 * time-out and a hard stop, reporting either the body or an error text. The other async calls wrap
 * fetchAsync, while fetchAnswer and Check_Version block on a local event loop until the callback
 * has run. updateBoxes gives the enabled state of the two update check boxes.
 */
#include "core/text/VersionCheck.h"

#include "core/shell/ModelIdentity.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <memory>

namespace tessaro {

// Drops everything up to the first blank, then reads characters 1, 3, 4 and 5: "VER. 1.564"
// becomes "1.564" and then 1564. Fewer than five characters, or any non-digit among them, gives
// -1.
int Conv_Version(const QString &text)
{
    QString s = text;
    if (const qsizetype blank = s.indexOf(u' '); blank >= 0)
        s = s.mid(blank + 1);
    s = s.trimmed();
    if (s.size() < 5)
        return -1;
    // The second character, normally the point, is skipped; anything after the fifth is ignored.
    const QString digits = QString(s.at(0)) + s.at(2) + s.at(3) + s.at(4);
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    return digits.toInt();
}

bool isNewerVersion(const QString &answer, const QString &ownVersion)
{
    const QString a = answer.trimmed().toUpper();
    // The comparison is upper-cased, so "ver. 0.000" also counts as no version on the server.
    if (a.isEmpty() || a == u"VER. 0.000")
        return false;
    const int own = Conv_Version(ownVersion);
    const int remote = Conv_Version(answer.trimmed());
    // An unreadable version on either side counts as not newer.
    return own != -1 && remote != -1 && remote > own;
}

QString downloadLink(const QString &text)
{
    // Both the URL and the link text are HTML-escaped, so the result can go into rich text as it
    // is.
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(ModelIdentity::downloadPage().toString(QUrl::FullyEncoded).toHtmlEscaped(),
             text.toHtmlEscaped());
}

UpdateBoxes updateBoxes(bool internetTicked, bool updateTicked)
{
    UpdateBoxes boxes;
    boxes.updateEnabled = internetTicked;
    // The check box is enabled only when both the internet box and the update box are ticked.
    boxes.checkEnabled = internetTicked && boxes.updateEnabled && updateTicked;
    return boxes;
}

VersionChecker::VersionChecker(QUrl server, int timeoutMs, qint64 maxAnswerBytes)
    : m_server(std::move(server)), m_timeoutMs(timeoutMs), m_maxAnswerBytes(maxAnswerBytes)
{
}

QUrl VersionChecker::requestUrl(const QString &modelCode) const
{
    // Scheme, host and port come from the server URL; the path and the query are replaced.
    QUrl url = m_server;
    url.setPath(QStringLiteral("/home/download/GetversionSW.asp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("nomesw"), modelCode);
    url.setQuery(query);
    return url;
}

void VersionChecker::fetchAnswerAsync(const QString &modelCode, QObject *context,
                                      std::function<void(const QString &)> done) const
{
    fetchAsync(modelCode, context,
               [done = std::move(done)](const QString &answer, const QString &) { done(answer); });
}

void VersionChecker::fetchAsync(const QString &modelCode, QObject *context,
                                std::function<void(const QString &, const QString &)> done) const
{
    Q_ASSERT(context);
    // One manager per request, gone with its reply; it belongs to the application so that a request
    // still under way when the program ends is cleaned up with it.
    auto *manager = new QNetworkAccessManager(QCoreApplication::instance());
    QNetworkRequest request(requestUrl(modelCode));
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setHeader(
        QNetworkRequest::UserAgentHeader,
        QStringLiteral("Tessaro-%1/%2").arg(ModelIdentity::modelCode(), ModelIdentity::softwareVersion()));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(m_timeoutMs);

    QNetworkReply *reply = manager->get(request);
    // Copied into a local so the lambdas hold no reference to the checker.
    const qint64 cap = m_maxAnswerBytes;
    // Shared between the progress and finished handlers, because abort() alone would look like a
    // time-out; this flag tells the two apart.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, cap, tooLarge](qint64 got, qint64 total) {
                         // total is -1 when the length is unknown, and then only the bytes
                         // received so far trip the cap.
                         if (got > cap || total > cap) {
                             *tooLarge = true;
                             reply->abort();
                         }
                     });
    // A hard stop as well, in case the transfer time-out never fires (a server that trickles bytes).
    QTimer::singleShot(m_timeoutMs + 1000, reply, [reply] { reply->abort(); });
    // The asker going away ends the request; its answer is then dropped.
    QObject::connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
    const QPointer<QObject> asker(context);
    // Rounded up for the message: 10000 ms gives 10 s, and 1500 ms gives 2 s.
    const int seconds = (m_timeoutMs + 999) / 1000;
    // Runs in the manager's context. The size case is tested first because a size abort also ends
    // as OperationCanceledError; the cancel case then covers both time-outs and the asker going
    // away.
    QObject::connect(reply, &QNetworkReply::finished, manager, [=] {
        QString answer, error;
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
        // Both objects are freed on every path, whether or not the answer is delivered.
        reply->deleteLater();
        manager->deleteLater();
        // If the asker was destroyed, done is not called at all.
        if (asker)
            done(answer, error);
    });
}

void VersionChecker::checkAsync(QObject *context, std::function<void(bool)> done) const
{
    fetchAnswerAsync(ModelIdentity::modelCode(), context, [done = std::move(done)](const QString &answer) {
        done(isNewerVersion(answer, ModelIdentity::softwareVersion()));
    });
}

void VersionChecker::checkWithReasonAsync(QObject *context,
                                          std::function<void(const VersionCheckResult &)> done) const
{
    fetchAsync(ModelIdentity::modelCode(), context,
               [done = std::move(done)](const QString &answer, const QString &error) {
                   done({isNewerVersion(answer, ModelIdentity::softwareVersion()), error});
               });
}

QString VersionChecker::fetchAnswer(const QString &modelCode) const
{
    QEventLoop loop;
    QString answer;
    bool finished = false;
    // The loop serves as the context, so destroying it ends the request.
    fetchAnswerAsync(modelCode, &loop, [&](const QString &a) {
        answer = a;
        finished = true;
        loop.quit();
    });
    // Skips exec when the callback has already run, since exec would then wait with nothing left
    // to quit it. While waiting, user input is held back, but timers and network events still run.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answer;
}

bool VersionChecker::Check_Version() const
{
    // Blocks until an answer or a failure; a failure gives an empty answer and so false.
    return isNewerVersion(fetchAnswer(ModelIdentity::modelCode()), ModelIdentity::softwareVersion());
}

} // namespace tessaro
