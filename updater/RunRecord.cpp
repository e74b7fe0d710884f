/*
 * Collects a run's lines in memory, starting with the job file's absolute path. On finish() it
 * appends one timestamped record, with title, device, lines, exit code and result, to the log
 * whose path is derived from the job path. updaterTexts picks the window's texts: the built-in
 * defaults, then the language named by Tessaro.xml beside the job.
 */
#include "RunRecord.h"

#include "core/common/Paths.h"
#include "core/shell/AppSettings.h"
#include "core/text/TextTable.h"
#include "core/update/UpdateLog.h"

#include <QDateTime>
#include <QFileInfo>

namespace tessaro {

RunRecord::RunRecord(const QString &jobPath, const JobRead &load) : m_logPath(UpdateLog::path(jobPath))
{
    // A job that failed to load leaves title and device empty, yet its run is still recorded.
    if (load.ok()) {
        m_title = load.value.title;
        m_device = load.value.deviceAddress;
    }
    m_lines << QStringLiteral("Job: %1").arg(QFileInfo(jobPath).absoluteFilePath());
}

WriteResult RunRecord::finish(int exitCode, const QString &result)
{
    return UpdateLog::append(m_logPath, UpdateLog::record(QDateTime::currentDateTime(), m_title, m_device,
                                                          m_lines, exitCode, result));
}

TextTable updaterTexts(const QString &jobPath)
{
    TextTable texts;
    texts.Load_Default_Lang();
    const QString dir = QFileInfo(jobPath).absolutePath();
    const QString settings = joinPath(dir, QStringLiteral("Tessaro.xml"));
    // Without Tessaro.xml, the default texts stay.
    if (QFileInfo(settings).isFile())
        texts.Load_Lang(loadSettingsFile(settings).language, joinPath(dir, QStringLiteral("LANGUAGE")));
    return texts;
}

} // namespace tessaro
