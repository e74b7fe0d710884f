#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace tessaro {

// The outcome of one TFTP transfer; `error` says what went wrong in words.
struct TftpOutcome
{
    enum Kind { Ok, NoAnswer, Refused, Failed, Cancelled };
    Kind kind = Ok;
    QString error;
    bool ok() const { return kind == Ok; }
};

// A TFTP client (libcurl) for one device port: octet mode with the blksize and tsize options.
class TftpClient
{
public:
    // Called with the bytes moved so far; returning false cancels the transfer.
    using Progress = std::function<bool(qint64)>;

    TftpClient(QString host, quint16 port, int blockSize = 1468, int timeoutMs = 20000);

    TftpOutcome put(const QString &name, const QByteArray &data, const Progress &progress) const;
    // Reads exactly `length` bytes; more or fewer is a failure.
    TftpOutcome get(const QString &name, qint64 length, QByteArray *out, const Progress &progress) const;

    // libcurl's process-wide set-up; call once at start, before any thread runs a transfer.
    static bool initialise();

private:
    TftpOutcome transfer(const QString &name, const QByteArray *upload, QByteArray *download, qint64 limit,
                         const Progress &progress) const;

    QString m_host;
    quint16 m_port;
    int m_blockSize;
    int m_timeoutMs;
};

} // namespace tessaro
