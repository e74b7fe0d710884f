/*
 * Tests Valid_IP, which splits a dotted address into four parts, and runPing, which repeats echo
 * requests through an EchoClient and settles on Found, NotFound or Error. ScriptedEcho and
 * FakeClock take the place of the network and of time, so each attempt's result and its cost in
 * milliseconds are fixed, and attempt counts and the time budget can be checked exactly. The last
 * test sends a real ICMP echo to loopback and skips when the system refuses.
 */
#include "core/update/DevicePing.h"
#include "core/update/EchoClient.h"
#include "net/IcmpEcho.h"

#include <QTest>
#include <functional>

#include "mock/FakeClock.h"

using namespace tessaro;
using namespace Qt::StringLiterals;

class TestDevicePing : public QObject
{
    Q_OBJECT
private slots:
    void validIp_data();
    void validIp();
    void runRules_data();
    void runRules();
    void addressesThatAreNotPinged_data();
    void addressesThatAreNotPinged();
    void realEchoToLoopback();
};

namespace {

using test::FakeClock;

// Answers attempt k (from 0) as the script says: 'R' a reply with data, 'E' an empty reply,
// '-' no answer; the script's last letter repeats.
class ScriptedEcho : public EchoClient
{
public:
    // The clock is the same one runPing reads, so each answer here moves the time runPing sees.
    ScriptedEcho(FakeClock &clock, QString script) : m_clock(clock), m_script(std::move(script)) {}
    int attempts = 0;
    QString lastAddress;
    EchoReply echo(const QString &address, int timeoutMs, int payloadSize) override
    {
        lastAddress = address;
        // On failure QCOMPARE returns from the function it is in, which must then be a void
        // function, so here it runs inside a lambda.
        [&] { QCOMPARE(payloadSize, 1024); }();
        // Attempts past the end of the script keep reading its last letter, e.g. "R-" answers once
        // and then never again.
        const QChar c = m_script.at(qMin<qsizetype>(attempts++, m_script.size() - 1));
        EchoReply r;
        if (c == u'R') {
            m_clock.now += 3;
            r.status = EchoReply::Reply;
            r.bytes = payloadSize;
        } else if (c == u'E') {
            m_clock.now += 3;
            r.status = EchoReply::Reply;
        } else {
            // A lost request costs the whole timeout that runPing asked for.
            m_clock.now += timeoutMs;
        }
        return r;
    }

private:
    FakeClock &m_clock;
    QString m_script;
};

} // namespace

void TestDevicePing::validIp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("parts");
    // clang-format off
    QTest::addRow("plain")                << u"192.168.2.205"_s     << true  << u"192|168|2|205"_s;
    QTest::addRow("blanks around")        << u"  10.0.0.7 "_s       << true  << u"10|0|0|7"_s;
    QTest::addRow("blanks inside parts")  << u"10 . 0. 0 .7"_s      << true  << u"10|0|0|7"_s;
    QTest::addRow("three numbers")        << u"10.0.7"_s            << false << u"10|0||"_s;
    QTest::addRow("number above 255")     << u"10.0.0.256"_s        << false << u"10|0|0|256"_s;
    QTest::addRow("letters")              << u"a.b.c.d"_s           << false << u"a|b|c|d"_s;
    // Anything beyond the fourth part stays joined in the last one, as "4.5".
    QTest::addRow("five parts")           << u"1.2.3.4.5"_s         << false << u"1|2|3|4.5"_s;
    QTest::addRow("empty")                << QString()              << false << u"|||"_s;
    // clang-format on
}

void TestDevicePing::validIp()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, parts);
    const ValidIp r = Valid_IP(text);
    QCOMPARE(r.valid, valid);
    // The parts are compared only when the text is valid or has at least three dots.
    if (valid || text.count(u'.') >= 3)
        QCOMPARE(QStringList(r.parts.begin(), r.parts.end()).join(u'|'), parts);
}

void TestDevicePing::runRules_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("attempts");
    // clang-format off
    QTest::addRow("answers every time")        << u"R"_s      << int(PingOutcome::Found)    << 2;
    QTest::addRow("no answer at all")          << u"-"_s      << int(PingOutcome::NotFound) << 25;
    QTest::addRow("answers once, then stops")  << u"R-"_s     << int(PingOutcome::NotFound) << 26;
    QTest::addRow("lost once in between")      << u"R-R"_s    << int(PingOutcome::Found)    << 3;
    QTest::addRow("late first answer")         << u"----R"_s  << int(PingOutcome::Found)    << 6;
    QTest::addRow("replies without data")      << u"E"_s      << int(PingOutcome::NotFound) << 1000;
    // clang-format on
}

void TestDevicePing::runRules()
{
    QFETCH(QString, script);
    QFETCH(int, outcome);
    QFETCH(int, attempts);
    FakeClock clock;
    ScriptedEcho echo(clock, script);
    QCOMPARE(int(runPing(u"192.168.2.205"_s, echo, clock)), outcome);
    if (attempts == 1000) {
        // Empty replies come back fast: the run goes on until its 10 s budget is spent.
        QVERIFY(clock.now > 10000 && clock.now < 10100);
    } else {
        QCOMPARE(echo.attempts, attempts);
    }
    QCOMPARE(clock.steps, echo.attempts); // one 10 ms step after every attempt
    QCOMPARE(echo.lastAddress, u"192.168.2.205"_s);
}

void TestDevicePing::addressesThatAreNotPinged_data()
{
    QTest::addColumn<QString>("address");
    QTest::addRow("host name") << u"device.example"_s;
    QTest::addRow("octet above 255") << u"10.0.0.300"_s;
    QTest::addRow("empty part") << u"10..0.1"_s;
    // Valid_IP accepts blanks around parts, but runPing refuses this address before any echo is
    // sent.
    QTest::addRow("blank in a part") << u"10.0. 0.1"_s;
    QTest::addRow("IPv6") << u"::1"_s;
}

void TestDevicePing::addressesThatAreNotPinged()
{
    QFETCH(QString, address);
    FakeClock clock;
    ScriptedEcho echo(clock, u"R"_s);
    QCOMPARE(int(runPing(address, echo, clock)), int(PingOutcome::Error));
    QCOMPARE(echo.attempts, 0);
}

void TestDevicePing::realEchoToLoopback()
{
    IcmpEchoClient client;
    const EchoReply reply = client.echo(u"127.0.0.1"_s, 400, 1024);
    // An Error status is taken to mean that the machine allows no ICMP socket, so the test skips
    // instead of failing.
    if (reply.status == EchoReply::Error)
        QSKIP(qPrintable(u"this machine allows no ICMP socket: "_s + reply.error));
    QCOMPARE(reply.status, EchoReply::Reply);
    QCOMPARE(reply.bytes, 1024);
    EventLoopPingClock clock;
    QCOMPARE(int(runPing(u"127.0.0.1"_s, client, clock)), int(PingOutcome::Found));
}

QTEST_GUILESS_MAIN(TestDevicePing)
#include "tst_deviceping.moc"
