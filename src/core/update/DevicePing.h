#pragma once

#include <QString>
#include <array>

namespace tessaro {

class EchoClient;

// A stored device address cut into its four numbers (trimmed); valid when each is 0..255.
struct ValidIp
{
    bool valid = false;
    std::array<QString, 4> parts;
};
ValidIp Valid_IP(const QString &text); // the design's name for readIpv4 with Ipv4Rules::storedDevice()

// Time as the ping run sees it: a millisecond clock and the 10 ms step in which the windows are
// kept responsive.
class PingClock
{
public:
    virtual ~PingClock() = default;
    virtual qint64 nowMs() = 0;
    virtual void wait10ms() = 0;
};

// The real clock; each step processes pending window events, user input included, for 10 ms.
class EventLoopPingClock : public PingClock
{
public:
    EventLoopPingClock();
    qint64 nowMs() override;
    void wait10ms() override;

private:
    qint64 m_start;
};

enum class PingOutcome { Found, NotFound, Error };

struct PingSettings
{
    int replyTimeoutMs = 400;
    int payloadSize = 1024;
    int successesWanted = 2;
    int budgetMs = 10000;
};

// Echo requests to the address until two have been answered or the budget is spent; the last
// attempt decides. An address that is not a dotted IPv4 literal of decimal numbers, as typed for the
// device, is an error (nothing is resolved).
PingOutcome runPing(const QString &address, EchoClient &client, PingClock &clock,
                    const PingSettings &settings = {});

} // namespace tessaro
