#pragma once

#include "Silence.h"
#include "core/common/Result.h"
#include "core/update/Tftp.h"
#include "core/update/TftpWindow.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>
#include <functional>
#include <optional>

namespace tessaro {

// What a transfer needs from the device: storage on the last block of a write, and how slowly it
// should answer.
struct TransferHooks
{
    // Called with the whole file of a write request; a failure refuses it with its error.
    std::function<WriteResult(const QByteArray &)> store;
    int delayMs = 0;
    Silence *silence = nullptr; // the device's own: a hung device neither takes in nor sends
};

// One TFTP transfer on its own port, the transfer identifier: sends a file (read request) or receives
// one (write request) in windows of blocks, retransmits on its own adaptive time-out (RetryTimer) at
// most 8 times without progress, and then ends itself and frees what it held.
class TftpTransfer : public QObject
{
    Q_OBJECT
public:
    // A requested timeout above this is left out of the OACK.
    static constexpr int MaxTimeoutS = 10;

    // Options accepted from the request, already checked; empty when the client sent none.
    struct Options
    {
        bool hasBlockSize = false;
        int blockSize = Tftp::DefaultBlockSize;
        bool hasTimeout = false;
        int timeoutS = 1;
        bool hasTsize = false;
        qint64 tsize = 0;
        bool hasWindowSize = false;
        int windowSize = 1;
        bool any() const { return hasBlockSize || hasTimeout || hasTsize || hasWindowSize; }
        // Reads a request's options; values out of range are left out (declined).
        static Options from(const Tftp::Options &requested);
    };

    // A read request: `data` is sent.
    static TftpTransfer *startRead(const QHostAddress &local, const QHostAddress &peer, quint16 peerPort,
                                   const Options &options, const QByteArray &data, TransferHooks hooks,
                                   QObject *parent);
    // A write request of at most `maxSize` bytes.
    static TftpTransfer *startWrite(const QHostAddress &local, const QHostAddress &peer, quint16 peerPort,
                                    const Options &options, qint64 maxSize, TransferHooks hooks,
                                    QObject *parent);

    // The request that started the transfer, to know it again should the client repeat it.
    void setRequest(const QByteArray &request) { m_request = request; }
    bool startedBy(const QHostAddress &peer, quint16 port, const QByteArray &request) const
    {
        return port == m_peerPort && request == m_request &&
               peer.isEqual(m_peer, QHostAddress::TolerantConversion);
    }
    QHostAddress peer() const { return m_peer; }
    quint16 peerPort() const { return m_peerPort; }
    // Whether the transfer still holds data and counts against the device's limit (a finished write
    // stays a while to repeat its last acknowledgement, holding nothing).
    bool active() const { return !m_done; }

signals:
    void finished(bool ok, const QString &what);

private:
    TftpTransfer(const QHostAddress &peer, quint16 peerPort, const Options &options, TransferHooks hooks,
                 QObject *parent);
    bool bind(const QHostAddress &local);
    void onReadyRead();
    void onPacket(const Tftp::Packet &p);
    // Whether the packet moved the transfer on (the device's Silence counts those).
    bool onAck(quint16 block);
    bool onData(quint16 block, const QByteArray &payload);
    void send(const QList<QByteArray> &packets);
    bool silent() const { return m_hooks.silence && m_hooks.silence->silent(); }
    void armTimer();
    void onTimeout();
    void finish(bool ok, const QString &what);
    QByteArray oack() const;
    qint64 nowUs() const { return m_clock.nsecsElapsed() / 1000; }

    QUdpSocket m_socket;
    QTimer m_timer;
    QElapsedTimer m_clock;
    RetryTimer m_retry;
    QHostAddress m_peer;
    quint16 m_peerPort;
    Options m_options;
    TransferHooks m_hooks;
    bool m_reading = false;
    QByteArray m_readData; // a read before its options are acknowledged
    std::optional<TftpSendWindow> m_sender;
    std::optional<TftpReceiveWindow> m_receiver;
    QByteArray m_request;
    QByteArray m_opening; // the OACK or ACK 0 that opened the transfer, until the client answers it
    qint64 m_ackAt = -1;  // a write: when the last acknowledgement went out, if it went out once
    int m_tries = 1;
    bool m_done = false;
};

} // namespace tessaro
