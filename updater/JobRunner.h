#pragma once

#include "ExitCodes.h"
#include "core/update/JobReader.h"
#include "net/TftpClient.h"

#include <QObject>
#include <atomic>

namespace tessaro {

class CommandClient;

// The transfers' block and window sizes, and whether options are asked for at all. Waits and tries
// are not set here: every command and transfer follows RetryTimer.
struct RunTiming
{
    TftpClientSettings transfers;
};

// Carries out an updater job against the device: every file is read first, then each operation in
// turn, stopping at the first failure. run() blocks; the signals may be delivered to another thread.
class JobRunner : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        int exitCode = ExitSuccess;
        QString message;
    };

    explicit JobRunner(UpdateJob job, RunTiming timing = {});

    Result run();
    void cancel() { m_cancelled = true; }

    // A short line per operation for the window's rows: "bank 2 at 0x68000".
    static QString destination(const JobOperation &op);

signals:
    void logLine(const QString &line);
    void operationState(int index, const QString &state);
    void progress(qint64 done, qint64 total);

private:
    Result runOperation(int index, const QByteArray &data);
    Result command(CommandClient &client, quint16 port, quint8 command, const QByteArray &payload,
                   const QString &what);

    UpdateJob m_job;
    RunTiming m_timing;
    RetryTimer m_retry; // the round trip to the device, measured by every command and transfer
    std::atomic_bool m_cancelled = false;
    qint64 m_done = 0;
    qint64 m_total = 0;
};

} // namespace tessaro
