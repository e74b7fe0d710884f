/*
 * Runs a job on the calling thread with no window. It prints the job and log paths, then the job's
 * title, and relays JobRunner's log lines and operation states both to the output and to a
 * RunRecord. Every exit goes through finish, which prints the result or the failure with its code
 * and appends the record. A log that cannot be written is printed but leaves the exit code
 * unchanged.
 */
#include "ConsoleRun.h"

#include "RunRecord.h"

#include <QDir>

namespace tessaro {

int runWithoutWindow(const QString &jobPath, const JobRead &load, QTextStream &out, RunTiming timing)
{
    RunRecord record(jobPath, load);
    out << "Job: " << QDir::toNativeSeparators(jobPath) << Qt::endl;
    out << "Log: " << QDir::toNativeSeparators(record.logPath()) << Qt::endl;
    // The run's outcome is shown and kept; a log that cannot be kept is said, and changes nothing.
    const auto finish = [&](int code, const QString &message) {
        if (code == ExitSuccess)
            out << "Result: " << message << Qt::endl;
        else
            out << "FAILED (exit code " << code << "): " << message << Qt::endl;
        if (const WriteResult kept = record.finish(code, message); !kept.ok())
            out << "The log could not be kept: " << kept.error << Qt::endl;
        return code;
    };
    // A job that did not load never reaches a runner: the exit code is 2, with the loader's error.
    if (!load.ok())
        return finish(ExitJobFile, load.error);
    out << load.value.title << Qt::endl;
    JobRunner runner(load.value, timing);
    int shown = -1;
    QObject::connect(&runner, &JobRunner::logLine, [&out, &record](const QString &line) {
        out << line << Qt::endl;
        record.add(line);
    });
    QObject::connect(&runner, &JobRunner::operationState, [&out, &record](int index, const QString &state) {
        out << "Operation " << index + 1 << ": " << state << Qt::endl;
        record.add(QStringLiteral("Operation %1: %2").arg(index + 1).arg(state));
    });
    // Prints at most one line per ten-percent band, plus 100 once. With 23 shown, 27 is skipped
    // and 31 is printed; a zero total counts as 100.
    QObject::connect(&runner, &JobRunner::progress, [&out, &shown](qint64 done, qint64 total) {
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent / 10 == shown / 10 && percent != 100)
            return;
        if (percent == shown)
            return;
        shown = percent;
        out << "Progress: " << percent << "% (" << done << " of " << total << " bytes)" << Qt::endl;
    });
    const JobRunner::Result r = runner.run();
    return finish(r.exitCode, r.message);
}

} // namespace tessaro
