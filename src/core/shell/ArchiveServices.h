#pragma once

#include "core/common/ProjectLibrary.h"
#include "core/common/Result.h"
#include "core/shell/ConfigArchive.h"

#include <QString>

namespace tessaro {

// Configuration archives as the Open dialog reaches them. The code (ConfigArchive, over libzip) is
// built as a library of its own that the configurator opens on first use, like the network library:
// most runs never export or import, and the start then maps no zip or crypto code.
class ArchiveServices
{
public:
    virtual ~ArchiveServices() = default;
    virtual WriteResult exportConfiguration(const QString &projectsDir, const QString &name,
                                            const QString &archivePath) = 0;
    virtual ArchiveRead loadConfigurationArchive(const QString &archivePath) = 0;
};

// Those given to useArchiveServices, else the archive library's, opened on the first call. When the
// library cannot be opened, every export and import fails with a message that says so.
ArchiveServices &archiveServices();
void useArchiveServices(ArchiveServices &services);
bool archiveServicesInUse();

// The services of the archive code linked into this program (tessaro_archive).
ArchiveServices &linkedArchiveServices();

inline constexpr char kArchiveLibraryName[] = "tessaro_archive";
inline constexpr char kArchiveServicesEntryName[] = "tessaro_archive_services";
constexpr int kArchiveServicesInterface = 1;
inline constexpr ProjectLibrary kArchiveLibrary{kArchiveLibraryName, kArchiveServicesEntryName,
                                                kArchiveServicesInterface, "archive library"};

} // namespace tessaro
