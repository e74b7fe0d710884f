#pragma once

#include "core/update/TftpWindow.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <functional>

namespace tessaro {

// The outcome of one TFTP transfer. `error` says in words what went wrong: which block, how many
// tries, what the server last answered.
struct TftpOutcome
{
    enum Kind { Ok, NoAnswer, Refused, Failed, Cancelled };
    Kind kind = Ok;
    QString error;
    bool ok() const { return kind == Ok; }
};

struct TftpClientSettings
{
    bool options = true; // ask for blksize, tsize and windowsize; false: plain RFC 1350
    int blockSize = 1468;
    int windowSize = 16;
};

// The updater's TFTP client: octet mode, option negotiation (blksize, tsize, windowsize) falling back
// to what the server accepts, windows of blocks, and retries on its own adaptive time-out only (see
// RetryTimer). Blocking: the updater runs it on its worker thread.
class TftpClient
{
public:
    // Called with the bytes moved so far; returning false cancels the transfer.
    using Progress = std::function<bool(qint64)>;

    // `timer` carries the measured round trip from one packet to the next, also across transfers.
    TftpClient(QHostAddress server, quint16 port, RetryTimer &timer, TftpClientSettings settings = {});

    TftpOutcome put(const QString &name, const QByteArray &data, const Progress &progress = {});
    // Reads exactly `length` bytes; more or fewer is a failure.
    TftpOutcome get(const QString &name, qint64 length, QByteArray *out, const Progress &progress = {});

private:
    TftpOutcome transfer(bool write, const QString &name, const QByteArray &data, qint64 length,
                         QByteArray *out, const Progress &progress, bool options);

    QHostAddress m_server;
    quint16 m_port;
    RetryTimer &m_timer;
    TftpClientSettings m_settings;
};

} // namespace tessaro
