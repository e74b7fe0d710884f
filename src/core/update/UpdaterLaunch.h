#pragma once

#include "core/update/UpdaterJob.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tessaro {

// The updater program beside the configurator's executable.
QString updaterProgramPath(const QString &exeDir);

struct LaunchOutcome
{
    enum Status { Ended, TimedOut, NotStarted };
    Status status = NotStarted;
    QString error; // why the program could not be started
    qint64 pid = 0;
};

// Starts a program (without arguments for the updater, in the current folder) and waits until it
// ends or `timeoutMs` have passed, looking every 10 ms. The program is started on its own: when the
// wait times out it goes on running. `wait10ms` is how the caller spends each 10 ms step; the default
// keeps windows painted while ignoring user input.
LaunchOutcome Start_Program(const QString &program, const QStringList &arguments = {}, int timeoutMs = 150000,
                            const std::function<void()> &wait10ms = {});

// True while the process with that id is running.
bool processRunning(qint64 pid);

// Spends about 10 ms processing paint and timer events, but no user input.
void waitTenMsPainting();

// Execute on the update dialog: write the job beside the executable, then start the updater from
// there and wait for it. A job that cannot be written is reported and the updater is not started.
struct ExecuteOutcome
{
    WriteResult job;
    LaunchOutcome launch;
    // What the user is told, or an empty text when the updater ran (or still runs).
    QString message() const;
};
ExecuteOutcome Execute_Update(const QString &exeDir, const UpdaterJobInput &input, int timeoutMs = 150000,
                              const std::function<void()> &wait10ms = {});

} // namespace tessaro
