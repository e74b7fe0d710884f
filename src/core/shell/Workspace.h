#pragma once

#include "core/common/Paths.h"

#include <QString>

namespace tessaro {

// The folders and files that live beside the executable.
class Workspace
{
public:
    explicit Workspace(QString exeDir);

    const QString &exeDir() const { return m_exeDir; }
    QString masterDir() const { return joinPath(m_exeDir, QStringLiteral("MASTER")); }
    QString projectsDir() const { return joinPath(m_exeDir, QStringLiteral("PROJECTS")); }
    QString languageDir() const { return joinPath(m_exeDir, QStringLiteral("LANGUAGE")); }
    QString settingsFile() const { return joinPath(m_exeDir, QStringLiteral("Tessaro.xml")); }

    // Creates MASTER, PROJECTS and LANGUAGE (one level each) when missing; failures surface later.
    void createFolders() const;

private:
    QString m_exeDir;
};

} // namespace tessaro
