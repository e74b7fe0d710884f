#pragma once

#include "core/common/Result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tessaro {

// The updater's record of every run: LOG/Ethernet_Update.log in the job file's folder. A log that
// grows past the limit moves to Ethernet_Update.log.1 (replacing the one before) and a new one begins.
namespace UpdateLog {

inline constexpr qint64 Limit = 1024 * 1024;

QString path(const QString &jobPath);

// One run's record: when, the job's title and device, every line of the run, then its exit code.
QStringList record(const QDateTime &when, const QString &title, const QString &device,
                   const QStringList &lines, int exitCode, const QString &result);

// Appends the lines to the log, written whole or not at all. The error says why the log could not be
// kept; the run itself never depends on it.
WriteResult append(const QString &logPath, const QStringList &lines, qint64 limit = Limit);

} // namespace UpdateLog

} // namespace tessaro
