#include "core/update/TftpWindow.h"

#include "core/update/Tftp.h"

#include <utility>

namespace tessaro {

int RetryTimer::baseMs() const
{
    if (m_srttUs < 0)
        return m_startMs;
    return qMax<int>(FloorMs, int((4 * m_srttUs + 999) / 1000));
}

int RetryTimer::timeoutMs() const
{
    const int base = baseMs();
    const int limit = qMax(MaxMs, base);
    qint64 t = base;
    for (int i = 0; i < m_backOff && t < limit; ++i)
        t *= 2;
    return int(qMin<qint64>(t, limit));
}

void RetryTimer::sample(qint64 roundTripUs)
{
    roundTripUs = qMax<qint64>(roundTripUs, 0);
    m_srttUs = m_srttUs < 0 ? roundTripUs : (7 * m_srttUs + roundTripUs) / 8;
    m_backOff = 0;
}

void RetryTimer::backOff()
{
    if (timeoutMs() < qMax(MaxMs, baseMs()))
        ++m_backOff;
}

TftpSendWindow::TftpSendWindow(QByteArray data, int blockSize, int windowSize)
    : m_data(std::move(data)), m_blockSize(qMax(1, blockSize)), m_windowSize(qMax(1, windowSize)),
      m_count(quint32(m_data.size() / m_blockSize) + 1)
{
}

qint64 TftpSendWindow::acknowledgedBytes() const
{
    return qMin<qint64>(qint64(m_base - 1) * m_blockSize, m_data.size());
}

QByteArray TftpSendWindow::packet(quint32 index) const
{
    return Tftp::data(quint16(index & 0xFFFF), m_data.mid(qint64(index - 1) * m_blockSize, m_blockSize));
}

QList<QByteArray> TftpSendWindow::fresh(qint64 nowUs)
{
    QList<QByteArray> out;
    while (m_next <= m_count && m_next < m_base + quint32(m_windowSize)) {
        out.append(packet(m_next));
        m_sentOnce.insert(m_next, nowUs);
        ++m_next;
    }
    return out;
}

QList<QByteArray> TftpSendWindow::window()
{
    QList<QByteArray> out;
    for (quint32 i = m_base; i < m_next; ++i) {
        out.append(packet(i));
        m_sentOnce.remove(i);
    }
    return out;
}

TftpSendWindow::Ack TftpSendWindow::acknowledge(quint16 block, qint64 nowUs, RetryTimer &timer)
{
    // The block numbers sent and not acknowledged run from m_base to m_next - 1; block numbers wrap
    // at 65536, so the acknowledgement is placed by its distance from the last acknowledged block.
    const quint32 last = m_base - 1;
    const quint32 distance = quint16(block - quint16(last & 0xFFFF));
    if (distance == 0 || distance > m_next - 1 - last)
        return Ack::Ignored; // a repeated or stray acknowledgement: nothing is sent for it
    const quint32 acked = last + distance;
    const auto sent = m_sentOnce.constFind(acked);
    if (sent != m_sentOnce.cend())
        timer.sample(nowUs - sent.value());
    else
        timer.progressed();
    for (quint32 i = m_base; i <= acked; ++i)
        m_sentOnce.remove(i);
    m_base = acked + 1;
    return finished() ? Ack::Finished : Ack::Moved;
}

TftpReceiveWindow::TftpReceiveWindow(int blockSize, int windowSize, qint64 maxSize)
    : m_blockSize(blockSize), m_windowSize(qMax(1, windowSize)), m_maxSize(maxSize)
{
}

TftpReceiveWindow::Step TftpReceiveWindow::onData(quint16 block, const QByteArray &payload)
{
    Step s;
    const quint16 expected = quint16((m_received + 1) & 0xFFFF);
    if (m_finished || payload.size() > m_blockSize)
        return s;
    if (block == expected) {
        if (m_data.size() + payload.size() > m_maxSize) {
            s.tooLarge = true;
            return s;
        }
        m_data.append(payload);
        ++m_received;
        ++m_sinceAck;
        m_gapAcknowledged = false;
        s.moved = true;
        s.finished = m_finished = payload.size() < m_blockSize;
        s.acknowledge = s.finished || m_sinceAck >= m_windowSize;
    } else if (qint16(quint16(block - expected)) > 0) {
        // A block ahead of the one expected: one was lost or is late. Say once where we are.
        s.acknowledge = !m_gapAcknowledged;
        m_gapAcknowledged = true;
    } else {
        // A block already taken: the sender missed our acknowledgement. The window it sends again
        // holds the last good block, so answering that one alone answers each window once.
        s.acknowledge = block == quint16(m_received & 0xFFFF) && m_received > 0;
    }
    if (s.acknowledge) {
        s.block = quint16(m_received & 0xFFFF);
        m_sinceAck = 0;
    }
    return s;
}

} // namespace tessaro
