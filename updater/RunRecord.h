#pragma once

#include "core/common/Result.h"
#include "core/update/JobReader.h"

#include <QString>
#include <QStringList>

namespace tessaro {

class TextTable;

// One run of the updater as its log keeps it: the lines shown during the run, then the exit code.
// finish() appends the record to LOG/Ethernet_Update.log beside the job file; a log that cannot be
// written never changes the run's outcome.
class RunRecord
{
public:
    RunRecord(const QString &jobPath, const JobRead &load);

    void add(const QString &line) { m_lines << line; }
    QString logPath() const { return m_logPath; }
    // Appends the record; fails with why the log could not be kept.
    WriteResult finish(int exitCode, const QString &result);

private:
    QString m_logPath;
    QString m_title;
    QString m_device;
    QStringList m_lines;
};

// The updater window's texts: the configurator's language, as Tessaro.xml beside the job names it,
// from the LANGUAGE folder there; the built-in English otherwise.
TextTable updaterTexts(const QString &jobPath);

} // namespace tessaro
