#include "core/update/UpdaterLaunch.h"

#include "core/common/Paths.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <signal.h>
#endif

namespace tessaro {

QString updaterProgramPath(const QString &exeDir)
{
#ifdef Q_OS_WIN
    return joinPath(exeDir, QStringLiteral("Ethernet_Update.exe"));
#else
    return joinPath(exeDir, QStringLiteral("Ethernet_Update"));
#endif
}

bool processRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h)
        return false;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
#else
    // The program was started detached; an ended one that nobody has reaped yet is a zombie.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && close + 2 < line.size()) {
            const char state = line.at(close + 2);
            return state != 'Z' && state != 'X';
        }
    }
    return true;
#endif
}

void waitTenMsPainting()
{
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

LaunchOutcome Start_Program(const QString &program, const QStringList &arguments, int timeoutMs,
                            const std::function<void()> &wait10ms)
{
    LaunchOutcome outcome;
    const QFileInfo info(program);
    if (!info.exists() || !info.isFile()) {
        outcome.error = QStringLiteral("The program %1 was not found.").arg(program);
        return outcome;
    }
    if (!QProcess::startDetached(program, arguments, QString(), &outcome.pid)) {
        outcome.error = QStringLiteral("The program %1 could not be started.").arg(program);
        return outcome;
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const bool ended = !processRunning(outcome.pid);
        if (!ended && clock.elapsed() >= timeoutMs) {
            outcome.status = LaunchOutcome::TimedOut;
            return outcome;
        }
        if (ended) {
            outcome.status = LaunchOutcome::Ended;
            return outcome;
        }
        if (wait10ms)
            wait10ms();
        else
            waitTenMsPainting();
    }
}

QString ExecuteOutcome::message() const
{
    if (!job.ok())
        return job.error;
    if (launch.status == LaunchOutcome::NotStarted)
        return launch.error;
    return {};
}

ExecuteOutcome Execute_Update(const QString &exeDir, const UpdaterJobInput &input, int timeoutMs,
                              const std::function<void()> &wait10ms)
{
    ExecuteOutcome outcome;
    outcome.job = writeUpdaterJob(exeDir, input);
    if (outcome.job.ok())
        outcome.launch = Start_Program(updaterProgramPath(exeDir), {}, timeoutMs, wait10ms);
    return outcome;
}

} // namespace tessaro
