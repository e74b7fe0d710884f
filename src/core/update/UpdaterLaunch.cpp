/*
 * Writes the updater job, starts the updater program detached and waits for it by polling.
 * Execute_Update writes the job first and only then calls Start_Program with the program from the
 * executable folder and the arguments from updaterArguments. Start_Program tests processRunning
 * about every 10 ms through the given clock until the process ends or the timeout passes.
 * ExecuteOutcome::result turns a job error or a launch that never started into a failure, and
 * PaintingClock lets the window repaint while the loop waits.
 */
#include "core/update/UpdaterLaunch.h"

#include "core/common/Paths.h"
#include "core/text/TextNames.h"
#include "core/text/TextTable.h"

#include <QDir>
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
    // The program's name carries ".exe" only on Windows.
    return joinPath(exeDir, QStringLiteral("Ethernet_Update.exe"));
#else
    return joinPath(exeDir, QStringLiteral("Ethernet_Update"));
#endif
}

bool processRunning(qint64 pid)
{
    // Zero or a negative pid is never taken as a running process.
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h)
        return false;
    DWORD code = 0;
    // A process that cannot be opened counts as ended, and so does one whose exit code is anything
    // but STILL_ACTIVE.
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
#else
    // The program was started detached; an ended one that nobody has reaped yet is a zombie.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    // In /proc/<pid>/stat the state letter comes two characters after the last ')', so a name
    // holding ')' cannot mislead it: "1234 (Ethernet_Update) Z ..." gives 'Z'.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && close + 2 < line.size()) {
            const char state = line.at(close + 2);
            return state != 'Z' && state != 'X';
        }
    }
    // Without a readable stat line, the kill test alone decides, and the process counts as
    // running.
    return true;
#endif
}

PaintingClock::PaintingClock()
{
    m_timer.start();
}

qint64 PaintingClock::nowMs()
{
    return m_timer.elapsed();
}

void PaintingClock::wait10ms()
{
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    // Excluding user input keeps clicks and keys from acting during the wait, while timers and
    // painting still run.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

LaunchOutcome Start_Program(const QString &program, const QStringList &arguments, int timeoutMs)
{
    PaintingClock clock;
    return Start_Program(program, arguments, timeoutMs, clock);
}

LaunchOutcome Start_Program(const QString &program, const QStringList &arguments, int timeoutMs,
                            PingClock &clock)
{
    LaunchOutcome outcome;
    outcome.program = QDir::toNativeSeparators(program);
    const QFileInfo info(program);
    if (!info.exists() || !info.isFile()) {
        // `missing` lets result() tell a missing program from one that would not start, and both
        // return before a pid is set.
        outcome.missing = true;
        outcome.error = QStringLiteral("The program %1 was not found.").arg(program);
        return outcome;
    }
    if (!QProcess::startDetached(program, arguments, QString(), &outcome.pid)) {
        outcome.error = QStringLiteral("The program %1 could not be started.").arg(program);
        return outcome;
    }
    const qint64 start = clock.nowMs();
    for (;;) {
        // Ending is tested before the deadline, so a process found ended at the deadline still
        // counts as Ended; with timeoutMs 0 a running process times out at the first test.
        const bool ended = !processRunning(outcome.pid);
        if (!ended && clock.nowMs() - start >= timeoutMs) {
            outcome.status = LaunchOutcome::TimedOut;
            return outcome;
        }
        if (ended) {
            outcome.status = LaunchOutcome::Ended;
            return outcome;
        }
        clock.wait10ms();
    }
}

Result<> ExecuteOutcome::result(const TextTable &texts) const
{
    // A job that was not written wins over any launch state; Ended and TimedOut both count as
    // success.
    if (!job.ok())
        return job;
    if (launch.status == LaunchOutcome::NotStarted)
        return failure(
            texts[launch.missing ? Text::UpdaterMissing : Text::UpdaterNotStarted].arg(launch.program));
    return {};
}

ExecuteOutcome Execute_Update(const QString &exeDir, const UpdaterJobInput &input, PingClock &clock,
                              int timeoutMs)
{
    return Execute_Update(exeDir, exeDir, input, clock, timeoutMs);
}

QStringList updaterArguments(const QString &exeDir, const QString &jobDir)
{
    // When the job sits in the executable folder, no arguments are passed; otherwise "--job" names
    // its full path.
    if (QDir::cleanPath(exeDir) == QDir::cleanPath(jobDir))
        return {};
    return {QStringLiteral("--job"), updaterJobPath(jobDir)};
}

ExecuteOutcome Execute_Update(const QString &exeDir, const QString &jobDir, const UpdaterJobInput &input,
                              PingClock &clock, int timeoutMs)
{
    ExecuteOutcome outcome;
    outcome.job = writeUpdaterJob(jobDir, input);
    // The updater is started only when the job was written, so a failed write leaves `launch` at
    // its default.
    if (outcome.job.ok())
        outcome.launch =
            Start_Program(updaterProgramPath(exeDir), updaterArguments(exeDir, jobDir), timeoutMs, clock);
    return outcome;
}

ExecuteOutcome Execute_Update(const QString &exeDir, const UpdaterJobInput &input)
{
    PaintingClock clock;
    return Execute_Update(exeDir, input, clock);
}

} // namespace tessaro
