/*
 * Sends one command datagram to a device and blocks until a matching answer arrives, the tries run
 * out or the shared cancel flag is set. Each send takes a new sequence number and resends the same
 * encoded bytes on every try, so an answer to any try of this command is accepted. An answer
 * counts only if its sequence, command, port and sender all match. An empty CommandOutcome, with
 * answered false, means no answer or a cancel.
 */
#include "CommandClient.h"

#include "core/update/DeviceProtocol.h"

#include <QDeadlineTimer>
#include <QThread>

namespace tessaro {

namespace P = DeviceProtocol;

CommandClient::CommandClient(const QHostAddress &device, int tryMs, int tries,
                             const std::atomic_bool &cancelled)
    : m_device(device), m_tryMs(tryMs), m_tries(tries), m_cancelled(cancelled)
{
    // Port 0 lets the system choose the local port, and answers come back to it.
    m_socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0);
}

CommandOutcome CommandClient::send(quint16 port, quint8 command, const QByteArray &payload)
{
    P::Datagram request;
    request.command = command;
    request.sequence = ++m_sequence;
    request.payload = payload;
    const QByteArray bytes = P::encode(request);
    // The cancel flag is checked before each try, so a cancelled client sends nothing more.
    for (int attempt = 0; attempt < m_tries && !m_cancelled; ++attempt) {
        m_socket.writeDatagram(bytes, m_device, port);
        const QDeadlineTimer deadline(m_tryMs);
        while (!deadline.hasExpired() && !m_cancelled) {
            // Short waits so that a cancel is noticed quickly.
            if (!m_socket.hasPendingDatagrams() &&
                !m_socket.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 50)))) {
                // A closed port is reported at once (ICMP): wait out the try rather than spin.
                if (m_socket.error() != QAbstractSocket::SocketTimeoutError)
                    QThread::msleep(10);
                continue;
            }
            while (m_socket.hasPendingDatagrams()) {
                QHostAddress from;
                quint16 fromPort = 0;
                // The buffer is sized from the pending datagram so that a whole datagram is read
                // at once. A negative n means the read failed, and that datagram is skipped.
                QByteArray answer(qsizetype(m_socket.pendingDatagramSize()), Qt::Uninitialized);
                const qint64 n = m_socket.readDatagram(answer.data(), answer.size(), &from, &fromPort);
                if (n < 0)
                    continue;
                answer.truncate(n);
                const auto d = P::decode(answer);
                // Late answers to earlier tries or commands are dropped by their sequence number.
                if (!d || !d->answer || d->sequence != request.sequence || d->command != command ||
                    fromPort != port || !from.isEqual(m_device, QHostAddress::TolerantConversion))
                    continue;
                return {true, d->status, d->payload};
            }
        }
    }
    return {};
}

} // namespace tessaro
