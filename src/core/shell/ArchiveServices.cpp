/*
 * Gives the configurator one ArchiveServices object: the one passed to useArchiveServices, else
 * what servicesOf yields for the archive library, with MissingArchiveServices as the fallback
 * type.
 */
#include "core/shell/ArchiveServices.h"

#include "core/common/ProjectLibrary.h"

namespace tessaro {

namespace {

ServicesSlot<ArchiveServices> g_slot;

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
        // Text number 0 and no arguments; the reason given at construction is its only content.
        read.refusal = Refusal{0, {}, m_why};
        return read;
    }

private:
    QString m_why;
};

} // namespace

ArchiveServices &archiveServices()
{
    return servicesOf<ArchiveServices, MissingArchiveServices>(g_slot, kArchiveLibrary);
}

void useArchiveServices(ArchiveServices &services)
{
    g_slot.given = &services;
}

bool archiveServicesInUse()
{
    return g_slot.inUse;
}

} // namespace tessaro
