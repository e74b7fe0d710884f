/*
 * Finds and opens one of the project's libraries. projectLibraryCandidates lists the paths where
 * it may be. openProjectLibrary takes the first of them that is a file, resolves the entry point
 * and calls it with the interface version. The result is either the services pointer or a message
 * naming the library and the reason.
 */
#include "core/common/ProjectLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace tessaro {

namespace {

QString libraryFileName(const QString &name)
{
#ifdef Q_OS_WIN
    // For "tessaro_net", this gives "tessaro_net.dll" on Windows and "libtessaro_net.so"
    // elsewhere.
    return name + QStringLiteral(".dll");
#else
    return QStringLiteral("lib") + name + QStringLiteral(".so");
#endif
}

} // namespace

QStringList projectLibraryCandidates(const QString &programDir, const QString &name)
{
    // With no program folder there are no candidates, and the open fails with the missing message
    // listing nothing.
    if (programDir.isEmpty())
        return {};
    const QString dir = QDir::fromNativeSeparators(programDir);
    // For a program in /opt/app/bin on Linux, this gives /opt/app/bin/libtessaro_net.so, then
    // /opt/app/lib/tessaro/modules/libtessaro_net.so once cleanPath resolves "..".
    return {QDir::cleanPath(dir + u'/' + libraryFileName(name)),
            QDir::cleanPath(dir + QStringLiteral("/../lib/tessaro/modules/") + libraryFileName(name))};
}

Result<void *> openProjectLibrary(const QStringList &candidates, const char *entry, int interfaceVersion,
                                  const QString &what)
{
    QStringList tried;
    // Only the paths that are not files are collected; the first existing file ends the search,
    // even when its entry point cannot be found.
    for (const QString &path : candidates) {
        if (!QFileInfo(path).isFile()) {
            tried << QDir::toNativeSeparators(path);
            continue;
        }
        // Never unloaded: objects it made may live to the end of the program.
        QLibrary library(path);
        const auto call = reinterpret_cast<ProjectLibraryEntry>(library.resolve(entry));
        if (!call)
            return {nullptr, QStringLiteral("The %1 %2 could not be opened: %3")
                                 .arg(what, QDir::toNativeSeparators(path), library.errorString())};
        // A null pointer from the entry is its refusal of this interface version.
        if (void *services = call(interfaceVersion))
            return {services, {}};
        return {nullptr, QStringLiteral("The %1 %2 belongs to another version of the program")
                             .arg(what, QDir::toNativeSeparators(path))};
    }
    return {nullptr,
            QStringLiteral("The %1 is missing (looked for %2)").arg(what, tried.join(QStringLiteral(", ")))};
}

Result<void *> openProjectLibrary(const ProjectLibrary &library)
{
    // applicationDirPath needs an application object; without one the folder stays empty.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return openProjectLibrary(projectLibraryCandidates(dir, QString::fromLatin1(library.name)), library.entry,
                              library.interfaceVersion, QString::fromLatin1(library.what));
}

} // namespace tessaro
