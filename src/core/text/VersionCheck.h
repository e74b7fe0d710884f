#pragma once

#include <QString>
#include <QUrl>

namespace tessaro {

// "1.000" gives 1000, "VER. 1.564" gives 1564; -1 for a text that is not a version.
int Conv_Version(const QString &text);

// True when the server's answer names a version newer than `ownVersion`.
bool isNewerVersion(const QString &answer, const QString &ownVersion);

// When the update check runs: a minute after the timer is enabled, then every two hours.
constexpr int kFirstUpdateCheckMs = 60 * 1000;
constexpr int kLaterUpdateChecksMs = 2 * 60 * 60 * 1000;

// Asks the maker's update server for the current version of this model's configurator.
class VersionChecker
{
public:
    // The update server; tests put a local server here.
    explicit VersionChecker(QUrl server = QUrl(QStringLiteral("https://www.velmora.example")),
                            int timeoutMs = 10000, qint64 maxAnswerBytes = 4096);

    // The request for a model code.
    QUrl requestUrl(const QString &modelCode) const;
    // The answer's body, or an empty text on any failure (no network, error status, time-out,
    // an answer larger than the cap).
    QString fetchAnswer(const QString &modelCode) const;
    // True when a newer version exists; every failure counts as no newer version.
    bool Check_Version() const;

private:
    QUrl m_server;
    int m_timeoutMs;
    qint64 m_maxAnswerBytes;
};

} // namespace tessaro
