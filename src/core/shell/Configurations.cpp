#include "core/shell/Configurations.h"

#include "core/common/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace tessaro {

namespace {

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

} // namespace

void ActiveConfiguration::Set_Files()
{
    parGenPath = joinPath(folder, QStringLiteral("ParGen.xml"));
    snmpTrapPath = joinPath(folder, QStringLiteral("SNMP_Trap.xml"));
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
    if (name.isEmpty())
        return 45;
    if (!isPlainName(name))
        return 43;
    const QString folder = joinPath(projectsDir, name);
    if (QFileInfo(folder).exists() || QFileInfo(folder).isSymLink())
        return 44;
    if (!QDir().mkdir(folder))
        return 43;
    QDir().mkpath(joinPath(folder, QStringLiteral("bin")));
    return std::nullopt;
}

QStringList Load_Existing_Configuration(const QString &projectsDir)
{
    return QDir(projectsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
}

int Search_Open_Conf(const QStringList &names, const QString &name)
{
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
