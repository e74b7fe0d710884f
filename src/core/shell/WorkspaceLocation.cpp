/*
 * Decides where the workspace lives and fills it when it is outside the executable's folder.
 * prepareWorkspace probes the executable's folder with folderWritable, chooses through
 * chooseWorkspace, creates the folder, and passes the shipped language folder found by
 * shippedLanguageDir to installShippedLanguages. That function keeps SHA-256 digests in
 * LANGUAGE/.shipped, which separate copies it made and that are still untouched from files the
 * user edited.
 */
#include "core/shell/WorkspaceLocation.h"

#include "core/common/Paths.h"
#include "core/common/SaveFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tessaro {

namespace {

QByteArray sha256(const QByteArray &bytes)
{
    // Hex text, 64 characters, so that the digest can be written into the line-based manifest.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray readAll(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

} // namespace

bool folderWritable(const QString &dir)
{
    if (!QFileInfo(dir).isDir())
        return false;
    // QTemporaryFile removes the probe when it goes out of scope, so the test leaves no file
    // behind.
    QTemporaryFile probe(joinPath(dir, QStringLiteral(".write-probe-XXXXXX")));
    return probe.open();
}

QString userWorkspaceDir()
{
    return joinPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                    QStringLiteral("TessaroCX9137"));
}

WorkspaceLocation chooseWorkspace(const QString &exeDir, bool exeDirWritable, const QString &userDir)
{
    if (exeDirWritable)
        return {exeDir, true, {}};
    // Only the user folder is converted to native separators; exeDir is returned as given.
    return {QDir::toNativeSeparators(userDir), false, {}};
}

QString shippedLanguageDir(const QString &exeDir)
{
    // The folder beside the executable is tried first; for "/opt/t/bin" the second candidate is
    // "/opt/t/share/tessaro/LANGUAGE".
    for (const QString &candidate :
         {joinPath(exeDir, QStringLiteral("LANGUAGE")),
          QDir::cleanPath(exeDir + QStringLiteral("/../share/tessaro/LANGUAGE"))}) {
        if (QFileInfo(candidate).isDir())
            return QDir::toNativeSeparators(candidate);
    }
    return {};
}

Result<int> installShippedLanguages(const QString &fromDir, const QString &languageDir)
{
    Result<int> result;
    if (!QDir().mkpath(languageDir)) {
        result.error = QDir::toNativeSeparators(languageDir);
        return result;
    }
    const QString manifest = joinPath(languageDir, QStringLiteral(".shipped"));
    QHash<QString, QByteArray> recorded;
    bool ok = false;
    // A missing manifest reads as empty, so every existing file that differs from the shipped one
    // is then kept.
    const QByteArray manifestBytes = readAll(manifest, &ok);
    for (const QByteArray &line : manifestBytes.split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        // Each line is "<digest> <name>", split at the first blank so that names containing blanks
        // survive; a line without a blank, or one starting with a blank, is ignored.
        if (blank > 0)
            recorded.insert(QString::fromUtf8(line.mid(blank + 1)), line.left(blank));
    }

    QByteArray lines;
    const QStringList shipped =
        QDir(fromDir).entryList({QStringLiteral("*.lng"), QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
    for (const QString &name : shipped) {
        const QByteArray bytes = readAll(joinPath(fromDir, name), &ok);
        // A shipped file that cannot be read is neither copied nor recorded.
        if (!ok)
            continue;
        const QByteArray newHash = sha256(bytes);
        const QString target = joinPath(languageDir, name);
        bool install = !QFileInfo::exists(target);
        bool kept = false;
        if (!install) {
            const QByteArray installedHash = sha256(readAll(target, &ok));
            if (installedHash != newHash) {
                // A differing file is replaced only when its digest is the one recorded. Otherwise
                // it is kept and its line is left out, so it stays unrecorded and is kept on every
                // later run too.
                install = recorded.value(name) == installedHash; // untouched since the last copy
                kept = !install;
            }
        }
        if (install) {
            if (const WriteResult written = saveFileWhole(target, bytes); !written.ok()) {
                result.error = written.error;
                // The first failed write stops the loop before the manifest is written, so the
                // previous records stay in place.
                return result;
            }
            ++result.value;
        }
        if (!kept)
            lines += newHash + ' ' + name.toUtf8() + '\n';
    }
    // Rewritten whole from this run's lines, so files that are no longer shipped drop out of the
    // manifest.
    if (const WriteResult written = saveFileWhole(manifest, lines); !written.ok())
        result.error = written.error;
    return result;
}

WorkspaceLocation prepareWorkspace(const QString &exeDir, bool exeDirWritable, const QString &userDir)
{
    WorkspaceLocation location = chooseWorkspace(exeDir, exeDirWritable, userDir);
    // Beside the executable nothing is created or copied here.
    if (!location.besideExecutable) {
        QDir().mkpath(location.dir);
        const QString shipped = shippedLanguageDir(exeDir);
        if (!shipped.isEmpty())
            location.languages =
                installShippedLanguages(shipped, joinPath(location.dir, QStringLiteral("LANGUAGE")));
    }
    return location;
}

WorkspaceLocation prepareWorkspace(const QString &exeDir)
{
    return prepareWorkspace(exeDir, folderWritable(exeDir), userWorkspaceDir());
}

} // namespace tessaro
