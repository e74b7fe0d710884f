/*
 * Builds one run's log record and appends it to the updater log kept in a LOG folder beside the
 * job file. path derives where the log lives from the job path, record turns a run into header,
 * body and exit-code lines, and append adds those lines to the file. append reads any existing
 * log, adds the new lines and rewrites the file through saveFileWhole. A log already over the
 * limit is renamed to ".1" first, so the new file starts with this run alone.
 */
#include "core/update/UpdateLog.h"

#include "core/common/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessaro::UpdateLog {

QString path(const QString &jobPath)
{
    // For a job at D:/work/Ethernet_Update.xml this gives D:/work/LOG/Ethernet_Update.log.
    return QFileInfo(jobPath).absoluteDir().filePath(QStringLiteral("LOG/Ethernet_Update.log"));
}

QStringList record(const QDateTime &when, const QString &title, const QString &device,
                   const QStringList &lines, int exitCode, const QString &result)
{
    QStringList out;
    // An empty title or device is shown as a placeholder, so the header line always has its three
    // fields.
    out << QStringLiteral("=== %1  %2  device %3")
               .arg(when.toString(Qt::ISODate), title.isEmpty() ? QStringLiteral("(no title)") : title,
                    device.isEmpty() ? QStringLiteral("(none)") : device);
    for (const QString &line : lines)
        out << line;
    out << QStringLiteral("Exit code %1: %2").arg(exitCode).arg(result);
    return out;
}

WriteResult append(const QString &logPath, const QStringList &lines, qint64 limit)
{
    const QFileInfo info(logPath);
    // The log folder is made beside the job, never a folder above it.
    const QString folder = info.absolutePath();
    // mkdir gets the parent directory and only the last name, so it creates one level; when the
    // job's folder itself is missing, it fails and append returns the error.
    if (!QFileInfo(folder).isDir() &&
        !QDir(QFileInfo(folder).absolutePath()).mkdir(QFileInfo(folder).fileName()))
        return {QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(folder))};
    QByteArray bytes;
    if (info.exists()) {
        // The size is checked before this run's lines are added, so a log can run past the limit
        // by one record before it is moved aside.
        if (info.size() > limit) {
            // The full log moves aside whole; its predecessor goes.
            const QString older = logPath + QStringLiteral(".1");
            // A failed remove is not checked here; if the old ".1" is still there, the rename
            // fails and that error is returned.
            QFile::remove(older);
            if (!QFile::rename(logPath, older))
                return {QStringLiteral("cannot move %1 aside").arg(QDir::toNativeSeparators(logPath))};
        } else {
            QFile f(logPath);
            if (!f.open(QIODevice::ReadOnly))
                return {QStringLiteral("cannot read %1: %2")
                            .arg(QDir::toNativeSeparators(logPath), f.errorString())};
            bytes = f.readAll();
        }
    }
    // Lines are joined with newlines and given a trailing one, so the next record starts on a
    // fresh line.
    bytes += (lines.join(u'\n') + u'\n').toUtf8();
    return saveFileWhole(logPath, bytes);
}

} // namespace tessaro::UpdateLog
