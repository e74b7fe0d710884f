/*
 * Implements the configuration name rule and the bookkeeping around the PROJECTS folder.
 * checkConfigurationName gates createConfiguration, answering the number of a refusal text.
 * Load_Existing_Configuration lists the folders in a stable case-blind order, and that list feeds
 * preselectedConfiguration, which falls back on the ASCII case-blind Search_Open_Conf.
 * ActiveConfiguration keeps its two file paths derived from its folder through Set_Files.
 */
#include "core/shell/Configurations.h"

#include "core/common/Paths.h"
#include "core/common/XmlText.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace tessaro {

namespace {

// Only A to Z are folded, by adding 32 to the code point ('A' 65 gives 'a' 97); other letters such
// as 'Ä' stay as they are, so no locale is involved.
QChar asciiLower(QChar c)
{
    return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
}

bool equalsAsciiCaseBlind(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

bool windowsRefuses(const QString &name)
{
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringView(u"<>:\"/\\|?*").contains(c))
            return true;
    }
    if (name.endsWith(u' ') || name.endsWith(u'.'))
        return true;
    // Device names are reserved whatever the case, and with any extension ("nul.txt").
    static const QStringList reserved{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL")};
    // The stem is the text before the first dot, trimmed and upper-cased: " nul .txt" gives "NUL"
    // and is refused.
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    if (reserved.contains(stem))
        return true;
    // COM1 to COM9 and LPT1 to LPT9 only: "com0" fails the digit test and "COM10" has five
    // characters, so both pass.
    if (stem.size() == 4 && (stem.startsWith(u"COM") || stem.startsWith(u"LPT")) && stem[3] >= u'1' &&
        stem[3] <= u'9')
        return true;
    return false;
}

} // namespace

std::optional<int> checkConfigurationName(const QString &projectsDir, const QString &name)
{
    if (name.trimmed().isEmpty())
        return 45;
    // Answered only after the blank test, so an empty name always gets 45 and never 43.
    if (windowsRefuses(name) || !isPlainName(name) || firstNonXmlChar(name) >= 0)
        return 43;
    const QString folder = joinPath(projectsDir, name);
    // exists() follows a link, so a dangling link reports false; isSymLink makes such a link count
    // as taken as well.
    if (QFileInfo(folder).exists() || QFileInfo(folder).isSymLink())
        return 44;
    // Hidden and system entries are compared too, so "plant a" is refused beside "Plant A" even on
    // a case-sensitive file system.
    for (const QString &existing :
         QDir(projectsDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (existing.compare(name, Qt::CaseInsensitive) == 0)
            return 44;
    }
    return std::nullopt;
}

void ActiveConfiguration::Set_Files()
{
    // Must run after every change of folder, so that the two paths never point into a previous
    // configuration.
    parGenPath = parGenFilePath(folder);
    snmpTrapPath = snmpTrapFilePath(folder);
}

void ActiveConfiguration::activate(const QString &projectsDir, const QString &newName)
{
    name = newName;
    folder = joinPath(projectsDir, newName);
    Set_Files();
}

void ActiveConfiguration::clear()
{
    name.clear();
    folder.clear();
    Set_Files();
}

std::optional<int> createConfiguration(const QString &projectsDir, const QString &name)
{
    if (const std::optional<int> refused = checkConfigurationName(projectsDir, name))
        return refused;
    const QString folder = joinPath(projectsDir, name);
    // mkdir makes one level only and fails on an existing folder, so a folder created since the
    // check is reported as 43.
    if (!QDir().mkdir(folder))
        return 43;
    QDir().mkpath(joinPath(folder, QStringLiteral("bin")));
    return std::nullopt;
}

QStringList Load_Existing_Configuration(const QString &projectsDir)
{
    QStringList names = QDir(projectsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Case-blind order first, and plain comparison only for ties: "plant a", "Plant B", "Plant A"
    // sorts to "Plant A", "plant a", "Plant B", because 'P' sorts before 'p'.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int blind = a.compare(b, Qt::CaseInsensitive);
        return blind != 0 ? blind < 0 : a < b; // names that differ only in case keep one order
    });
    return names;
}

int Search_Open_Conf(const QStringList &names, const QString &name)
{
    // The first match wins, so of names differing only in case the earlier one in the list is
    // found.
    for (int i = 0; i < names.size(); ++i) {
        if (equalsAsciiCaseBlind(names.at(i), name))
            return i;
    }
    return -1;
}

int preselectedConfiguration(const QStringList &names, const QString &active)
{
    if (names.isEmpty())
        return -1;
    // The exact name is tried first: with "Plant A" and "plant a" both listed and "plant a"
    // active, the case-blind search would stop at "Plant A".
    if (const int exact = names.indexOf(active); exact >= 0 && !active.isEmpty())
        return exact;
    const int caseBlind = active.isEmpty() ? -1 : Search_Open_Conf(names, active);
    return caseBlind >= 0 ? caseBlind : 0;
}

bool configurationExists(const QString &projectsDir, const QString &name)
{
    return isPlainName(name) && QFileInfo(joinPath(projectsDir, name)).isDir();
}

} // namespace tessaro
