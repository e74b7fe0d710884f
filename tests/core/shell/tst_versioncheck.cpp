/*
 * Tests the software update check against a local HTTP server. It covers parsing a version text
 * into a number, the verdict and failure reason for each kind of answer, the request sent, the
 * time-outs and the asynchronous form. Each VersionChecker is built from the server's URL and a
 * time-out in milliseconds. Check_Version blocks and returns only whether a newer version exists,
 * while the asynchronous calls deliver their result through the event loop to a receiver object.
 * Two small helpers are pinned as well: the enabling of the update check boxes and the markup of
 * the download link.
 */
#include "core/shell/VersionCheck.h"
#include "net/NetworkServices.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>

#include "common/LocalHttpServer.h"

using namespace tessaro;
using namespace Qt::StringLiterals;

class TestVersionCheck : public QObject
{
    Q_OBJECT
private slots:
    // The update check asks through the network library, linked here.
    void initTestCase() { useNetServices(networkServices()); }
    void convVersion_data();
    void convVersion();
    void answers_data();
    void answers();
    void requestSent();
    void serverThatNeverAnswers();
    void nothingListening();
    void asyncAnswersLater_data();
    void asyncAnswersLater();
    void asyncAskerGone();
    void updateBoxes_data();
    void updateBoxes();
    void downloadLinkMarkup();
};

using LocalServer = tessaro::test::LocalHttpServer;

namespace {

// Runs the asynchronous check with reasons and waits by spinning the event loop, since the result
// arrives only through the loop.
VersionCheckResult checkWithReason(const VersionChecker &checker)
{
    // Receiver for the callback; it lives only until return, the same span as result and done,
    // which the callback writes.
    QObject context;
    VersionCheckResult result;
    bool done = false;
    checker.checkWithReasonAsync(&context, [&](const VersionCheckResult &r) {
        result = r;
        done = true;
    });
    // The checker's own time-outs end every request; this wait only bounds a broken one.
    QDeadlineTimer deadline(15000);
    // qWait processes events while it waits, so the network reply and the callback can be
    // delivered on this thread.
    while (!done && !deadline.hasExpired())
        QTest::qWait(10);
    // A check that never reported becomes an error text, so the comparing test fails with a
    // readable value instead of hanging.
    if (!done)
        result.error = QStringLiteral("(the check never ended)");
    return result;
}

} // namespace

void TestVersionCheck::convVersion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    // clang-format off
    QTest::addRow("own version")        << u"1.000"_s              << 1000;
    // A leading VER. and any words after the number are skipped.
    QTest::addRow("with prefix")        << u"VER. 1.564"_s         << 1564;
    QTest::addRow("words after")        << u"VER. 2.000 and more"_s<< 2000;
    QTest::addRow("comma")              << u"VER. 1,100"_s         << 1100;
    QTest::addRow("too short")          << u"VER. 1.5"_s           << -1;
    QTest::addRow("letters")            << u"VER. 1.a00"_s         << -1;
    QTest::addRow("empty")              << QString()               << -1;
    QTest::addRow("html")               << u"<html><body>Not Found</body></html>"_s << -1;
    // clang-format on
}

void TestVersionCheck::convVersion()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(Conv_Version(text), number);
}

void TestVersionCheck::answers_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QString>("reason"); // why a check asked by the user got no answer; empty: it got one
    // clang-format off
    QTest::addRow("newer")                 << QByteArray("200 OK") << QByteArray("VER. 1.001") << true << QString();
    QTest::addRow("same")                  << QByteArray("200 OK") << QByteArray("VER. 1.000") << false << QString();
    // A lowercase prefix and a trailing line end still parse; 0.000 is not newer, and there is no
    // error.
    QTest::addRow("unknown, lower case")   << QByteArray("200 OK") << QByteArray("ver. 0.000\r\n") << false << QString();
    QTest::addRow("no prefix")             << QByteArray("200 OK") << QByteArray("2.000") << true << QString();
    QTest::addRow("words after")           << QByteArray("200 OK") << QByteArray("VER. 2.000 released today") << true << QString();
    QTest::addRow("too short")             << QByteArray("200 OK") << QByteArray("VER. 1.5") << false << QString();
    QTest::addRow("comma")                 << QByteArray("200 OK") << QByteArray("VER. 1,100") << true << QString();
    // An answer that is not a version is no error: the check got an answer, just not a newer
    // version.
    QTest::addRow("html error page")       << QByteArray("200 OK") << QByteArray("<html><body>Oops</body></html>") << false << QString();
    // A status other than 200 gives no verdict even with a valid version in the body, and the
    // reason quotes the status line.
    QTest::addRow("error status")          << QByteArray("500 Internal Server Error") << QByteArray("VER. 9.000") << false << u"the server answered with status 500 Internal Server Error"_s;
    QTest::addRow("empty")                 << QByteArray("200 OK") << QByteArray() << false << QString();
    // The body starts with a newer version but runs past the 4096-byte cap, so it is refused whole
    // rather than read from its start.
    QTest::addRow("answer over the cap")   << QByteArray("200 OK") << QByteArray("VER. 9.000 ") + QByteArray(100000, 'x') << false << u"the answer is larger than 4096 bytes"_s;
    // clang-format on
}

void TestVersionCheck::answers()
{
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, newer);
    QFETCH(QString, reason);
    LocalServer server;
    server.status = status;
    server.body = body;
    // The blocking call and the call with reasons both ask the same server and must agree on the
    // verdict.
    QCOMPARE(VersionChecker(server.url(), 5000).Check_Version(), newer);
    const VersionCheckResult r = checkWithReason(VersionChecker(server.url(), 5000));
    QCOMPARE(r.newer, newer);
    QCOMPARE(r.error, reason);
}

void TestVersionCheck::requestSent()
{
    LocalServer server;
    server.body = "VER. 1.000";
    VersionChecker(server.url(), 5000).Check_Version();
    // The request text is printed as the failure message, so a mismatch shows what was actually
    // sent.
    QVERIFY2(server.lastRequest.startsWith("GET /home/download/GetversionSW.asp?nomesw=CX9137 HTTP/1."),
             server.lastRequest.constData());
    QVERIFY(server.lastRequest.contains(
        "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"));
    QVERIFY(!server.lastRequest.contains("Cookie"));
}

// A silent server accepts the connection but never answers, so only the checker's own time-out can
// end the request.
void TestVersionCheck::serverThatNeverAnswers()
{
    LocalServer server;
    server.silent = true;
    QElapsedTimer t;
    t.start();
    QCOMPARE(VersionChecker(server.url(), 300).Check_Version(), false);
    // Bounds the blocking call far above its 300 ms time-out, proving that it gives up rather than
    // waiting for the server.
    QVERIFY(t.elapsed() < 5000);
    QCOMPARE(checkWithReason(VersionChecker(server.url(), 300)).error, u"no answer within 1 s"_s);
}

void TestVersionCheck::nothingListening()
{
    // A port is taken from a probe server that is then destroyed, so nothing listens there and
    // connecting is refused.
    quint16 port = 0;
    {
        LocalServer probe;
        port = probe.serverPort();
    }
    QCOMPARE(VersionChecker(QUrl(u"http://127.0.0.1:%1"_s.arg(port)), 2000).Check_Version(), false);
    QCOMPARE(checkWithReason(VersionChecker(QUrl(u"http://127.0.0.1:%1"_s.arg(port)), 2000)).error,
             u"Connection refused"_s);
}

void TestVersionCheck::asyncAnswersLater_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("newer");
    QTest::addRow("newer") << QByteArray("VER. 1.001") << true;
    QTest::addRow("same") << QByteArray("VER. 1.000") << false;
}

// hold keeps the server from answering until release, so the test can see that no result is
// delivered before the answer.
void TestVersionCheck::asyncAnswersLater()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, newer);
    LocalServer server;
    server.body = body;
    server.hold = true;
    QObject asker;
    QList<bool> results;
    VersionChecker(server.url(), 5000).checkAsync(&asker, [&](bool n) { results << n; });
    // The call returns at once; the answer comes once the server has answered.
    QTRY_COMPARE(server.requests, 1);
    QTest::qWait(50);
    QVERIFY(results.isEmpty());
    server.release();
    QTRY_COMPARE(results, QList<bool>{newer});
    // The extra wait catches a second delivery of the same result.
    QTest::qWait(50);
    QCOMPARE(results.size(), 1);
}

// The asker is destroyed while the answer is held, so the answer arriving later must not reach the
// callback.
void TestVersionCheck::asyncAskerGone()
{
    LocalServer server;
    server.body = "VER. 9.000";
    server.hold = true;
    int calls = 0;
    {
        QObject asker;
        VersionChecker(server.url(), 5000).checkAsync(&asker, [&](bool) { ++calls; });
        QTRY_COMPARE(server.requests, 1);
    }
    server.release();
    // 200 ms gives the released answer time to arrive and be dropped.
    QTest::qWait(200);
    QCOMPARE(calls, 0);
}

void TestVersionCheck::updateBoxes_data()
{
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("updateEnabled");
    QTest::addColumn<bool>("checkEnabled");
    // clang-format off
    QTest::addRow("both ticked")           << true  << true  << true  << true;
    QTest::addRow("internet only")         << true  << false << true  << false;
    QTest::addRow("update kept, internet off") << false << true << false << false;
    QTest::addRow("neither")               << false << false << false << false;
    // clang-format on
}

void TestVersionCheck::updateBoxes()
{
    QFETCH(bool, internet);
    QFETCH(bool, update);
    QFETCH(bool, updateEnabled);
    QFETCH(bool, checkEnabled);
    // UpdateBoxes is compared as a whole, so both flags are checked at once.
    QCOMPARE(tessaro::updateBoxes(internet, update), (UpdateBoxes{updateEnabled, checkEnabled}));
}

void TestVersionCheck::downloadLinkMarkup()
{
    // The link text is HTML-escaped inside the anchor: <, > and & become entities.
    QCOMPARE(downloadLink(u"New <Version> & more"_s),
             u"<a href=\"https://www.velmora.example/Home/download/download.asp#GX9137\">"
             u"New &lt;Version&gt; &amp; more</a>"_s);
}

// Sets up a QCoreApplication, whose event loop the network requests and qWait need.
QTEST_GUILESS_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
