/*
 * Normalises the executable and workspace folders to native separators without a trailing
 * separator, and creates the three fixed subfolders beneath the root.
 */
#include "core/shell/Workspace.h"

#include <QDir>

namespace tessaro {

namespace {

QString folderPath(QString dir)
{
    dir = QDir::toNativeSeparators(std::move(dir));
    // The size test keeps a root such as "/" whole; "C:/data/" becomes "C:\data" on Windows.
    while (dir.size() > 1 && dir.endsWith(QDir::separator()))
        dir.chop(1);
    return dir;
}

} // namespace

Workspace::Workspace(QString exeDir) : m_exeDir(folderPath(std::move(exeDir))), m_root(m_exeDir) {}

Workspace::Workspace(QString exeDir, QString root)
    : m_exeDir(folderPath(std::move(exeDir))), m_root(folderPath(std::move(root)))
{
}

void Workspace::createFolders() const
{
    // mkdir makes one level only, so a missing root leaves all three uncreated.
    for (const QString &dir : {masterDir(), projectsDir(), languageDir()}) {
        if (!QDir(dir).exists())
            QDir().mkdir(dir);
    }
}

} // namespace tessaro
