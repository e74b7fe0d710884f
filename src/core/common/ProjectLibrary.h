#pragma once

#include "core/common/Result.h"

#include <QString>
#include <QStringList>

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

// The same for the running program: its folder's candidates, opened once per name and kept open.
Result<void *> openProjectLibrary(const QString &name, const char *entry, int interfaceVersion,
                                  const QString &what);

} // namespace tessaro
