#include "core/shell/Workspace.h"

#include <QDir>

namespace tessaro {

Workspace::Workspace(QString exeDir) : m_exeDir(QDir::toNativeSeparators(std::move(exeDir)))
{
    while (m_exeDir.size() > 1 && m_exeDir.endsWith(QDir::separator()))
        m_exeDir.chop(1);
}

void Workspace::createFolders() const
{
    for (const QString &dir : {masterDir(), projectsDir(), languageDir()}) {
        if (!QDir(dir).exists())
            QDir().mkdir(dir);
    }
}

} // namespace tessaro
