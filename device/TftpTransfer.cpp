/*
 * Runs one TFTP transfer on its own socket, bound to a port the system picks; that port is the
 * transfer identifier. startRead and startWrite send the opening packet (OACK, ACK 0, or the first
 * window of data) and arm a single-shot timer. Datagrams from the peer go to onAck when reading
 * and to onData when writing; other senders get an UnknownTid error. On time-out, the oldest
 * unanswered thing is sent again until RetryTimer::Tries is reached. finish emits finished and
 * deletes the object later. The shared Silence counts only packets that moved the transfer on.
 */
#include "TftpTransfer.h"

namespace tessaro {

TftpTransfer::Options TftpTransfer::Options::from(const Tftp::Options &requested)
{
    Options o;
    // When a key appears twice, the later value overwrites the earlier one. Values that
    // Tftp::option cannot give are skipped.
    for (const auto &[key, ignored] : requested) {
        const QByteArray k = key.toLower();
        const auto value = Tftp::option(requested, k.constData());
        if (!value)
            continue;
        // A block size below Tftp::MinBlockSize is declined. A larger one is lowered to
        // Tftp::MaxBlockSize, and the OACK then names the lowered value.
        if (k == "blksize" && *value >= Tftp::MinBlockSize) {
            o.hasBlockSize = true;
            o.blockSize = int(qMin<qint64>(*value, Tftp::MaxBlockSize));
        } else if (k == "timeout" && *value >= 1 && *value <= MaxTimeoutS) {
            // A longer one is declined by leaving it out of the OACK: an abandoned transfer must not
            // hold the device for minutes.
            o.hasTimeout = true;
            o.timeoutS = int(*value);
        } else if (k == "tsize") {
            o.hasTsize = true;
            o.tsize = *value;
        } else if (k == "windowsize" && *value >= 1) {
            o.hasWindowSize = true;
            o.windowSize = int(qMin<qint64>(*value, Tftp::MaxWindowSize));
        }
    }
    return o;
}

TftpTransfer::TftpTransfer(const QHostAddress &peer, quint16 peerPort, const Options &options,
                           TransferHooks hooks, QObject *parent)
    : QObject(parent), m_retry(options.hasTimeout ? options.timeoutS * 1000 : RetryTimer::StartMs),
      m_peer(peer), m_peerPort(peerPort), m_options(options), m_hooks(std::move(hooks))
{
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TftpTransfer::onTimeout);
    connect(&m_socket, &QUdpSocket::readyRead, this, &TftpTransfer::onReadyRead);
}

bool TftpTransfer::bind(const QHostAddress &local)
{
    // Port 0 lets the system choose the local port.
    return m_socket.bind(local, 0);
}

TftpTransfer *TftpTransfer::startRead(const QHostAddress &local, const QHostAddress &peer, quint16 peerPort,
                                      const Options &options, const QByteArray &data, TransferHooks hooks,
                                      QObject *parent)
{
    auto *t = new TftpTransfer(peer, peerPort, options, std::move(hooks), parent);
    t->m_reading = true;
    t->m_options.tsize = data.size();
    if (!t->bind(local)) {
        delete t;
        return nullptr;
    }
    if (t->m_options.any()) {
        t->m_readData = data; // sent once the client acknowledges the options with block 0
        t->m_opening = t->oack();
        t->send({t->m_opening});
        // The time the opening went out, used to time the first answer.
        t->m_ackAt = t->nowUs();
    } else {
        // Without options, block 1 goes out at once with the default block size and a window of 1.
        t->m_sender.emplace(data, Tftp::DefaultBlockSize, 1);
        t->send(t->m_sender->fresh(t->nowUs()));
    }
    t->armTimer();
    return t;
}

TftpTransfer *TftpTransfer::startWrite(const QHostAddress &local, const QHostAddress &peer, quint16 peerPort,
                                       const Options &options, qint64 maxSize, TransferHooks hooks,
                                       QObject *parent)
{
    auto *t = new TftpTransfer(peer, peerPort, options, std::move(hooks), parent);
    if (!t->bind(local)) {
        delete t;
        return nullptr;
    }
    // With no options, the receiver uses the defaults from Options.
    t->m_receiver.emplace(t->m_options.blockSize, t->m_options.windowSize, maxSize);
    t->m_opening = t->m_options.any() ? t->oack() : Tftp::ack(0);
    t->send({t->m_opening});
    t->m_ackAt = t->nowUs();
    t->armTimer();
    return t;
}

QByteArray TftpTransfer::oack() const
{
    Tftp::Options given;
    if (m_options.hasBlockSize)
        given.append({"blksize", QByteArray::number(m_options.blockSize)});
    if (m_options.hasTimeout)
        given.append({"timeout", QByteArray::number(m_options.timeoutS)});
    if (m_options.hasTsize)
        given.append({"tsize", QByteArray::number(m_options.tsize)});
    if (m_options.hasWindowSize)
        given.append({"windowsize", QByteArray::number(m_options.windowSize)});
    return Tftp::oack(given);
}

void TftpTransfer::send(const QList<QByteArray> &packets)
{
    if (silent())
        return;
    // Packets are copied into the lambda. silent() is checked when the send is asked for, not when
    // the packets leave. Because the context is this, a delayed send is dropped if the transfer is
    // deleted first.
    if (m_hooks.delayMs > 0) {
        QTimer::singleShot(m_hooks.delayMs, this, [this, packets] {
            for (const QByteArray &p : packets)
                m_socket.writeDatagram(p, m_peer, m_peerPort);
        });
        return;
    }
    for (const QByteArray &p : packets)
        m_socket.writeDatagram(p, m_peer, m_peerPort);
}

void TftpTransfer::armTimer()
{
    // The delay is added so that a slowed answer does not count as lost.
    m_timer.start(m_retry.timeoutMs() + m_hooks.delayMs);
}

void TftpTransfer::onTimeout()
{
    // Only a completed write still has its timer running while m_done is set, because finish stops
    // the timer.
    if (m_done) { // the last acknowledgement of a write was not asked for again: go
        deleteLater();
        return;
    }
    if (m_tries >= RetryTimer::Tries) {
        finish(false, QStringLiteral("the client stopped answering (%1 tries)").arg(m_tries));
        return;
    }
    ++m_tries;
    m_retry.backOff();
    // An answer that arrives after a retransmission cannot be matched to one send, so it is not
    // timed.
    m_ackAt = -1;
    // The opening is sent again until answered; after that, a read sends its window again, and a
    // write sends its last acknowledgement again.
    if (!m_opening.isEmpty())
        send({m_opening});
    else if (m_sender)
        send(m_sender->window());
    else if (m_receiver)
        send({Tftp::ack(m_receiver->lastGood())});
    armTimer();
}

void TftpTransfer::onReadyRead()
{
    while (m_socket.hasPendingDatagrams()) {
        QHostAddress from;
        quint16 port = 0;
        QByteArray p(qsizetype(qMax<qint64>(m_socket.pendingDatagramSize(), 0)), Qt::Uninitialized);
        const qint64 n = m_socket.readDatagram(p.data(), p.size(), &from, &port);
        // While silent, datagrams are still read so that they leave the socket, and then dropped.
        if (n < 0 || silent())
            continue;
        p.truncate(n);
        // TolerantConversion treats an IPv4 address and its IPv6-mapped form as equal. A stranger
        // gets an error, and the transfer carries on.
        if (port != m_peerPort || !from.isEqual(m_peer, QHostAddress::TolerantConversion)) {
            m_socket.writeDatagram(Tftp::error(Tftp::UnknownTid, QStringLiteral("unknown transfer ID")), from,
                                   port);
            continue;
        }
        if (const auto packet = Tftp::parse(p))
            onPacket(*packet);
    }
}

void TftpTransfer::onPacket(const Tftp::Packet &p)
{
    if (p.opcode == Tftp::Error) {
        if (!m_done)
            finish(false, QStringLiteral("the client gave up: %1").arg(p.errorText));
        return;
    }
    bool movedOn = false;
    // A packet of the wrong kind for the transfer's direction is ignored.
    if (m_reading && p.opcode == Tftp::Ack)
        movedOn = onAck(p.block);
    else if (!m_reading && p.opcode == Tftp::Data)
        movedOn = onData(p.block, p.payload);
    if (movedOn && m_hooks.silence)
        m_hooks.silence->took();
}

bool TftpTransfer::onAck(quint16 block)
{
    if (m_done)
        return false;
    if (!m_sender) { // waiting for the acknowledgement of the options
        if (block != 0)
            return false;
        // Only an OACK that was sent once gives a valid time sample.
        if (m_tries == 1)
            m_retry.sample(nowUs() - m_ackAt);
        m_opening.clear();
        // std::exchange moves the file into the sender and leaves m_readData empty.
        m_sender.emplace(std::exchange(m_readData, {}), m_options.blockSize, m_options.windowSize);
        m_tries = 1;
        send(m_sender->fresh(nowUs()));
        armTimer();
        return true;
    }
    // A repeated acknowledgement sends nothing: only the time-out sends blocks again.
    const auto a = m_sender->acknowledge(block, nowUs(), m_retry);
    if (a == TftpSendWindow::Ack::Ignored)
        return false;
    // For a read, the client's last acknowledgement ends the transfer at once; there is nothing
    // left to repeat.
    if (a == TftpSendWindow::Ack::Finished) {
        finish(true, QStringLiteral("sent %1 bytes").arg(m_sender->acknowledgedBytes()));
        return true;
    }
    m_tries = 1;
    send(m_sender->fresh(nowUs()));
    armTimer();
    return true;
}

bool TftpTransfer::onData(quint16 block, const QByteArray &payload)
{
    if (m_done) { // the client missed the last acknowledgement: repeat it, and stay a while longer
        // Only the final block is acknowledged again, and each repeat restarts the wait.
        if (block == m_receiver->lastGood()) {
            send({Tftp::ack(block)});
            m_timer.start(2 * RetryTimer::MaxMs);
        }
        return false;
    }
    // The first DATA packet answers the OACK or ACK 0, so the opening is no longer retransmitted.
    m_opening.clear();
    const auto step = m_receiver->onData(block, payload);
    if (step.tooLarge) {
        send({Tftp::error(Tftp::DiskFull, QStringLiteral("the data runs past the end of the bank"))});
        finish(false, QStringLiteral("refused: past the end of the bank"));
        return true;
    }
    if (step.moved) {
        if (m_ackAt >= 0)
            m_retry.sample(nowUs() - m_ackAt);
        else
            m_retry.progressed();
        m_ackAt = -1;
        m_tries = 1;
        armTimer();
    }
    if (step.finished) {
        const QByteArray received = m_receiver->takeData();
        // With no store hook, the write counts as stored.
        if (const WriteResult stored = m_hooks.store ? m_hooks.store(received) : WriteResult();
            !stored.ok()) {
            send({Tftp::error(Tftp::DiskFull, stored.error)});
            finish(false, stored.error);
            return true;
        }
        // The final acknowledgement is sent only after storing, so the client sees success only
        // when the data was stored.
        send({Tftp::ack(step.block)});
        // Done, holding nothing; stay to acknowledge the last block again should the client repeat it.
        m_done = true;
        m_timer.start(2 * RetryTimer::MaxMs);
        emit finished(true, QStringLiteral("received %1 bytes").arg(received.size()));
        return true;
    }
    // The receiver decides when an acknowledgement is due, for example at the end of a window.
    if (step.acknowledge) {
        send({Tftp::ack(step.block)});
        m_ackAt = nowUs();
    }
    return step.moved;
}

void TftpTransfer::finish(bool ok, const QString &what)
{
    // This guard makes sure finished is emitted only once, even after a completed write has set
    // m_done.
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    m_sender.reset();
    m_receiver.reset();
    m_readData.clear();
    emit finished(ok, what);
    deleteLater();
}

} // namespace tessaro
