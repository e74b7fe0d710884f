/*
 * Builds and checks configuration archives with libzip. configurationArchive turns a folder
 * gathered by collectConfigFiles into zip bytes in memory, with fixed order, attributes, time and
 * compression, and exportConfiguration writes them to a file. readConfigurationArchive checks
 * every entry's name, type, encryption and sizes before unpacking any data, then unpacks and
 * parses two known XML files. loadConfigurationArchive feeds it from a file, and
 * importConfiguration hands the result to installConfiguration.
 */
#include "core/shell/ConfigArchive.h"

#include "core/comm/ParGenFile.h"
#include "core/common/Paths.h"
#include "core/common/SaveFile.h"
#include "core/shell/ArchiveServices.h"
#include "core/shell/Configurations.h"
#include "core/snmp/AccessTable.h"
#include "core/text/TextNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <memory>

namespace tessaro {

namespace {

// Unix file types in the high half of an entry's external attributes.
constexpr quint32 TypeMask = 0170000;
constexpr quint32 TypeFile = 0100000;
constexpr quint32 TypeFolder = 0040000;
// Every entry carries one fixed time, so that the same folder always gives the same archive.
constexpr time_t FixedTime = 1262304000; // 2010-01-01

struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

QString zipError(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

Refusal refused(int textNo, QStringList args = {})
{
    return Refusal{textNo, std::move(args), {}};
}

// The path of an entry split into its parts, or nothing when it could lead anywhere but below the
// top folder: absolute, a drive, a backslash (a separator on Windows), an empty part, "." or "..".
std::optional<QStringList> entryParts(const QString &name, bool *isFolder)
{
    *isFolder = name.endsWith(u'/');
    // Example: "Cfg/bin/" is a folder with parts "Cfg" and "bin"; "Cfg//a" has an empty part and
    // "C:/x" a colon, so both give nothing. Each part must also pass isPlainName.
    const QString path = *isFolder ? name.chopped(1) : name;
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\') || path.contains(u':'))
        return std::nullopt;
    const QStringList parts = path.split(u'/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == u"." || part == u".." || !isPlainName(part))
            return std::nullopt;
    }
    return parts;
}

} // namespace

Result<QByteArray> configurationArchive(const QString &folder, const QString &name)
{
    Result<QByteArray> result;
    const Result<ConfigFiles> files = collectConfigFiles(folder);
    if (!files.ok()) {
        result.error = files.error;
        return result;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) {
        result.error = zipError(&error);
        zip_error_fini(&error);
        return result;
    }
    // Without this extra reference zip_close would free the buffer with the archive, and the
    // written bytes could not be read back.
    zip_source_keep(buffer); // kept past zip_close, to read the archive back
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        result.error = zipError(&error);
        zip_error_fini(&error);
        zip_source_free(buffer);
        return result;
    }
    // Each failure after the archive is open discards it and frees the kept buffer; the message is
    // built before the call, so before the discard.
    const auto fail = [&](const QString &why) {
        result.error = why;
        zip_discard(archive);
        zip_source_free(buffer);
        return result;
    };
    const auto addFolder = [&](const QString &path) {
        const zip_int64_t index = zip_dir_add(archive, path.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
        if (index >= 0) {
            // Unix mode in the high 16 bits: folder type with permissions 0755; files below get
            // 0644.
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             (TypeFolder | 0755) << 16);
            zip_file_set_mtime(archive, zip_uint64_t(index), FixedTime, 0);
        }
        return index >= 0;
    };
    // The top folder goes in first, then the subfolders in sorted order, so every entry starts
    // with `name`, the one top folder a reader expects.
    if (!addFolder(name))
        return fail(QString::fromUtf8(zip_strerror(archive)));
    for (const QString &sub : files.value.folders) {
        if (!addFolder(name + u'/' + sub))
            return fail(QString::fromUtf8(zip_strerror(archive)));
    }
    for (const ConfigFiles::File &file : files.value.files) {
        // The bytes stay in `files` until the archive is closed.
        zip_source_t *data =
            zip_source_buffer(archive, file.bytes.constData(), zip_uint64_t(file.bytes.size()), 0);
        const QByteArray entry = (name + u'/' + file.path).toUtf8();
        const zip_int64_t index =
            data ? zip_file_add(archive, entry.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (data)
                zip_source_free(data);
            return fail(QString::fromUtf8(zip_strerror(archive)));
        }
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         (TypeFile | 0644) << 16);
        // Maximum deflate on every file, with the fixed time and mode, so the same files give the
        // same archive.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(archive, zip_uint64_t(index), FixedTime, 0);
    }
    // zip_close writes the whole archive into the kept buffer; only then does the buffer hold the
    // finished bytes.
    if (zip_close(archive) < 0)
        return fail(QString::fromUtf8(zip_strerror(archive)));

    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) < 0 || zip_source_open(buffer) < 0) {
        result.error = QString::fromUtf8(zip_error_strerror(zip_source_error(buffer)));
        zip_source_free(buffer);
        return result;
    }
    // The buffer is read back in one call; fewer bytes than the stat size clears the value and
    // reports a short read.
    result.value.resize(qsizetype(stat.size));
    const zip_int64_t read = zip_source_read(buffer, result.value.data(), stat.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    if (read != zip_int64_t(stat.size)) {
        result.value.clear();
        result.error = QStringLiteral("short read of the archive in memory");
    }
    return result;
}

WriteResult exportConfiguration(const QString &projectsDir, const QString &name, const QString &archivePath)
{
    if (!configurationExists(projectsDir, name))
        return {QStringLiteral("%1: no such configuration").arg(name)};
    const Result<QByteArray> archive = configurationArchive(joinPath(projectsDir, name), name);
    if (!archive.ok())
        return {archive.error};
    return saveFileWhole(archivePath, archive.value);
}

ArchiveRead readConfigurationArchive(const QByteArray &bytes, const ArchiveLimits &limits)
{
    ArchiveRead read;
    if (bytes.size() > limits.maxArchiveBytes) {
        read.refusal = refused(Text::ArchiveTooLarge, {QString::number(limits.maxArchiveBytes)});
        return read;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    // ZIP_CHECKCONS asks libzip for extra consistency checks on open, and ZIP_RDONLY means nothing
    // is written back. When the open fails the source is still ours and is freed here; once open,
    // ZipPtr owns archive and source.
    ZipPtr archive(source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr);
    if (!archive) {
        if (source)
            zip_source_free(source);
        // The path argument stays empty here; loadConfigurationArchive puts the file path in its
        // place.
        read.refusal = Refusal{Text::NotAnArchive, {QString()}, zipError(&error)};
        zip_error_fini(&error);
        return read;
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count > limits.maxEntries) {
        read.refusal = refused(Text::TooManyEntries, {QString::number(limits.maxEntries)});
        return read;
    }
    struct Entry
    {
        zip_uint64_t index;
        QString path; // below the top folder; empty for the top folder itself
        bool isFolder;
        zip_uint64_t size;
    };
    QList<Entry> entries;
    QString top;
    qint64 total = 0;
    // First every entry's name, type and sizes, which cost nothing to check; then the data.
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), i, ZIP_FL_ENC_GUESS, &stat) < 0 || !(stat.valid & ZIP_STAT_NAME)) {
            read.refusal = refused(Text::EntryUnreadable, {QString::number(i)});
            return read;
        }
        const QString name = QString::fromUtf8(stat.name);
        bool isFolder = false;
        const std::optional<QStringList> parts = entryParts(name, &isFolder);
        if (!parts) {
            read.refusal = refused(Text::EntryOutside, {name});
            return read;
        }
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive.get(), i, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            // Example: a symbolic link's type is neither TypeFile nor TypeFolder and is refused,
            // as is a file entry whose name ends with a slash. Attributes from other systems are
            // not checked.
            const quint32 type = (attributes >> 16) & TypeMask;
            // A type of 0 is an archiver that leaves the mode out: the name says what the entry is.
            if (type != 0 && type != (isFolder ? TypeFolder : TypeFile)) {
                read.refusal = refused(Text::EntryNotPlain, {name});
                return read;
            }
        }
        // The first entry fixes the top folder. Example: "Cfg/" then "Cfg/a.xml" passes, while
        // "Other/b.xml" or a bare "a.xml" is refused.
        if (top.isEmpty())
            top = parts->first();
        if (parts->first() != top || (parts->size() == 1 && !isFolder)) {
            read.refusal = refused(Text::NotOneFolder);
            return read;
        }
        // An encrypted entry is refused as unreadable; no password is ever set.
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            read.refusal = refused(Text::EntryUnreadable, {name});
            return read;
        }
        const qint64 size = qint64(stat.size);
        if (size > limits.maxEntryBytes) {
            read.refusal = refused(Text::EntryTooLarge, {name, QString::number(limits.maxEntryBytes)});
            return read;
        }
        // The packed size is at least 1, so the division is defined. Example: 1048576 bytes packed
        // into 4096 give a ratio of 256, above the default 200, and are refused; entries of at
        // most ratioFloor bytes skip this check.
        const qint64 packed = qMax<qint64>(1, qint64(stat.comp_size));
        if (size > limits.ratioFloor && size / packed > limits.maxRatio) {
            read.refusal = refused(Text::EntryBomb, {name, QString::number(size / packed)});
            return read;
        }
        total += size;
        if (total > limits.maxTotalBytes) {
            read.refusal = refused(Text::ArchiveTooLarge, {QString::number(limits.maxTotalBytes)});
            return read;
        }
        // Keeps the path below the top folder: "Cfg/bin/x.xml" becomes "bin/x.xml", and "Cfg/"
        // becomes empty.
        entries.append({i, parts->mid(1).join(u'/'), isFolder, stat.size});
    }
    // An archive without entries leaves top empty and is refused the same way.
    if (top.isEmpty()) {
        read.refusal = refused(Text::NotOneFolder);
        return read;
    }

    read.content.name = top;
    for (const Entry &entry : entries) {
        const QString shown = top + u'/' + entry.path;
        if (entry.isFolder) {
            // The top folder itself is not listed; installConfiguration stands a staging folder in
            // its place.
            if (!entry.path.isEmpty())
                read.content.files.folders.append(entry.path);
            continue;
        }
        zip_file_t *file = zip_fopen_index(archive.get(), entry.index, 0);
        QByteArray data;
        bool ok = file != nullptr;
        if (ok) {
            // One byte more than the entry claims, to catch an entry that unpacks beyond its size.
            data.resize(qsizetype(entry.size) + 1);
            zip_int64_t got = 0;
            // Reads until the buffer is full or zip_fread answers 0. Example: an entry claiming 10
            // bytes gets an 11-byte buffer; if 11 bytes arrive, got is 11, not 10, and the entry
            // is refused. A read error, or an error from zip_fclose such as a wrong checksum,
            // refuses it too.
            while (ok && got < zip_int64_t(data.size())) {
                const zip_int64_t n = zip_fread(file, data.data() + got, zip_uint64_t(data.size() - got));
                if (n < 0)
                    ok = false;
                else if (n == 0)
                    break;
                else
                    got += n;
            }
            ok = zip_fclose(file) == 0 && ok && got == zip_int64_t(entry.size);
            data.resize(qsizetype(entry.size));
        }
        if (!ok) {
            read.refusal = refused(Text::EntryUnreadable, {shown});
            // The content gathered so far is dropped, so a refused read carries no partial
            // configuration.
            read.content = {};
            return read;
        }
        QString xmlError;
        if (entry.path == parGenFileName())
            xmlError = readParGenTexts(data).error;
        else if (entry.path == snmpTrapFileName())
            xmlError = parseSnmpTrap(data).error;
        if (!xmlError.isEmpty()) {
            read.refusal = refused(Text::EntryNotXml, {shown, xmlError});
            read.content = {};
            return read;
        }
        read.content.files.files.append({entry.path, data});
    }
    return read;
}

ArchiveRead loadConfigurationArchive(const QString &archivePath, const ArchiveLimits &limits)
{
    ArchiveRead read;
    const QString shown = QDir::toNativeSeparators(archivePath);
    QFile file(archivePath);
    if (!QFileInfo(archivePath).isFile() || !file.open(QIODevice::ReadOnly)) {
        read.refusal = Refusal{Text::NotAnArchive, {shown}, file.errorString()};
        return read;
    }
    if (file.size() > limits.maxArchiveBytes) {
        read.refusal = refused(Text::ArchiveTooLarge, {QString::number(limits.maxArchiveBytes)});
        return read;
    }
    // Reads at most one byte past the limit, so a file that grew after the size check still fails
    // readConfigurationArchive's own byte check.
    read = readConfigurationArchive(file.read(limits.maxArchiveBytes + 1), limits);
    // readConfigurationArchive cannot know the path and leaves an empty argument; it is filled in
    // here.
    if (read.refusal && read.refusal->textNo == Text::NotAnArchive)
        read.refusal->args = QStringList{shown};
    return read;
}

Outcome importConfiguration(const QString &projectsDir, const QString &archivePath, const QString &name,
                            const ArchiveLimits &limits)
{
    const ArchiveRead read = loadConfigurationArchive(archivePath, limits);
    if (read.refusal)
        return read.refusal;
    // An empty name means the archive's top folder name; installConfiguration checks whichever
    // name is used.
    return installConfiguration(projectsDir, name.isEmpty() ? read.content.name : name, read.content.files);
}

} // namespace tessaro

namespace tessaro {

namespace {

// Forwards to the free functions, reading with the default ArchiveLimits.
class LinkedArchiveServices : public ArchiveServices
{
public:
    WriteResult exportConfiguration(const QString &projectsDir, const QString &name,
                                    const QString &archivePath) override
    {
        return tessaro::exportConfiguration(projectsDir, name, archivePath);
    }
    ArchiveRead loadConfigurationArchive(const QString &archivePath) override
    {
        return tessaro::loadConfigurationArchive(archivePath);
    }
};

} // namespace

ArchiveServices &linkedArchiveServices()
{
    static LinkedArchiveServices services;
    return services;
}

} // namespace tessaro
