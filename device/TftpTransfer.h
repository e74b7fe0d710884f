#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>
#include <functional>

namespace tessaro {

namespace Tftp {
enum Opcode : quint16 { Rrq = 1, Wrq = 2, Data = 3, Ack = 4, Error = 5, Oack = 6 };
enum ErrorCode : quint16 {
    NotDefined = 0,
    FileNotFound = 1,
    AccessViolation = 2,
    DiskFull = 3,
    IllegalOperation = 4,
    UnknownTid = 5,
    OptionRefused = 8
};
QByteArray errorPacket(quint16 code, const QString &message);
quint16 opcode(const QByteArray &packet);
} // namespace Tftp

// What a transfer needs from the device: storage on the last block of a write, and how slowly it
// should answer.
struct TransferHooks
{
    // Called with the whole file of a write request; an empty text accepts it.
    std::function<QString(const QByteArray &)> store;
    int delayMs = 0;
};

// One TFTP transfer (RFC 1350 with the options of RFC 2347, 2348 and 2349) on its own port, the
// transfer identifier: sends a file (read request) or receives one (write request), retransmits on
// time-out and ends itself.
class TftpTransfer : public QObject
{
    Q_OBJECT
public:
    // Options accepted from the request, already checked; empty when the client sent none.
    struct Options
    {
        bool hasBlockSize = false;
        int blockSize = 512;
        bool hasTimeout = false;
        int timeoutS = 1;
        bool hasTsize = false;
        qint64 tsize = 0;
        bool any() const { return hasBlockSize || hasTimeout || hasTsize; }
    };

    // A read request: `data` is sent.
    static TftpTransfer *startRead(const QHostAddress &local, const QHostAddress &peer, quint16 peerPort,
                                   const Options &options, const QByteArray &data, TransferHooks hooks,
                                   QObject *parent);
    // A write request of at most `maxSize` bytes.
    static TftpTransfer *startWrite(const QHostAddress &local, const QHostAddress &peer, quint16 peerPort,
                                    const Options &options, qint64 maxSize, TransferHooks hooks,
                                    QObject *parent);

signals:
    void finished(bool ok, const QString &what);

private:
    TftpTransfer(const QHostAddress &peer, quint16 peerPort, const Options &options, TransferHooks hooks,
                 QObject *parent);
    bool bind(const QHostAddress &local);
    void onReadyRead();
    void onPacket(const QByteArray &p);
    void send(const QByteArray &packet, bool retransmitted = true);
    void retransmit();
    void sendBlock();
    void finish(bool ok, const QString &what);
    QByteArray oack() const;

    QUdpSocket m_socket;
    QTimer m_timer;
    QHostAddress m_peer;
    quint16 m_peerPort;
    Options m_options;
    TransferHooks m_hooks;
    bool m_reading = false;
    QByteArray m_data;
    qint64 m_maxSize = 0;
    quint16 m_block = 0; // last block sent (read) or acknowledged (write)
    qint64 m_offset = 0; // read: start of the block in flight
    bool m_lastSent = false;
    bool m_done = false;
    QByteArray m_lastPacket;
    int m_retries = 0;
};

} // namespace tessaro
