#include "ConsoleRun.h"

#include <QDir>

namespace tessaro {

int runWithoutWindow(const QString &jobPath, const JobRead &load, QTextStream &out, RunTiming timing)
{
    out << "Job: " << QDir::toNativeSeparators(jobPath) << Qt::endl;
    if (!load.ok()) {
        out << "FAILED (exit code " << int(ExitJobFile) << "): " << load.error << Qt::endl;
        return ExitJobFile;
    }
    out << load.job.title << Qt::endl;
    JobRunner runner(load.job, timing);
    int shown = -1;
    QObject::connect(&runner, &JobRunner::logLine, [&out](const QString &line) { out << line << Qt::endl; });
    QObject::connect(&runner, &JobRunner::operationState, [&out](int index, const QString &state) {
        out << "Operation " << index + 1 << ": " << state << Qt::endl;
    });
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
    if (r.exitCode == ExitSuccess)
        out << "Result: " << r.message << Qt::endl;
    else
        out << "FAILED (exit code " << r.exitCode << "): " << r.message << Qt::endl;
    return r.exitCode;
}

} // namespace tessaro
