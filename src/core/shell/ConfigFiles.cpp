/*
 * Reads a configuration folder into memory as ConfigFiles and writes one back as a new
 * configuration, and renames, duplicates and deletes configuration folders under projectsDir.
 * installConfiguration fills a hidden staging folder and renames it into place;
 * duplicateConfiguration (collect, then install) and imports both go through it. Each operation
 * answers an Outcome: nothing on success, else a Refusal with a text number.
 */
#include "core/shell/ConfigFiles.h"

#include "core/common/Paths.h"
#include "core/common/SaveFile.h"
#include "core/shell/Configurations.h"
#include "core/text/TextNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tessaro {

namespace {

Refusal nameRefusal(int textNo)
{
    return Refusal{textNo, {}, {}};
}

} // namespace

Result<ConfigFiles> collectConfigFiles(const QString &folder)
{
    Result<ConfigFiles> result;
    const QDir root(folder);
    // The root itself must be a real folder and not a link; the error is then only its native
    // path.
    if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink()) {
        result.error = QDir::toNativeSeparators(folder);
        return result;
    }
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    QStringList folders;
    QList<ConfigFiles::File> files;
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // With the iterator's NoSymLinks filter and this check, links are never followed or
        // copied.
        if (info.isSymLink())
            continue;
        // Relative paths with forward slashes, such as "bin/x.xml", the form archive entries and
        // installConfiguration use.
        const QString relative = root.relativeFilePath(info.filePath());
        if (info.isDir()) {
            folders.append(relative);
        } else if (info.isFile()) {
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly)) {
                result.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(info.filePath()),
                                                            file.errorString());
                return result;
            }
            files.append({relative, file.readAll()});
        }
    }
    // A stable order, so that an archive of the same folder is the same archive.
    folders.sort();
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.path < b.path; });
    result.value = {folders, files};
    return result;
}

Outcome installConfiguration(const QString &projectsDir, const QString &name, const ConfigFiles &files)
{
    // A name checkConfigurationName refuses (it answers a text number) stops the install before
    // anything is written.
    if (const std::optional<int> refused = checkConfigurationName(projectsDir, name))
        return nameRefusal(*refused);
    const Refusal failed{Text::CopyFailed, {name}, {}};
    // Hidden, so that the Open list never shows a half-written configuration.
    QTemporaryDir staging(joinPath(projectsDir, QStringLiteral(".staging-XXXXXX")));
    if (!staging.isValid())
        return Refusal{failed.textNo, failed.args, staging.errorString()};
    QDir dir(staging.path());
    // Every installed configuration gets a bin folder, even when the files list none.
    dir.mkpath(QStringLiteral("bin"));
    for (const QString &folder : files.folders) {
        if (!dir.mkpath(folder))
            return Refusal{failed.textNo, failed.args, QDir::toNativeSeparators(dir.filePath(folder))};
    }
    for (const ConfigFiles::File &file : files.files) {
        const QString path = dir.filePath(file.path);
        // Creates the file's parent folder, for files whose folder is not in the folders list.
        dir.mkpath(QFileInfo(path).path());
        if (const WriteResult written = saveFileWhole(path, file.bytes); !written.ok())
            return Refusal{failed.textNo, failed.args, written.error};
    }
    // The name may have been taken while the files were written.
    if (const std::optional<int> refused = checkConfigurationName(projectsDir, name))
        return nameRefusal(*refused);
    // This rename is the one step that makes the configuration appear under its name.
    if (!QDir().rename(staging.path(), joinPath(projectsDir, name)))
        return failed;
    // The staging path no longer exists after the rename; auto-removal is turned off so nothing
    // tries to remove it.
    staging.setAutoRemove(false);
    return std::nullopt;
}

Outcome renameConfiguration(const QString &projectsDir, const QString &name, const QString &newName)
{
    if (!configurationExists(projectsDir, name))
        return Refusal{Text::NoSuchConfiguration, {name}, {}};
    if (const std::optional<int> refused = checkConfigurationName(projectsDir, newName))
        return nameRefusal(*refused);
    if (!QDir().rename(joinPath(projectsDir, name), joinPath(projectsDir, newName)))
        return Refusal{Text::RenameFailed, {name}, {}};
    return std::nullopt;
}

Outcome duplicateConfiguration(const QString &projectsDir, const QString &name, const QString &newName)
{
    if (!configurationExists(projectsDir, name))
        return Refusal{Text::NoSuchConfiguration, {name}, {}};
    if (const std::optional<int> refused = checkConfigurationName(projectsDir, newName))
        return nameRefusal(*refused);
    // Copies through memory and installConfiguration, so the copy gets the same staging and name
    // checks as an import.
    const Result<ConfigFiles> files = collectConfigFiles(joinPath(projectsDir, name));
    if (!files.ok())
        return Refusal{Text::CopyFailed, {name}, files.error};
    return installConfiguration(projectsDir, newName, files.value);
}

Outcome deleteConfiguration(const QString &projectsDir, const QString &name, Trash &trash)
{
    if (!configurationExists(projectsDir, name))
        return Refusal{Text::NoSuchConfiguration, {name}, {}};
    const QString folder = joinPath(projectsDir, name);
    // Goes to the system trash where the platform has one; else the folder is removed for good.
    if (trash.available()) {
        if (const WriteResult trashed = trash.moveToTrash(folder); !trashed.ok())
            return Refusal{Text::DeleteFailed, {name}, trashed.error};
        return std::nullopt;
    }
    if (!QDir(folder).removeRecursively())
        return Refusal{Text::DeleteFailed, {name}, {}};
    return std::nullopt;
}

QString freeConfigurationName(const QString &projectsDir, const QString &base)
{
    if (!checkConfigurationName(projectsDir, base))
        return base;
    // Example: with "Plant" and "Plant (2)" taken, "Plant (3)" is answered. When every number up
    // to 999 is taken, base is answered though it is taken.
    for (int n = 2; n < 1000; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(base).arg(n);
        if (!checkConfigurationName(projectsDir, candidate))
            return candidate;
    }
    return base;
}

bool SystemTrash::available() const
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS) || (defined(Q_OS_UNIX) && !defined(Q_OS_ANDROID))
    return true;
#else
    return false;
#endif
}

WriteResult SystemTrash::moveToTrash(const QString &path)
{
    QFile file(path);
    if (file.moveToTrash())
        return {};
    const QString why = file.errorString();
    // QFile may give an empty error string; a fixed message is used then.
    return failure(why.isEmpty() ? QStringLiteral("the trash did not take it") : why);
}

} // namespace tessaro
