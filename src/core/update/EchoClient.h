#pragma once

#include <QString>

namespace tessaro {

// The outcome of one echo request.
struct EchoReply
{
    enum Status { Reply, Timeout, Error };
    Status status = Timeout;
    int bytes = 0; // payload bytes of the reply
    QString error; // with Error
};

// Sends one ICMP echo request to a dotted IPv4 address and waits for its reply. The network library
// gives the real client; tests put a scripted one here.
class EchoClient
{
public:
    virtual ~EchoClient() = default;
    virtual EchoReply echo(const QString &address, int timeoutMs, int payloadSize) = 0;
};

} // namespace tessaro
