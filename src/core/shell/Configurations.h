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

// The rule for the name of a new (or renamed) configuration, the same on every system so that a
// configuration can move between them. Answers the number of the text that refuses the name, or
// nothing when it may be used: 45 a name that is empty or blanks only; 43 a name Windows would refuse
// (< > : " / \ | ? *, a control character, a trailing blank or dot, a reserved device name such as
// CON, NUL, COM1 or LPT1, with or without an extension) or that would leave PROJECTS; 44 a name that
// exists already, or differs only in case from an existing one. Existing configurations are never
// judged by it: they open as before.
std::optional<int> checkConfigurationName(const QString &projectsDir, const QString &name);

// Creates the folder of a new configuration and its bin subfolder, after the rule above. Answers the
// number of the text that refuses the name (43 too when the folder cannot be made), or nothing when
// the configuration was created.
std::optional<int> createConfiguration(const QString &projectsDir, const QString &name);

// The configuration folders in PROJECTS, sorted without regard to case; no hidden ones.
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
