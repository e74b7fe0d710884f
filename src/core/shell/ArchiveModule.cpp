// The entry point of the archive library as the configurator opens it: the one symbol it exports.
#include "core/shell/ArchiveServices.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void *tessaro_archive_services(int interfaceVersion)
{
    // A library built with another interface is refused rather than called wrongly.
    return interfaceVersion == tessaro::kArchiveServicesInterface
               ? static_cast<tessaro::ArchiveServices *>(&tessaro::linkedArchiveServices())
               : nullptr;
}
