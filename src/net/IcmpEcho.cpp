/*
 * Sends one ICMP echo request to an IPv4 address and waits for its reply. echo parses the address
 * text and hands the host-order 32-bit value to echoIPv4. On Windows, echoIPv4 uses the IP
 * helper's IcmpSendEcho. Elsewhere it builds the request packet itself, sends it on a datagram or
 * raw ICMP socket and reads until a matching reply comes or the time-out runs out.
 */
#include "net/IcmpEcho.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QtEndian>
#include <vector>

#ifdef Q_OS_WIN
// The platform's headers must come in this order: winsock2, then the IP helper, then ICMP.
// clang-format off
#include <winsock2.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on
#else
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tessaro {

EchoReply IcmpEchoClient::echo(const QString &address, int timeoutMs, int payloadSize)
{
    bool ok = false;
    // Only IPv4 text parses. IPv6 text or a host name gives an Error reply and sends nothing.
    const quint32 v4 = QHostAddress(address).toIPv4Address(&ok);
    if (!ok) {
        EchoReply r;
        r.status = EchoReply::Error;
        r.error = QStringLiteral("not an IPv4 address");
        return r;
    }
    return echoIPv4(v4, timeoutMs, payloadSize);
}

#ifdef Q_OS_WIN

EchoReply IcmpEchoClient::echoIPv4(quint32 v4, int timeoutMs, int payloadSize)
{
    EchoReply r;
    HANDLE h = IcmpCreateFile();
    if (h == INVALID_HANDLE_VALUE) {
        r.status = EchoReply::Error;
        r.error = QStringLiteral("ICMP is not available");
        return r;
    }
    // The payload is payloadSize bytes of 'T'. The reply buffer holds the reply structure, the
    // echoed payload and 64 bytes more.
    std::vector<char> payload(std::size_t(payloadSize), 'T');
    std::vector<char> reply(sizeof(ICMP_ECHO_REPLY) + payload.size() + 64);
    const DWORD n = IcmpSendEcho(h, htonl(v4), payload.data(), WORD(payload.size()), nullptr, reply.data(),
                                 DWORD(reply.size()), DWORD(timeoutMs));
    // The handle is closed before the reply is read, because IcmpSendEcho has already filled the
    // buffer.
    IcmpCloseHandle(h);
    // No reply, or a status other than IP_SUCCESS, leaves r's status as it was constructed.
    if (n > 0) {
        const auto *echo = reinterpret_cast<const ICMP_ECHO_REPLY *>(reply.data());
        if (echo->Status == IP_SUCCESS) {
            r.status = EchoReply::Reply;
            r.bytes = echo->DataSize;
        }
    }
    return r;
}

#else

namespace {

// Computes the Internet checksum: it sums big-endian 16-bit words, pads an odd last byte with a
// zero low byte, folds the carries back in and inverts the result. For the bytes 08 00 00 00 the
// sum is 0x0800 and the result is 0xF7FF.
quint16 checksum(const unsigned char *data, std::size_t len)
{
    quint32 sum = 0;
    for (std::size_t i = 0; i + 1 < len; i += 2)
        sum += quint32(data[i]) << 8 | data[i + 1];
    if (len % 2)
        sum += quint32(data[len - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

// Owns the descriptor and closes it on every return path. raw records whether received packets
// begin with an IP header.
struct Socket
{
    int fd = -1;
    bool raw = false;
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

EchoReply IcmpEchoClient::echoIPv4(quint32 v4, int timeoutMs, int payloadSize)
{
    EchoReply r;
    // Unprivileged ICMP datagram sockets first; a raw socket where the system does not allow them.
    Socket s;
    s.fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (s.fd < 0) {
        s.fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
        s.raw = true;
    }
    if (s.fd < 0) {
        r.status = EchoReply::Error;
        r.error = QString::fromLocal8Bit(std::strerror(errno));
        return r;
    }

    // The identifier and sequence are random for each call, so replies to other pings on the host
    // are skipped.
    const quint16 id = quint16(QRandomGenerator::global()->generate());
    const quint16 seq = quint16(QRandomGenerator::global()->generate());
    // The packet is an 8-byte ICMP header (type, code, checksum, identifier, sequence) followed by
    // the payload. Code and checksum stay zero until the checksum over the whole packet is written
    // at offset 2.
    std::vector<unsigned char> packet(8 + std::size_t(payloadSize));
    packet[0] = 8; // echo request
    qToBigEndian(id, packet.data() + 4);
    qToBigEndian(seq, packet.data() + 6);
    // Payload bytes cycle through the letters by their offset in the packet: byte 8 is 'A' + 8 %
    // 26, which is 'I'.
    for (std::size_t i = 8; i < packet.size(); ++i)
        packet[i] = static_cast<unsigned char>('A' + i % 26);
    qToBigEndian(checksum(packet.data(), packet.size()), packet.data() + 2);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = qToBigEndian(v4);
    if (::sendto(s.fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to) < 0) {
        r.status = EchoReply::Error;
        r.error = QString::fromLocal8Bit(std::strerror(errno));
        return r;
    }

    QElapsedTimer clock;
    clock.start();
    std::vector<unsigned char> buf(packet.size() + 128);
    // left is recomputed from the elapsed time after each datagram, so unrelated packets never
    // extend the wait. A poll that times out or fails ends the loop as a Timeout.
    for (qint64 left = timeoutMs; left > 0; left = timeoutMs - clock.elapsed()) {
        pollfd p{s.fd, POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0)
            break;
        const ssize_t n = ::recv(s.fd, buf.data(), buf.size(), 0);
        if (n <= 0)
            continue;
        // For a raw packet whose first byte is 0x45, the header length field is 5, so the ICMP
        // header starts at 5 * 4 = 20.
        std::size_t at = 0;
        if (s.raw)
            at = std::size_t(buf[0] & 0x0F) * 4; // a raw socket also hands over the IP header
        if (std::size_t(n) < at + 8 || buf[at] != 0)
            continue; // not an echo reply
        // A datagram socket rewrites the identifier to its own, so only the sequence can be matched.
        if (qFromBigEndian<quint16>(buf.data() + at + 6) != seq)
            continue;
        // A raw socket also receives ICMP packets meant for other processes, so the identifier is
        // checked as well.
        if (s.raw && qFromBigEndian<quint16>(buf.data() + at + 4) != id)
            continue;
        r.status = EchoReply::Reply;
        // Counts the reply's payload bytes only: a 20-byte IP header, 8 ICMP header bytes and 32
        // payload bytes arrive as n = 60 and give 32.
        r.bytes = int(std::size_t(n) - at - 8);
        return r;
    }
    r.status = EchoReply::Timeout;
    return r;
}

#endif

} // namespace tessaro
