/*
 * Tests Conv_Version, which turns a "VER. x.yyy" text into a whole number, and VersionChecker,
 * which sends an HTTP request and reports whether the answer names a version newer than 1.000. A
 * LocalServer on the loopback address answers for the remote side, so the status, the body,
 * silence and a closed port can each be set up per test.
 */
#include "core/text/VersionCheck.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace tessaro;
using namespace Qt::StringLiterals;

class TestVersionCheck : public QObject
{
    Q_OBJECT
private slots:
    void convVersion_data();
    void convVersion();
    void answers_data();
    void answers();
    void requestSent();
    void serverThatNeverAnswers();
    void nothingListening();
};

namespace {

// A one-answer-per-connection HTTP server on 127.0.0.1.
class LocalServer : public QTcpServer
{
public:
    // The status line and body are sent back unchanged on every connection, and lastRequest
    // gathers the bytes received on all of them.
    QByteArray status = "200 OK";
    QByteArray body;
    bool silent = false; // accept and never answer
    QByteArray lastRequest;

    LocalServer()
    {
        // Port 0 lets the system pick a free port, which serverPort and url read back.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    lastRequest += s->readAll();
                    // A request can arrive over several reads, so the answer is sent only once the
                    // blank line that ends the headers is in.
                    if (silent || !lastRequest.contains("\r\n\r\n"))
                        return;
                    s->write("HTTP/1.0 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
            }
        });
    }
    QUrl url() const { return QUrl(u"http://127.0.0.1:%1"_s.arg(serverPort())); }
};

} // namespace

void TestVersionCheck::convVersion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    // clang-format off
    QTest::addRow("own version")        << u"1.000"_s              << 1000;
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
    // clang-format off
    QTest::addRow("newer")                 << QByteArray("200 OK") << QByteArray("VER. 1.001") << true;
    QTest::addRow("same")                  << QByteArray("200 OK") << QByteArray("VER. 1.000") << false;
    QTest::addRow("unknown, lower case")   << QByteArray("200 OK") << QByteArray("ver. 0.000\r\n") << false;
    QTest::addRow("no prefix")             << QByteArray("200 OK") << QByteArray("2.000") << true;
    QTest::addRow("words after")           << QByteArray("200 OK") << QByteArray("VER. 2.000 released today") << true;
    QTest::addRow("too short")             << QByteArray("200 OK") << QByteArray("VER. 1.5") << false;
    QTest::addRow("comma")                 << QByteArray("200 OK") << QByteArray("VER. 1,100") << true;
    QTest::addRow("html error page")       << QByteArray("200 OK") << QByteArray("<html><body>Oops</body></html>") << false;
    QTest::addRow("error status")          << QByteArray("500 Internal Server Error") << QByteArray("VER. 9.000") << false;
    QTest::addRow("empty")                 << QByteArray("200 OK") << QByteArray() << false;
    QTest::addRow("answer over the cap")   << QByteArray("200 OK") << QByteArray("VER. 9.000 ") + QByteArray(100000, 'x') << false;
    // clang-format on
}

void TestVersionCheck::answers()
{
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, newer);
    LocalServer server;
    server.status = status;
    server.body = body;
    QCOMPARE(VersionChecker(server.url(), 5000).Check_Version(), newer);
}

void TestVersionCheck::requestSent()
{
    LocalServer server;
    server.body = "VER. 1.000";
    VersionChecker(server.url(), 5000).Check_Version();
    QVERIFY2(server.lastRequest.startsWith("GET /home/download/GetversionSW.asp?nomesw=CX9137 HTTP/1."),
             server.lastRequest.constData());
    QVERIFY(server.lastRequest.contains(
        "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"));
    QVERIFY(!server.lastRequest.contains("Cookie"));
}

void TestVersionCheck::serverThatNeverAnswers()
{
    LocalServer server;
    server.silent = true;
    QElapsedTimer t;
    t.start();
    // With a 300 ms timeout the wait must end well before the 5 s limit.
    QCOMPARE(VersionChecker(server.url(), 300).Check_Version(), false);
    QVERIFY(t.elapsed() < 5000);
}

void TestVersionCheck::nothingListening()
{
    quint16 port = 0;
    {
        // The probe is destroyed at the end of its block, so nothing is listening on its port when
        // the checker connects.
        LocalServer probe;
        port = probe.serverPort();
    }
    QCOMPARE(VersionChecker(QUrl(u"http://127.0.0.1:%1"_s.arg(port)), 2000).Check_Version(), false);
}

QTEST_GUILESS_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
