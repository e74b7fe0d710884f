#include "core/shell/ArchiveServices.h"

#include "core/common/ProjectLibrary.h"

#include <atomic>

namespace tessaro {

namespace {

std::atomic<ArchiveServices *> g_given = nullptr;
std::atomic_bool g_inUse = false;

// Without the library every export and import fails, saying why.
class MissingArchiveServices : public ArchiveServices
{
public:
    explicit MissingArchiveServices(QString why) : m_why(std::move(why)) {}
    WriteResult exportConfiguration(const QString &, const QString &, const QString &) override
    {
        return {m_why};
    }
    ArchiveRead loadConfigurationArchive(const QString &) override
    {
        ArchiveRead read;
        read.refusal = Refusal{0, {}, m_why};
        return read;
    }

private:
    QString m_why;
};

} // namespace

ArchiveServices &archiveServices()
{
    g_inUse = true;
    if (ArchiveServices *given = g_given.load())
        return *given;
    static ArchiveServices *const opened = [] {
        const Result<void *> r =
            openProjectLibrary(QString::fromLatin1(kArchiveLibraryName), kArchiveServicesEntryName,
                               kArchiveServicesInterface, QStringLiteral("archive library"));
        if (r.ok())
            return static_cast<ArchiveServices *>(r.value);
        qWarning("%s", qPrintable(r.error));
        return static_cast<ArchiveServices *>(new MissingArchiveServices(r.error));
    }();
    return *opened;
}

void useArchiveServices(ArchiveServices &services)
{
    g_given = &services;
}

bool archiveServicesInUse()
{
    return g_inUse;
}

} // namespace tessaro
