#pragma once

#include "core/common/Result.h"
#include "core/shell/ConfigFiles.h"

#include <QByteArray>
#include <QString>

namespace tessaro {

// A configuration as one file to hand on: a zip archive (extension .cx9137) of its folder, the folder
// named after the configuration at the top and every file and folder of it below.
inline QString archiveExtension()
{
    return QStringLiteral("cx9137");
}

// What an archive may hold before it is refused: enough for any configuration many times over, and
// little enough that a hostile archive cannot fill the disk or the memory.
struct ArchiveLimits
{
    qint64 maxArchiveBytes = 64 << 20; // the archive file itself
    qint64 maxEntryBytes = 16 << 20;   // one file, unpacked
    qint64 maxTotalBytes = 64 << 20;   // all files, unpacked
    int maxEntries = 1000;
    // An entry above `ratioFloor` bytes that unpacks to more than `maxRatio` times its packed size is
    // a zip bomb: real configuration files pack to about a tenth, not a thousandth.
    qint64 ratioFloor = 64 << 10;
    int maxRatio = 200;
};

// The archive of the configuration folder `folder`, whose name is `name`.
Result<QByteArray> configurationArchive(const QString &folder, const QString &name);
// Writes it to `archivePath`, whole or not at all.
WriteResult exportConfiguration(const QString &projectsDir, const QString &name, const QString &archivePath);

// An archive read and checked: the configuration's name (its top folder) and its files.
struct ArchiveContent
{
    QString name;
    ConfigFiles files;
};
struct ArchiveRead
{
    ArchiveContent content;
    Outcome refusal; // nothing when the archive may be imported
};

// Reads and checks an archive without writing anything: only plain files and folders inside one top
// folder, no absolute path, no "..", no link, sizes and counts within `limits`, every entry readable
// and its checksum right, and ParGen.xml and SNMP_Trap.xml (when present) well-formed XML.
ArchiveRead readConfigurationArchive(const QByteArray &archive, const ArchiveLimits &limits = {});
// The same from a file.
ArchiveRead loadConfigurationArchive(const QString &archivePath, const ArchiveLimits &limits = {});

// Reads and checks the archive, then installs it as `name` (the archive's own name when empty).
Outcome importConfiguration(const QString &projectsDir, const QString &archivePath, const QString &name = {},
                            const ArchiveLimits &limits = {});

} // namespace tessaro
