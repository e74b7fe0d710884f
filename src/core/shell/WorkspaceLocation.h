#pragma once

#include "core/common/Result.h"

#include <QString>

namespace tessaro {

// Where the workspace (PROJECTS, LANGUAGE, MASTER, Tessaro.xml) lives: beside the executable when
// that folder is writable (the folder scripts/run.sh fills, a portable copy on a stick), otherwise in
// the user's data folder, since an installed program's folder belongs to the system.
struct WorkspaceLocation
{
    QString dir;
    bool besideExecutable = true;
    // Outside the executable's folder: whether the shipped languages could be brought in. The
    // workspace works without them (the texts fall back to English), so this is said, not fatal.
    Result<int> languages;
};

// True when a file can be made in `dir` (tried, not guessed from permission bits).
bool folderWritable(const QString &dir);

// The user's data folder for the workspace: ~/.local/share/TessaroCX9137 on Linux, the same rule
// (Qt's generic data location) on Windows.
QString userWorkspaceDir();

// The rule itself, on given facts.
WorkspaceLocation chooseWorkspace(const QString &exeDir, bool exeDirWritable, const QString &userDir);

// Where an installation keeps the language files it ships: LANGUAGE beside the executable, or
// share/tessaro/LANGUAGE beside its bin folder (the Debian package). Empty when neither exists.
QString shippedLanguageDir(const QString &exeDir);

// Copies the shipped language files and flag pictures into a workspace's LANGUAGE folder by the rule
// of the installation: a file is copied when it is missing, or when it is still exactly what an
// earlier copy put there (its SHA-256 is recorded in LANGUAGE/.shipped); a file the user changed, or
// one of the same name that no copy wrote, is left as it is. Answers how many files were copied.
Result<int> installShippedLanguages(const QString &fromDir, const QString &languageDir);

// Start-up: the workspace folder for the executable in `exeDir`, created when missing; outside the
// executable's folder the shipped languages are brought in.
WorkspaceLocation prepareWorkspace(const QString &exeDir, bool exeDirWritable, const QString &userDir);
WorkspaceLocation prepareWorkspace(const QString &exeDir);

} // namespace tessaro
