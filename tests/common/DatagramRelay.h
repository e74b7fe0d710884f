/*
 * The constructor starts one worker thread, which alternates between sending queued datagrams
 * whose time has come and polling every socket the relay owns. receive drains a ready socket and
 * chooses the outgoing socket and destination from that socket's Role; forward then decides the
 * datagram's fate and queues it with a due time. The queue and the counts are shared with callers
 * of counts() under m_mutex. After construction the socket and session maps are touched only by
 * the worker, and by the destructor once the worker is joined. A constructor that fails to bind
 * records the error and starts no thread, so ok() must be checked first.
 */
#pragma once

// A small UDP relay for the tests: stands between a client and a server on loopback and loses,
// duplicates, reorders and delays datagrams, with a seeded generator so that a failing run repeats
// (the same datagrams meet the same fate). The relay listens on the server's ports at its own
// address; each client endpoint gets its own socket towards the server, and each port the server
// answers from (a TFTP transfer's own port) gets its own socket towards the client, so transfer
// identifiers work through it as they do directly.
// clang-format off
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
// clang-format on

#include <QList>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <queue>
#include <random>
#include <thread>
#include <vector>

namespace tessaro::test {

// Shares are probabilities from 0 to 1, each drawn on its own for every datagram; the defaults
// forward everything unchanged and at once.
struct Impairment
{
    double loss = 0;      // share of datagrams dropped
    double duplicate = 0; // share sent twice
    double reorder = 0;   // share held back by `reorderDelayMs`, so that later ones overtake them
    int reorderDelayMs = 0;
    int delayMs = 0; // every datagram, each way
    // The same seed gives the same sequence of draws, and so the same fates for datagrams that
    // arrive in the same order.
    unsigned seed = 1;
    // Counted against forwarded datagrams only: with cutAfter 3 the first three that survive loss
    // pass and every later one is dropped, while 0 drops everything.
    int cutAfter = -1; // the link breaks after this many datagrams: all later ones are lost
};

class DatagramRelay
{
public:
    // A duplicate counts once in forwarded and once in duplicated; dropped includes datagrams lost
    // to cutAfter.
    struct Counts
    {
        int forwarded = 0;
        int dropped = 0;
        int duplicated = 0;
        int reordered = 0;
    };

    DatagramRelay(const QString &relayAddress, const QString &serverAddress, const QList<quint16> &ports,
                  const Impairment &impairment)
        : m_impairment(impairment), m_random(impairment.seed)
    {
        m_relay = address(relayAddress);
        m_server = address(serverAddress);
        for (quint16 p : ports) {
            const int fd = openSocket(p);
            if (fd < 0) {
                m_error = QStringLiteral("the relay cannot listen on %1 port %2").arg(relayAddress).arg(p);
                return;
            }
            // Kept by port so that answers from a server's well-known port go back out through the
            // socket the client first wrote to.
            m_listening[p] = fd;
            m_roles[fd] = Role{Role::Listen, 0, p};
        }
        m_thread = std::thread([this] { loop(); });
    }
    ~DatagramRelay()
    {
        // The worker checks the flag once per pass, and a pass waits at most 10 ms in poll, so the
        // join ends promptly.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        // m_roles holds every socket the relay opens (listening, back and front), so this closes
        // them all.
        for (const auto &[fd, role] : m_roles)
            ::close(fd);
    }
    DatagramRelay(const DatagramRelay &) = delete;
    DatagramRelay &operator=(const DatagramRelay &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    Counts counts() const
    {
        std::lock_guard lock(m_mutex);
        return m_counts;
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Role
    {
        // Listen receives from clients on a server port; Back talks to the server for one client
        // endpoint; Front answers one client from one server transfer port.
        enum Kind { Listen, Back, Front } kind = Listen;
        quint64 client = 0;     // Back, Front: the client endpoint of the session
        quint16 serverPort = 0; // Listen, Front: the server's port
    };
    struct Session
    {
        int back = -1;
        std::map<quint16, int> front; // server port -> socket towards the client
    };
    struct Pending
    {
        Clock::time_point due;
        quint64 order;
        int fd;
        sockaddr_in to;
        std::vector<char> bytes;
        // Used with std::greater, so the queue's top is the earliest due entry. Equal due times
        // leave in the order they were queued, which keeps datagrams that were not held back in
        // arrival order.
        bool operator>(const Pending &o) const { return due != o.due ? due > o.due : order > o.order; }
    };

    static in_addr address(const QString &text)
    {
        in_addr a{};
        ::inet_pton(AF_INET, text.toLatin1().constData(), &a);
        return a;
    }
    static quint64 key(const sockaddr_in &a)
    {
        // Puts the IPv4 address, as stored in network byte order, above the 16-bit host-order
        // port; endpoint reverses this exactly.
        return (quint64(a.sin_addr.s_addr) << 16) | ntohs(a.sin_port);
    }
    static sockaddr_in endpoint(quint64 k)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = in_addr_t(k >> 16);
        a.sin_port = htons(quint16(k & 0xFFFF));
        return a;
    }
    int openSocket(quint16 port) const
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr = m_relay;
        a.sin_port = htons(port);
        // A 1 MiB receive buffer lets bursts wait in the kernel while the worker is busy
        // elsewhere.
        const int size = 1 << 20;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        // Port 0 lets the system pick a free port, as used for the back and front sockets.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        return fd;
    }
    sockaddr_in server(quint16 port) const
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr = m_server;
        a.sin_port = htons(port);
        return a;
    }
    // Opens a back socket the first time a client endpoint is seen, so each client reaches the
    // server from its own port and the server's answers can be traced back to that client.
    Session &session(quint64 client)
    {
        Session &s = m_sessions[client];
        if (s.back < 0) {
            s.back = openSocket(0);
            m_roles[s.back] = Role{Role::Back, client, 0};
        }
        return s;
    }

    // The datagram's fate: dropped, delayed, held back, sent twice.
    void forward(int fd, const sockaddr_in &to, const char *data, ssize_t n)
    {
        std::uniform_real_distribution<double> chance(0, 1);
        // Three draws are taken for every datagram, even one that is dropped, so each fate depends
        // only on how many datagrams came before and not on their fates.
        const bool drop = chance(m_random) < m_impairment.loss;
        const bool twice = chance(m_random) < m_impairment.duplicate;
        const bool late = chance(m_random) < m_impairment.reorder;
        std::lock_guard lock(m_mutex);
        if (drop || (m_impairment.cutAfter >= 0 && m_counts.forwarded >= m_impairment.cutAfter)) {
            ++m_counts.dropped;
            return;
        }
        ++m_counts.forwarded;
        // Delay and hold-back add up: with delayMs 20 and reorderDelayMs 50, a held-back datagram
        // leaves 70 ms after arrival while those behind it leave after 20.
        auto due = Clock::now() + std::chrono::milliseconds(m_impairment.delayMs);
        if (late) {
            ++m_counts.reordered;
            due += std::chrono::milliseconds(m_impairment.reorderDelayMs);
        }
        const std::vector<char> bytes(data, data + n);
        m_queue.push(Pending{due, m_order++, fd, to, bytes});
        if (twice) {
            ++m_counts.duplicated;
            // The copy has the same due time and the next order number, so it goes out right after
            // the original.
            m_queue.push(Pending{due, m_order++, fd, to, bytes});
        }
    }

    void receive(int fd)
    {
        // 64 KiB holds any UDP payload over IPv4.
        char buffer[65536];
        for (;;) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n =
                ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &length);
            // The sockets are non-blocking, so the read fails once the socket is drained, and that
            // ends the loop.
            if (n < 0)
                return;
            const Role role = m_roles[fd];
            if (role.kind == Role::Listen) {
                // A client's datagram to a server port goes out through that client's back socket,
                // so the server sees a separate source for each client.
                forward(session(key(from)).back, server(role.serverPort), buffer, n);
            } else if (role.kind == Role::Front) {
                // A client writing to a front socket reaches the server port that socket stands
                // for, from the same back socket as before.
                forward(m_sessions[role.client].back, server(role.serverPort), buffer, n);
            } else {
                // A server answer goes back to the client from the relay socket matching the
                // server's source port: the listening one for a well-known port, otherwise a front
                // socket opened on first use, so a transfer's own port shows up to the client as a
                // new port.
                const quint16 port = ntohs(from.sin_port);
                Session &s = m_sessions[role.client];
                int out = -1;
                if (const auto l = m_listening.find(port); l != m_listening.end()) {
                    out = l->second;
                } else if (const auto f = s.front.find(port); f != s.front.end()) {
                    out = f->second;
                } else {
                    out = openSocket(0);
                    s.front[port] = out;
                    m_roles[out] = Role{Role::Front, role.client, port};
                }
                forward(out, endpoint(role.client), buffer, n);
            }
        }
    }

    void loop()
    {
        while (!m_stop) {
            int waitMs = 10;
            {
                std::lock_guard lock(m_mutex);
                const auto now = Clock::now();
                // Sending happens under the lock because forward pushes onto the same queue; p
                // refers to the top entry and stays valid until the pop.
                while (!m_queue.empty() && m_queue.top().due <= now) {
                    const Pending &p = m_queue.top();
                    ::sendto(p.fd, p.bytes.data(), p.bytes.size(), 0,
                             reinterpret_cast<const sockaddr *>(&p.to), sizeof p.to);
                    m_queue.pop();
                }
                // The poll wait is cut to the next due time, at most 10 ms, so delays stay within
                // a few milliseconds and m_stop is noticed promptly.
                if (!m_queue.empty())
                    waitMs = int(std::clamp<qint64>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(m_queue.top().due - now)
                            .count(),
                        0, 10));
            }
            // The poll set is rebuilt on every pass because receive can add back and front
            // sockets.
            std::vector<pollfd> fds;
            for (const auto &[fd, role] : m_roles)
                fds.push_back(pollfd{fd, POLLIN, 0});
            ::poll(fds.data(), fds.size(), waitMs);
            for (const pollfd &p : fds) {
                if (p.revents & POLLIN)
                    receive(p.fd);
            }
        }
    }

    Impairment m_impairment;
    std::mt19937 m_random;
    in_addr m_relay{};
    in_addr m_server{};
    QString m_error;
    std::map<quint16, int> m_listening;
    std::map<int, Role> m_roles;
    std::map<quint64, Session> m_sessions;
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> m_queue;
    // Increases with every queued entry, so entries with equal due times stay in the order they
    // were queued.
    quint64 m_order = 0;
    mutable std::mutex m_mutex;
    Counts m_counts;
    std::atomic_bool m_stop = false;
    std::thread m_thread;
};

} // namespace tessaro::test
