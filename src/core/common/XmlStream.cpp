// Reading the system's XML documents, from memory or from a file: the scanner when the document is in
// the plain shape, else the parser.
#include "core/common/XmlStream.h"

#include "core/common/XmlStreamInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tessaro {

namespace {

// Integer division gives the bound in whole MiB, so 32 * 1024 * 1024 bytes reads "larger than 32
// MiB".
QString tooLarge(const QString &what)
{
    return QStringLiteral("%1 is larger than %2 MiB").arg(what).arg(XmlLimits::MaxFileBytes / (1024 * 1024));
}

QString cannotRead(const QString &path, const QString &why)
{
    return QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), why);
}

// An absent file: nothing kept, nothing wrong.
XmlRead absent(const XmlPattern &pattern)
{
    // Leaves and tables are sized to the pattern so callers can index them by leaf and table
    // number as for a read file; every leaf stays missing and every table empty.
    XmlRead r;
    r.value.exists = false;
    r.value.leaves.resize(std::size_t(pattern.leafCount()));
    r.value.tables.resize(pattern.tables().size());
    return r;
}

// The scanner's buffer holds one piece, so markup longer than 64 KiB sends a document to the
// parser.
constexpr qsizetype kPiece = 64 * 1024;

// A document read in pieces: by the scanner when it is in the plain shape, else, from its start again,
// by the parser. `rewind` goes back to the start (false when it cannot); `readError` is set by `read`.
template <typename Rewind>
XmlRead readPieces(const XmlPattern &pattern, qsizetype piece, xmlread::PieceReader read, Rewind &&rewind,
                   const QString &readError)
{
    XmlRead r;
    // The scanner sets r only on Kept; on ReadFailed the read lambda has already filled readError,
    // which is held by reference and so carries its message here.
    switch (xmlread::scanPieces(pattern, piece, read, r)) {
    case xmlread::ScanOutcome::Kept:
        return r;
    case xmlread::ScanOutcome::ReadFailed:
        r.error = readError;
        return r;
    case xmlread::ScanOutcome::Outside:
        break;
    }
    // The scanner may have taken part of the stream before giving up, so the parser must begin
    // again at byte 0; a failed rewind is reported with the message rewind left in readError.
    if (!rewind()) {
        r.error = readError;
        return r;
    }
    return xmlread::parsePieces(pattern, piece, read, readError);
}

} // namespace

XmlRead readXml(const QByteArray &bytes, const XmlPattern &pattern)
{
    // The size bound is checked once here, before either reader runs.
    if (bytes.size() > XmlLimits::MaxFileBytes) {
        XmlRead r;
        r.error = tooLarge(QStringLiteral("The file"));
        return r;
    }
    // Nothing from the scanner means the document is outside its shape or not well-formed; the
    // parser then reads it whole and words any error.
    if (std::optional<XmlRead> scanned = xmldetail::readWithScanner(bytes, pattern, kPiece))
        return std::move(*scanned);
    return xmldetail::readWithParser(bytes, pattern);
}

#ifdef Q_OS_UNIX

XmlRead readXmlFile(const QString &path, const XmlPattern &pattern)
{
    XmlRead r;
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking, so that a FIFO in the file's place is refused instead of waited on.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // errno is saved before lstat can overwrite it.
        const int why = errno;
        struct stat link;
        // Only a name that lstat cannot find either is absent; a dangling link exists as a name
        // and is reported, never read as empty.
        if (why == ENOENT && ::lstat(native.constData(), &link) != 0)
            return absent(pattern);
        r.error = cannotRead(path, why == ENOENT ? QStringLiteral("it is a link to nothing")
                                                 : QString::fromLocal8Bit(std::strerror(why)));
        return r;
    }
    // Closes the descriptor on every return below.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    // fstat on the open descriptor checks the file actually opened, not whatever the path names by
    // then.
    if (::fstat(fd, &st) != 0) {
        r.error = cannotRead(path, QString::fromLocal8Bit(std::strerror(errno)));
        return r;
    }
    if (S_ISDIR(st.st_mode)) {
        r.error = cannotRead(path, QStringLiteral("it is a folder"));
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = cannotRead(path, QStringLiteral("it is not a regular file"));
        return r;
    }
    // This rejects a file already too large; the read lambda keeps counting because the file may
    // grow during reading.
    if (st.st_size > XmlLimits::MaxFileBytes) {
        r.error = tooLarge(QDir::toNativeSeparators(path));
        return r;
    }
    qint64 total = 0;
    QString readError;
    auto read = [&](char *into, qsizetype room) -> qsizetype {
        ssize_t n = ::read(fd, into, std::size_t(room));
        // A read interrupted by a signal is retried rather than taken as failure.
        while (n < 0 && errno == EINTR)
            n = ::read(fd, into, std::size_t(room));
        if (n < 0) {
            readError = cannotRead(path, QString::fromLocal8Bit(std::strerror(errno)));
            return -1;
        }
        // total sums every piece, so with the 32 MiB bound a file that grows past it mid-read
        // fails on the piece that crosses it.
        total += n;
        if (total > XmlLimits::MaxFileBytes) { // the file grew while it was read
            readError = tooLarge(QDir::toNativeSeparators(path));
            return -1;
        }
        return n;
    };
    auto rewind = [&] {
        // Reset so the parser's second pass counts bytes from zero again.
        total = 0;
        // lseek answers the new offset, which is 0 exactly when the rewind worked.
        if (::lseek(fd, 0, SEEK_SET) == 0)
            return true;
        readError = cannotRead(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    return readPieces(pattern, kPiece, read, rewind, readError);
}

#else

XmlRead readXmlFile(const QString &path, const XmlPattern &pattern)
{
    XmlRead r;
    const QFileInfo info(path);
    // exists() follows links, so a dangling link is not absent; isFile() is false for it and it is
    // refused below as not a regular file.
    if (!info.exists() && !info.isSymLink())
        return absent(pattern);
    if (info.isDir()) {
        r.error = cannotRead(path, QStringLiteral("it is a folder"));
        return r;
    }
    if (!info.isFile()) {
        r.error = cannotRead(path, QStringLiteral("it is not a regular file"));
        return r;
    }
    if (info.size() > XmlLimits::MaxFileBytes) {
        r.error = tooLarge(QDir::toNativeSeparators(path));
        return r;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.error = cannotRead(path, file.errorString());
        return r;
    }
    qint64 total = 0;
    QString readError;
    auto read = [&](char *into, qsizetype room) -> qsizetype {
        const qint64 n = file.read(into, room);
        if (n < 0) {
            readError = cannotRead(path, file.errorString());
            return -1;
        }
        total += n;
        if (total > XmlLimits::MaxFileBytes) {
            readError = tooLarge(QDir::toNativeSeparators(path));
            return -1;
        }
        return qsizetype(n);
    };
    auto rewind = [&] {
        total = 0;
        if (file.seek(0))
            return true;
        readError = cannotRead(path, file.errorString());
        return false;
    };
    return readPieces(pattern, kPiece, read, rewind, readError);
}

#endif

} // namespace tessaro
