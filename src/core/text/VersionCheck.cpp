#include "core/text/VersionCheck.h"

#include "core/shell/ModelIdentity.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

namespace tessaro {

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
    if (a.isEmpty() || a == u"VER. 0.000")
        return false;
    const int own = Conv_Version(ownVersion);
    const int remote = Conv_Version(answer.trimmed());
    return own != -1 && remote != -1 && remote > own;
}

VersionChecker::VersionChecker(QUrl server, int timeoutMs, qint64 maxAnswerBytes)
    : m_server(std::move(server)), m_timeoutMs(timeoutMs), m_maxAnswerBytes(maxAnswerBytes)
{
}

QUrl VersionChecker::requestUrl(const QString &modelCode) const
{
    QUrl url = m_server;
    url.setPath(QStringLiteral("/home/download/GetversionSW.asp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("nomesw"), modelCode);
    url.setQuery(query);
    return url;
}

QString VersionChecker::fetchAnswer(const QString &modelCode) const
{
    QNetworkAccessManager manager;
    QNetworkRequest request(requestUrl(modelCode));
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setHeader(
        QNetworkRequest::UserAgentHeader,
        QStringLiteral("Tessaro-%1/%2").arg(ModelIdentity::modelCode(), ModelIdentity::softwareVersion()));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(m_timeoutMs);

    QNetworkReply *reply = manager.get(request);
    bool tooLarge = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        if (received > m_maxAnswerBytes || total > m_maxAnswerBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    // A hard stop as well, in case the transfer time-out never fires (a server that trickles bytes).
    QTimer::singleShot(m_timeoutMs + 1000, &loop, [reply] { reply->abort(); });
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QString answer;
    if (!tooLarge && reply->error() == QNetworkReply::NoError)
        answer = QString::fromUtf8(reply->read(m_maxAnswerBytes));
    reply->deleteLater();
    return answer;
}

bool VersionChecker::Check_Version() const
{
    return isNewerVersion(fetchAnswer(ModelIdentity::modelCode()), ModelIdentity::softwareVersion());
}

} // namespace tessaro
