/*
 * Saves files all or nothing through QSaveFile. saveFileWhole opens the temporary file, lets the
 * writer fill it, and commits only when the writer succeeded. Every failure comes back as "Cannot
 * write <path>: <reason>". writeAll loops because a device may accept fewer bytes than it is
 * offered.
 */
#include "core/common/SaveFile.h"

#include <QDir>
#include <QSaveFile>

namespace tessaro {

WriteResult writeAll(QIODevice &device, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        // A write of zero counts as a failure, so the loop cannot spin forever; an empty device
        // message is replaced with "write failed".
        if (n <= 0)
            return {device.errorString().isEmpty() ? QStringLiteral("write failed") : device.errorString()};
        done += n;
    }
    return {};
}

WriteResult saveFileWhole(const QString &path, const QByteArray &bytes)
{
    return saveFileWhole(path, bytes, writeAll);
}

WriteResult saveFileWhole(const QString &path, const QByteArray &bytes, const FileWriter &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString())};
    if (WriteResult r = write(file, bytes); !r.ok()) {
        // The temporary file is dropped, and the file at `path` keeps its previous contents.
        file.cancelWriting();
        return {QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), r.error)};
    }
    if (!file.commit())
        return {
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString())};
    return {};
}

} // namespace tessaro
