#pragma once

#include "core/common/Result.h"
#include "core/shell/Refusal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaro {

class Trash;

// The contents of one configuration folder, held in memory: what an archive carries and what a
// duplicate copies. Paths are relative, '/'-separated; folders are listed so that an empty bin
// survives.
struct ConfigFiles
{
    struct File
    {
        QString path;
        QByteArray bytes;
    };
    QStringList folders;
    QList<File> files;
};

// Reads a configuration folder: every plain file and folder below it, hidden ones included; links are
// left out, so nothing outside the folder is ever taken.
Result<ConfigFiles> collectConfigFiles(const QString &folder);

// Writes `files` as the new configuration `name` in `projectsDir`: the name rule first, then every
// file into a hidden staging folder that is renamed into place only when all were written. Either the
// whole configuration appears or nothing does.
Outcome installConfiguration(const QString &projectsDir, const QString &name, const ConfigFiles &files);

// The operations of the Open dialog and of `tessaro-cli config`. New names follow the configuration
// name rule; `name` must be an existing configuration.
Outcome renameConfiguration(const QString &projectsDir, const QString &name, const QString &newName);
Outcome duplicateConfiguration(const QString &projectsDir, const QString &name, const QString &newName);
// Into the trash when `trash` has one, otherwise removed for good.
Outcome deleteConfiguration(const QString &projectsDir, const QString &name, Trash &trash);

// `base` when the name rule takes it, else "base (2)", "base (3)"...: what the dialogs offer when a
// name is taken.
QString freeConfigurationName(const QString &projectsDir, const QString &base);

// Where deleted configurations go: the desktop's trash, or none. Tests put a recording double here.
class Trash
{
public:
    virtual ~Trash() = default;
    virtual bool available() const = 0;
    // Moves the file or folder to the trash, or fails with why it could not.
    virtual WriteResult moveToTrash(const QString &path) = 0;
};

// The desktop's trash through Qt (the freedesktop.org trash on Linux, the recycle bin on Windows).
class SystemTrash : public Trash
{
public:
    bool available() const override;
    WriteResult moveToTrash(const QString &path) override;
};

} // namespace tessaro
