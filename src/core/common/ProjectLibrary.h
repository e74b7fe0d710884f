#pragma once

#include "core/common/Result.h"

#include <QString>
#include <QStringList>
#include <atomic>

namespace tessaro {

// The project's own libraries that the configurator opens on first use (the network code, the archive
// code), so that its start neither links nor maps them. Each exports one entry point, called with the
// interface version the program was built with; it gives its services, or nothing for another version.
using ProjectLibraryEntry = void *(*)(int interfaceVersion);

// Where the library `name` ("tessaro_net") may be, for a program in `programDir`: beside the program
// (the build tree, the one-folder install and Windows), then the private folder of a system
// install. Nothing from outside the program chooses them.
QStringList projectLibraryCandidates(const QString &programDir, const QString &name);

// Opens the first candidate that exists and returns what its entry point `entry` gives. `what` names
// the library in the messages ("The network library is missing (looked for ...)").
Result<void *> openProjectLibrary(const QStringList &candidates, const char *entry, int interfaceVersion,
                                  const QString &what);

// One such library: its name ("tessaro_net"), entry point, the interface version both sides are built
// with, and what the messages call it ("network library").
struct ProjectLibrary
{
    const char *name;
    const char *entry;
    int interfaceVersion;
    const char *what;
};

// The same for the running program: the candidates of its folder.
Result<void *> openProjectLibrary(const ProjectLibrary &library);

// The services of one interface `S` that a program reaches through a project library: those a program
// or test gave (`given`, set before the first use), else the library's, opened on the first call from
// any thread and kept. When the library cannot be opened, `Missing(why)` stands in and says why in
// every answer; the reason is also logged.
template <typename S> struct ServicesSlot
{
    std::atomic<S *> given = nullptr;
    std::atomic_bool inUse = false; // true once anything asked for the services
};

template <typename S, typename Missing> S &servicesOf(ServicesSlot<S> &slot, const ProjectLibrary &library)
{
    slot.inUse = true;
    if (S *given = slot.given.load())
        return *given;
    static S *const opened = [&] {
        const Result<void *> r = openProjectLibrary(library);
        if (r.ok())
            return static_cast<S *>(r.value);
        qWarning("%s", qPrintable(r.error));
        return static_cast<S *>(new Missing(r.error));
    }();
    return *opened;
}

} // namespace tessaro
