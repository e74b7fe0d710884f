#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tessaro {

// The configuration open now. It is active exactly when the folder is not empty; the name may still
// hold a recorded name that is only remembered.
struct ActiveConfiguration
{
    QString name;
    QString folder;
    QString parGenPath;
    QString snmpTrapPath;

    bool isActive() const { return !folder.isEmpty(); }
    void Set_Files();
    // Makes `name` inside `projectsDir` the active configuration and computes its file paths.
    void activate(const QString &projectsDir, const QString &newName);
    void clear();
};

// Creates the folder of a new configuration and its bin subfolder. Answers the number of the text
// that refuses the name, or nothing when the configuration was created:
// 45 empty name, 43 a name that would leave PROJECTS or that the file system refuses, 44 existing.
std::optional<int> createConfiguration(const QString &projectsDir, const QString &name);

// The configuration folders in PROJECTS, in the order the file system reports them; no hidden ones.
QStringList Load_Existing_Configuration(const QString &projectsDir);

// Index of the first name equal to `name` without regard to the case of ASCII letters, or -1.
int Search_Open_Conf(const QStringList &names, const QString &name);

// The line the open dialog preselects for the active configuration `active`: the exact name, else the
// first match without regard to ASCII case, else the first line; -1 for an empty list. A file system
// that holds both "Plant A" and "plant a" must not have OK silently switch configurations.
int preselectedConfiguration(const QStringList &names, const QString &active);

// True when `name` is a plain folder name that exists inside `projectsDir`.
bool configurationExists(const QString &projectsDir, const QString &name);

} // namespace tessaro
