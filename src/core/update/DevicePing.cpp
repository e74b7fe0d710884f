#include "core/update/DevicePing.h"

#include "core/common/Ipv4.h"
#include "core/update/EchoClient.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>

namespace tessaro {

ValidIp Valid_IP(const QString &text)
{
    const Ipv4Address ip = readIpv4(text, Ipv4Rules::storedDevice());
    ValidIp r;
    r.valid = ip.ok();
    for (std::size_t i = 0; i < r.parts.size(); ++i)
        r.parts[i] = ip.parts[i].toString();
    return r;
}

EventLoopPingClock::EventLoopPingClock() : m_start(QDateTime::currentMSecsSinceEpoch()) {}

qint64 EventLoopPingClock::nowMs()
{
    return QDateTime::currentMSecsSinceEpoch() - m_start;
}

void EventLoopPingClock::wait10ms()
{
    // Between attempts the windows stay fully responsive, user input included.
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
}

PingOutcome runPing(const QString &address, EchoClient &client, PingClock &clock,
                    const PingSettings &settings)
{
    // Only a dotted IPv4 literal is pinged: a host name would be looked up, which the device never needs.
    // Its numbers are decimal, as the updater job reads them (QHostAddress would take 010 as octal).
    const Ipv4Address ip = readIpv4(address, Ipv4Rules::typedForDevice());
    if (!ip.ok())
        return PingOutcome::Error;

    const qint64 start = clock.nowMs();
    bool answered = false; // the last attempt's reply carried data
    int successes = 0;
    do {
        // The echo blocks until its reply or its time-out; then the windows get one 10 ms step.
        const EchoReply reply = client.echo(ip.dotted(), settings.replyTimeoutMs, settings.payloadSize);
        if (reply.status == EchoReply::Error)
            return PingOutcome::Error;
        answered = reply.status == EchoReply::Reply && reply.bytes > 0;
        clock.wait10ms();
        if (answered)
            ++successes;
    } while (successes < settings.successesWanted && clock.nowMs() - start <= settings.budgetMs);
    return answered ? PingOutcome::Found : PingOutcome::NotFound;
}

} // namespace tessaro
