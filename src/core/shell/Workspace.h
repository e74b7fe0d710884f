#pragma once

#include "core/common/Paths.h"

#include <QString>

namespace tessaro {

// The workspace's folders and files: beside the executable, or in the user's data folder when the
// executable's folder cannot be written (see WorkspaceLocation).
class Workspace
{
public:
    explicit Workspace(QString exeDir);
    Workspace(QString exeDir, QString root);

    // The programs' folder (the updater lies there).
    const QString &exeDir() const { return m_exeDir; }
    // The workspace's folder.
    const QString &root() const { return m_root; }
    bool besideExecutable() const { return m_root == m_exeDir; }
    QString masterDir() const { return joinPath(m_root, QStringLiteral("MASTER")); }
    QString projectsDir() const { return joinPath(m_root, QStringLiteral("PROJECTS")); }
    QString languageDir() const { return joinPath(m_root, QStringLiteral("LANGUAGE")); }
    QString settingsFile() const { return joinPath(m_root, QStringLiteral("Tessaro.xml")); }

    // Creates MASTER, PROJECTS and LANGUAGE (one level each) when missing; failures surface later.
    void createFolders() const;

private:
    QString m_exeDir;
    QString m_root;
};

} // namespace tessaro
