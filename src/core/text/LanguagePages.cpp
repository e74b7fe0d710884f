#include "core/text/LanguagePages.h"

#include "core/common/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace tessaro {

namespace {
const QString kSuffix = QStringLiteral(".lng");
} // namespace

QStringList languageList(const QString &languageDir)
{
    // The loader opens `<name>.lng` exactly, so where file names tell cases apart only that
    // spelling of the suffix is offered.
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::NoSymLinks;
#ifndef Q_OS_WIN
    filters |= QDir::CaseSensitive;
#endif
    QStringList names;
    const QFileInfoList entries = QDir(languageDir).entryInfoList({QStringLiteral("*.lng")}, filters);
    for (const QFileInfo &entry : entries) {
        // A read-only file (no write permission for its owner, whoever runs the program) is not
        // offered; neither is a file called only ".lng".
        const bool readOnly = !entry.permissions().testFlag(QFileDevice::WriteOwner);
        if (entry.isFile() && !entry.isSymLink() && !readOnly && entry.fileName().size() > kSuffix.size())
            names.append(entry.fileName());
    }
    sortLanguagesCaseBlind(names);
    return names;
}

void sortLanguagesCaseBlind(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int blind = a.compare(b, Qt::CaseInsensitive);
        return blind != 0 ? blind < 0 : a < b;
    });
}

QString languageName(const QString &fileName)
{
    return fileName.chopped(qMin<qsizetype>(kSuffix.size(), fileName.size()));
}

LanguagePage languagePage(int count, int page)
{
    LanguagePage p;
    p.pageCount = (count + kLanguagesPerPage - 1) / kLanguagesPerPage;
    p.page = qMax(1, page);
    p.first = kLanguagesPerPage * (p.page - 1);
    p.slotCount = qBound(0, count - p.first, kLanguagesPerPage);
    p.prevVisible = p.page != 1;
    p.nextVisible = p.page != p.pageCount;
    return p;
}

int turnPage(int page, int pageCount, bool forward)
{
    if (forward)
        return pageCount >= page + 1 ? page + 1 : page;
    return page - 1 > 0 ? page - 1 : page;
}

QString flagPicture(const QString &languageDir, const QString &language)
{
    for (const QString &name : {language + QStringLiteral(".bmp"), QStringLiteral("DefaultFlag.bmp")}) {
        const QString path = joinPath(languageDir, name);
        if (isPlainName(name) && QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace tessaro
