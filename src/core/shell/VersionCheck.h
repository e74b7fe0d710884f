#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QObject;

namespace tessaro {

// "1.000" gives 1000, "VER. 1.564" gives 1564; -1 for a text that is not a version.
int Conv_Version(const QString &text);

// True when the server's answer names a version newer than `ownVersion`.
bool isNewerVersion(const QString &answer, const QString &ownVersion);

// When the update check runs: a minute after the timer is enabled, then every two hours.
constexpr int kFirstUpdateCheckMs = 60 * 1000;
constexpr int kLaterUpdateChecksMs = 2 * 60 * 60 * 1000;

// The download link shown after a positive check, as anchor markup for a link label.
QString downloadLink(const QString &text);

// Which update controls of the options dialog can be used: the update box only with the internet
// box ticked (unticking keeps its tick), the check button only with both ticked.
struct UpdateBoxes
{
    bool updateEnabled = false;
    bool checkEnabled = false;

    bool operator==(const UpdateBoxes &) const = default;
};
UpdateBoxes updateBoxes(bool internetTicked, bool updateTicked); // the rule of Update_CheckBox in the design

// What a check asked by the user found: a newer version or not, or why the server gave no answer
// (no network, refused, an error status, no answer in time); the timed check keeps only `newer`.
struct VersionCheckResult
{
    bool newer = false;
    QString error; // empty when the server answered
};

// Asks the maker's update server for the current version of this model's configurator.
class VersionChecker
{
public:
    // The update server; tests put a local server here.
    explicit VersionChecker(QUrl server = QUrl(QStringLiteral("https://www.velmora.example")),
                            int timeoutMs = 10000, qint64 maxAnswerBytes = 4096);

    // The request for a model code.
    QUrl requestUrl(const QString &modelCode) const;
    // Sends the request and returns at once. `done` runs later, once, on this thread's event loop,
    // with the answer's body, or an empty text on any failure (no network, error status, time-out,
    // an answer larger than the cap). It never runs once `context` is gone.
    void fetchAnswerAsync(const QString &modelCode, QObject *context,
                          std::function<void(const QString &answer)> done) const;
    // The same check answering whether a newer version exists; every failure counts as none.
    void checkAsync(QObject *context, std::function<void(bool newer)> done) const;
    // The same check, saying why the server could not be reached when it could not.
    void checkWithReasonAsync(QObject *context, std::function<void(const VersionCheckResult &)> done) const;

    // Waiting forms of the two above (they run an event loop that leaves out user input).
    QString fetchAnswer(const QString &modelCode) const;
    bool Check_Version() const;

private:
    // The answer's body, or an empty body and why there is none.
    void fetchAsync(const QString &modelCode, QObject *context,
                    std::function<void(const QString &answer, const QString &error)> done) const;

    QUrl m_server;
    int m_timeoutMs;
    qint64 m_maxAnswerBytes;
};

} // namespace tessaro
