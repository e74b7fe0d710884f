#pragma once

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

} // namespace tessaro
