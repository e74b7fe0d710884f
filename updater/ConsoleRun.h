#pragma once

#include "JobRunner.h"

#include <QTextStream>

namespace tessaro {

// --no-window: carries out the job on this thread, writing the log, progress lines and the result
// to `out`; returns the exit code.
int runWithoutWindow(const QString &jobPath, const JobRead &load, QTextStream &out, RunTiming timing = {});

} // namespace tessaro
