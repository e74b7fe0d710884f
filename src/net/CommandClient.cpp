#include "net/CommandClient.h"

#include "core/update/DeviceProtocol.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

namespace tessaro {

namespace P = DeviceProtocol;

CommandClient::CommandClient(const QHostAddress &device, RetryTimer &timer, const std::atomic_bool &cancelled,
                             int tries)
    : m_device(device), m_timer(timer), m_cancelled(cancelled), m_tries(tries)
{
    m_socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0);
}

CommandOutcome CommandClient::send(quint16 port, quint8 command, const QByteArray &payload)
{
    P::Datagram request;
    request.command = command;
    request.sequence = ++m_sequence;
    request.payload = payload;
    const QByteArray bytes = P::encode(request);
    QElapsedTimer clock;
    m_timer.progressed(); // an earlier command's silence says nothing about this one
    for (int attempt = 1; attempt <= m_tries && !m_cancelled; ++attempt) {
        if (attempt > 1)
            m_timer.backOff();
        m_socket.writeDatagram(bytes, m_device, port);
        clock.start();
        const QDeadlineTimer deadline(m_timer.timeoutMs());
        while (!deadline.hasExpired() && !m_cancelled) {
            // Short waits so that a cancel is noticed quickly.
            if (!m_socket.hasPendingDatagrams() &&
                !m_socket.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 50)))) {
                // A closed port is reported at once (ICMP): wait out the try rather than spin.
                if (m_socket.error() != QAbstractSocket::SocketTimeoutError)
                    QThread::msleep(5);
                continue;
            }
            while (m_socket.hasPendingDatagrams()) {
                QHostAddress from;
                quint16 fromPort = 0;
                QByteArray answer(qsizetype(qMax<qint64>(m_socket.pendingDatagramSize(), 0)),
                                  Qt::Uninitialized);
                const qint64 n = m_socket.readDatagram(answer.data(), answer.size(), &from, &fromPort);
                if (n < 0)
                    continue;
                answer.truncate(n);
                const auto d = P::decode(answer);
                // Late answers to earlier tries or commands are dropped by their sequence number.
                if (!d || !d->answer || d->sequence != request.sequence || d->command != command ||
                    fromPort != port || !from.isEqual(m_device, QHostAddress::TolerantConversion))
                    continue;
                // Only an answer to a command sent once tells the round trip.
                if (attempt == 1)
                    m_timer.sample(clock.nsecsElapsed() / 1000);
                else
                    m_timer.progressed();
                return {true, d->status, d->payload, attempt};
            }
        }
    }
    return {false, 0, {}, m_tries};
}

} // namespace tessaro
