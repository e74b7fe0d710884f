#include "TftpTransfer.h"

namespace tessaro {

namespace Tftp {

QByteArray errorPacket(quint16 code, const QString &message)
{
    QByteArray p;
    p.append(char(0)).append(char(Error)).append(char(code >> 8)).append(char(code & 0xFF));
    p.append(message.toUtf8()).append('\0');
    return p;
}

quint16 opcode(const QByteArray &packet)
{
    return packet.size() < 2 ? 0 : quint16((quint8(packet[0]) << 8) | quint8(packet[1]));
}

} // namespace Tftp

namespace {

constexpr int MaxRetries = 5;

QByteArray header(quint16 op, quint16 block)
{
    QByteArray p;
    p.append(char(op >> 8)).append(char(op & 0xFF)).append(char(block >> 8)).append(char(block & 0xFF));
    return p;
}

quint16 blockOf(const QByteArray &p)
{
    return quint16((quint8(p[2]) << 8) | quint8(p[3]));
}

} // namespace

TftpTransfer::TftpTransfer(const QHostAddress &peer, quint16 peerPort, const Options &options,
                           TransferHooks hooks, QObject *parent)
    : QObject(parent), m_peer(peer), m_peerPort(peerPort), m_options(options), m_hooks(std::move(hooks))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(m_options.timeoutS * 1000);
    connect(&m_timer, &QTimer::timeout, this, &TftpTransfer::retransmit);
    connect(&m_socket, &QUdpSocket::readyRead, this, &TftpTransfer::onReadyRead);
}

bool TftpTransfer::bind(const QHostAddress &local)
{
    return m_socket.bind(local, 0);
}

TftpTransfer *TftpTransfer::startRead(const QHostAddress &local, const QHostAddress &peer, quint16 peerPort,
                                      const Options &options, const QByteArray &data, TransferHooks hooks,
                                      QObject *parent)
{
    auto *t = new TftpTransfer(peer, peerPort, options, std::move(hooks), parent);
    t->m_reading = true;
    t->m_data = data;
    t->m_options.tsize = data.size();
    if (!t->bind(local)) {
        delete t;
        return nullptr;
    }
    if (t->m_options.any())
        t->send(t->oack()); // the client acknowledges with block 0
    else {
        t->m_block = 1;
        t->sendBlock();
    }
    return t;
}

TftpTransfer *TftpTransfer::startWrite(const QHostAddress &local, const QHostAddress &peer, quint16 peerPort,
                                       const Options &options, qint64 maxSize, TransferHooks hooks,
                                       QObject *parent)
{
    auto *t = new TftpTransfer(peer, peerPort, options, std::move(hooks), parent);
    t->m_maxSize = maxSize;
    if (!t->bind(local)) {
        delete t;
        return nullptr;
    }
    t->send(t->m_options.any() ? t->oack() : header(Tftp::Ack, 0));
    return t;
}

QByteArray TftpTransfer::oack() const
{
    QByteArray p;
    p.append(char(0)).append(char(Tftp::Oack));
    const auto option = [&p](const char *name, qint64 value) {
        p.append(name).append('\0').append(QByteArray::number(value)).append('\0');
    };
    if (m_options.hasBlockSize)
        option("blksize", m_options.blockSize);
    if (m_options.hasTimeout)
        option("timeout", m_options.timeoutS);
    if (m_options.hasTsize)
        option("tsize", m_options.tsize);
    return p;
}

void TftpTransfer::send(const QByteArray &packet, bool retransmitted)
{
    if (retransmitted) {
        m_lastPacket = packet;
        m_retries = 0;
    }
    if (m_hooks.delayMs > 0) {
        QTimer::singleShot(m_hooks.delayMs, this, [this, packet, retransmitted] {
            m_socket.writeDatagram(packet, m_peer, m_peerPort);
            if (retransmitted && !m_done)
                m_timer.start();
        });
        return;
    }
    m_socket.writeDatagram(packet, m_peer, m_peerPort);
    if (retransmitted && !m_done)
        m_timer.start();
}

void TftpTransfer::retransmit()
{
    if (m_done)
        return;
    if (++m_retries > MaxRetries) {
        finish(false, QStringLiteral("no answer from the client"));
        return;
    }
    m_socket.writeDatagram(m_lastPacket, m_peer, m_peerPort);
    m_timer.start();
}

void TftpTransfer::sendBlock()
{
    const QByteArray chunk = m_data.mid(m_offset, m_options.blockSize);
    m_lastSent = chunk.size() < m_options.blockSize;
    send(header(Tftp::Data, m_block) + chunk);
}

void TftpTransfer::onReadyRead()
{
    while (m_socket.hasPendingDatagrams()) {
        QHostAddress from;
        quint16 port = 0;
        QByteArray p(qsizetype(m_socket.pendingDatagramSize()), Qt::Uninitialized);
        const qint64 n = m_socket.readDatagram(p.data(), p.size(), &from, &port);
        if (n < 0)
            continue;
        p.truncate(n);
        if (port != m_peerPort || !from.isEqual(m_peer, QHostAddress::TolerantConversion)) {
            m_socket.writeDatagram(Tftp::errorPacket(Tftp::UnknownTid, QStringLiteral("unknown transfer ID")),
                                   from, port);
            continue;
        }
        onPacket(p);
    }
}

void TftpTransfer::onPacket(const QByteArray &p)
{
    const quint16 op = Tftp::opcode(p);
    if (op == Tftp::Error) {
        finish(false,
               QStringLiteral("the client gave up: %1").arg(QString::fromUtf8(p.mid(4)).remove(u'\0')));
        return;
    }
    if (p.size() < 4)
        return;
    const quint16 block = blockOf(p);
    if (m_reading) {
        if (op != Tftp::Ack || block != m_block || m_done)
            return; // a duplicate acknowledgement is never answered (it would double every block)
        if (m_block > 0) {
            if (m_lastSent) {
                finish(true, QStringLiteral("sent %1 bytes").arg(m_data.size()));
                return;
            }
            m_offset += m_options.blockSize;
        }
        ++m_block;
        sendBlock();
        return;
    }
    if (op != Tftp::Data)
        return;
    if (block == m_block) { // our acknowledgement was lost: repeat it
        m_socket.writeDatagram(header(Tftp::Ack, block), m_peer, m_peerPort);
        return;
    }
    if (m_done || block != quint16(m_block + 1))
        return;
    const QByteArray payload = p.mid(4);
    if (payload.size() > m_options.blockSize)
        return;
    m_data.append(payload);
    if (m_data.size() > m_maxSize) {
        m_socket.writeDatagram(
            Tftp::errorPacket(Tftp::DiskFull, QStringLiteral("the data runs past the end of the bank")),
            m_peer, m_peerPort);
        finish(false, QStringLiteral("refused: past the end of the bank"));
        return;
    }
    m_block = block;
    if (payload.size() < m_options.blockSize) {
        const QString error = m_hooks.store ? m_hooks.store(m_data) : QString();
        if (!error.isEmpty()) {
            m_socket.writeDatagram(Tftp::errorPacket(Tftp::DiskFull, error), m_peer, m_peerPort);
            finish(false, error);
            return;
        }
        m_done = true; // acknowledged below; stay a while to repeat the last acknowledgement
        send(header(Tftp::Ack, block), false);
        m_timer.stop();
        emit finished(true, QStringLiteral("received %1 bytes").arg(m_data.size()));
        QTimer::singleShot(2 * m_options.timeoutS * 1000 + m_hooks.delayMs, this, &QObject::deleteLater);
        return;
    }
    send(header(Tftp::Ack, block));
}

void TftpTransfer::finish(bool ok, const QString &what)
{
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    emit finished(ok, what);
    deleteLater();
}

} // namespace tessaro
