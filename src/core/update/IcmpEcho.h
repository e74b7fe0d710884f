#pragma once

#include <QHostAddress>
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

// Sends one ICMP echo request and waits for its reply.
class EchoClient
{
public:
    virtual ~EchoClient() = default;
    virtual EchoReply echo(const QHostAddress &address, int timeoutMs, int payloadSize) = 0;
};

// IPv4 echo over an ICMP datagram socket, or a raw socket where datagram sockets are not allowed.
class IcmpEchoClient : public EchoClient
{
public:
    EchoReply echo(const QHostAddress &address, int timeoutMs, int payloadSize) override;

private:
    static EchoReply echoIPv4(quint32 address, int timeoutMs, int payloadSize);
};

} // namespace tessaro
