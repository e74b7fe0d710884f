#pragma once

#include "core/update/EchoClient.h"

namespace tessaro {

// IPv4 echo over an ICMP datagram socket, or a raw socket where datagram sockets are not allowed.
class IcmpEchoClient : public EchoClient
{
public:
    EchoReply echo(const QString &address, int timeoutMs, int payloadSize) override;

private:
    static EchoReply echoIPv4(quint32 address, int timeoutMs, int payloadSize);
};

} // namespace tessaro
