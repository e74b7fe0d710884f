#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QtGlobal>
#include <utility>

namespace tessaro {

// How long to wait for an answer before sending again, for the updater's commands and transfers and
// for the device's own retransmissions: 250 ms before the first round trip is known, then 4 times the
// smoothed round trip (never under 20 ms), doubled after each time-out up to 2 s. A packet is sent at
// most 8 times without progress.
class RetryTimer
{
public:
    static constexpr int StartMs = 250;
    static constexpr int FloorMs = 20;
    static constexpr int MaxMs = 2000;
    static constexpr int Tries = 8;

    explicit RetryTimer(int startMs = StartMs) : m_startMs(startMs) {}

    int timeoutMs() const;
    // A round trip of a packet that was sent once (one sent again says nothing: its answer may be
    // to either copy).
    void sample(qint64 roundTripUs);
    // An answer that moved things on: the back-off ends.
    void progressed() { m_backOff = 0; }
    // A time-out: the next wait is twice as long, up to the limit.
    void backOff();
    // The smoothed round trip in microseconds, or -1 before the first.
    qint64 smoothedUs() const { return m_srttUs; }

private:
    int baseMs() const;

    int m_startMs;
    qint64 m_srttUs = -1;
    int m_backOff = 0;
};

// The sending side of a TFTP transfer (a write for the updater, a read for the device): blocks of
// `blockSize`, a window of `windowSize` blocks in flight (1: RFC 1350's lock-step). A block is sent
// when the window first reaches it, and again only on the sender's own time-out, with the whole
// window from the first unacknowledged block; an acknowledgement that arrives twice sends nothing.
class TftpSendWindow
{
public:
    enum class Ack { Ignored, Moved, Finished };

    TftpSendWindow(QByteArray data, int blockSize, int windowSize);

    // Blocks in the transfer, the last one shorter than a block (possibly empty).
    quint32 blockCount() const { return m_count; }
    // The first block not yet acknowledged (1-based; blockCount() + 1 when all are).
    quint32 firstUnacknowledged() const { return m_base; }
    qint64 acknowledgedBytes() const;
    bool finished() const { return m_base > m_count; }

    // DATA packets of the blocks the window reaches that were never sent.
    QList<QByteArray> fresh(qint64 nowUs);
    // DATA packets of the whole window from the first unacknowledged block (after a time-out).
    QList<QByteArray> window();
    // An acknowledgement: moves the window when it names a block sent and not yet acknowledged, and
    // gives the round trip to `timer` when that block was sent once.
    Ack acknowledge(quint16 block, qint64 nowUs, RetryTimer &timer);

private:
    QByteArray packet(quint32 index) const;

    QByteArray m_data;
    int m_blockSize;
    int m_windowSize;
    quint32 m_count;
    quint32 m_base = 1;                // first unacknowledged
    quint32 m_next = 1;                // first never sent
    QHash<quint32, qint64> m_sentOnce; // block -> when it was sent, for blocks sent exactly once
};

// The receiving side: takes blocks in order, acknowledges every `windowSize` blocks, the last block,
// the last good block once when a gap shows (a lost or late block), and the last good block again when
// it arrives twice (its acknowledgement was lost). Blocks out of order are dropped.
class TftpReceiveWindow
{
public:
    struct Step
    {
        bool acknowledge = false; // send ACK of `block`
        quint16 block = 0;
        bool moved = false;    // new data was taken
        bool finished = false; // the last block arrived
        bool tooLarge = false; // the data runs past `maxSize`
    };

    TftpReceiveWindow(int blockSize, int windowSize, qint64 maxSize);

    Step onData(quint16 block, const QByteArray &payload);
    // The block to acknowledge again after a time-out (0 before the first).
    quint16 lastGood() const { return quint16(m_received & 0xFFFF); }
    quint32 blocksReceived() const { return m_received; }
    const QByteArray &data() const { return m_data; }
    QByteArray takeData() { return std::exchange(m_data, {}); }
    bool finished() const { return m_finished; }

private:
    int m_blockSize;
    int m_windowSize;
    qint64 m_maxSize;
    QByteArray m_data;
    quint32 m_received = 0;
    int m_sinceAck = 0;
    bool m_gapAcknowledged = false;
    bool m_finished = false;
};

} // namespace tessaro
