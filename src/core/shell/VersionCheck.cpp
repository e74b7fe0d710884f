/*
 * Asks the update server for the newest version of this model's configurator and compares it with
 * the program's own version. Every request goes through fetchAsync, which builds a TextRequest
 * from requestUrl and the constructor's time-out and size cap and hands it to netServices. The
 * public forms differ only in what reaches their callback: the raw answer, a bool from
 * isNewerVersion, or that bool together with the error text. The waiting forms wrap the
 * asynchronous one in a local event loop.
 */
#include "core/shell/VersionCheck.h"

#include "core/common/NetServices.h"
#include "core/shell/ModelIdentity.h"

#include <QEventLoop>
#include <QUrlQuery>

namespace tessaro {

int Conv_Version(const QString &text)
{
    QString s = text;
    // Everything up to the first blank is dropped: "VER. 1.564" becomes "1.564", and the
    // characters at 0, 2, 3 and 4 give "1564", so 1564; "12.34" puts '.' among the digits and
    // gives -1.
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
    // Compared upper-cased, so "Ver. 0.000" also counts as no newer version; an empty answer,
    // which every failure gives, is none as well.
    if (a.isEmpty() || a == u"VER. 0.000")
        return false;
    const int own = Conv_Version(ownVersion);
    const int remote = Conv_Version(answer.trimmed());
    // Either text being unreadable gives false, so a garbled answer never announces an update.
    return own != -1 && remote != -1 && remote > own;
}

QString downloadLink(const QString &text)
{
    // Both the address and the text are HTML-escaped, so an '&' in the query or a '<' in a
    // translated text cannot break the anchor markup.
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(ModelIdentity::downloadPage().toString(QUrl::FullyEncoded).toHtmlEscaped(),
             text.toHtmlEscaped());
}

UpdateBoxes updateBoxes(bool internetTicked, bool updateTicked)
{
    UpdateBoxes boxes;
    boxes.updateEnabled = internetTicked;
    // (true, false) enables the update box but not the button; (false, true) disables both.
    boxes.checkEnabled = internetTicked && boxes.updateEnabled && updateTicked;
    return boxes;
}

VersionChecker::VersionChecker(QUrl server, int timeoutMs, qint64 maxAnswerBytes)
    : m_server(std::move(server)), m_timeoutMs(timeoutMs), m_maxAnswerBytes(maxAnswerBytes)
{
}

QUrl VersionChecker::requestUrl(const QString &modelCode) const
{
    QUrl url = m_server;
    // Any path or query in m_server is replaced; its scheme, host and port are kept.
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
    TextRequest request;
    request.url = requestUrl(modelCode);
    // Gives for example "Tessaro-CX9137/1.000".
    request.userAgent =
        QStringLiteral("Tessaro-%1/%2").arg(ModelIdentity::modelCode(), ModelIdentity::softwareVersion());
    request.timeoutMs = m_timeoutMs;
    request.maxBytes = m_maxAnswerBytes;
    netServices().fetchText(request, context, std::move(done));
}

void VersionChecker::checkAsync(QObject *context, std::function<void(bool)> done) const
{
    // The error text is dropped here; only checkWithReasonAsync passes it on.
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
    // The loop is the context, so the callback cannot outlive this frame's captured variables once
    // the loop is destroyed.
    fetchAnswerAsync(modelCode, &loop, [&](const QString &a) {
        answer = a;
        finished = true;
        loop.quit();
    });
    // Covers a callback that has already run: a quit() before exec() would be lost, and exec()
    // would then wait forever.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answer;
}

bool VersionChecker::Check_Version() const
{
    return isNewerVersion(fetchAnswer(ModelIdentity::modelCode()), ModelIdentity::softwareVersion());
}

} // namespace tessaro
