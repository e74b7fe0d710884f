#pragma once

#include "core/update/DevicePing.h"
#include "core/update/UpdaterJob.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace tessaro {

class TextTable;

// The updater program beside the configurator's executable.
QString updaterProgramPath(const QString &exeDir);

struct LaunchOutcome
{
    enum Status { Ended, TimedOut, NotStarted };
    Status status = NotStarted;
    bool missing = false; // not started because there is no such program
    QString program;      // the program asked for, in the platform's form
    QString error;        // why the program could not be started
    qint64 pid = 0;
};

// How long the configurator waits for the updater before it gives up waiting (the updater goes on).
constexpr int UpdaterWaitMs = 150000;

// The clock of the updater wait: real time, and each 10 ms step keeps the windows painted while
// ignoring user input.
class PaintingClock : public PingClock
{
public:
    PaintingClock();
    qint64 nowMs() override;
    void wait10ms() override;

private:
    QElapsedTimer m_timer;
};

// Starts a program (without arguments for the updater, in the current folder) and waits until it
// ends or `timeoutMs` have passed on `clock`, looking every 10 ms step. The program is started on its
// own: when the wait times out it goes on running.
LaunchOutcome Start_Program(const QString &program, const QStringList &arguments, int timeoutMs,
                            PingClock &clock);
// The same on a PaintingClock.
LaunchOutcome Start_Program(const QString &program, const QStringList &arguments = {},
                            int timeoutMs = UpdaterWaitMs);

// True while the process with that id is running.
bool processRunning(qint64 pid);

// Execute on the update dialog: write the job beside the executable, then start the updater from
// there and wait for it. A job that cannot be written is reported and the updater is not started.
struct ExecuteOutcome
{
    WriteResult job;
    LaunchOutcome launch;
    // Whether the update could be started: fails with what the user is told when the job could not
    // be written or the updater not started; ok when the updater ran (or still runs).
    Result<> result(const TextTable &texts) const;
};
ExecuteOutcome Execute_Update(const QString &exeDir, const UpdaterJobInput &input, PingClock &clock,
                              int timeoutMs = UpdaterWaitMs);
ExecuteOutcome Execute_Update(const QString &exeDir, const UpdaterJobInput &input);

// When the executable's folder cannot be written the workspace lies elsewhere: the job is written
// in `jobDir` and the updater started with --job naming it. With `jobDir` the executable's folder,
// the updater is started without arguments and reads the job beside itself.
QStringList updaterArguments(const QString &exeDir, const QString &jobDir);
ExecuteOutcome Execute_Update(const QString &exeDir, const QString &jobDir, const UpdaterJobInput &input,
                              PingClock &clock, int timeoutMs = UpdaterWaitMs);

} // namespace tessaro
