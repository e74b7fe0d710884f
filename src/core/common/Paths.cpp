/*
 * Builds the paths of a configuration folder's two files and decides whether a name joined to a
 * folder stays inside it. isPlainName refuses empty names, "." and "..", and any slash, backslash,
 * colon or NUL; on Windows it also refuses a trailing dot or blank.
 */
#include "core/common/Paths.h"

#include <QDir>

namespace tessaro {

QString joinPath(const QString &folder, const QString &name)
{
    // Adds exactly one separator, so a folder already ending in one gives two.
    return folder + QDir::separator() + name;
}

bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c == QChar(0))
            return false;
    }
#ifdef Q_OS_WIN
    // Windows drops trailing dots and blanks, so "name." would open the folder "name".
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return false;
#endif
    return true;
}

QString parGenFileName()
{
    return QStringLiteral("ParGen.xml");
}

QString snmpTrapFileName()
{
    return QStringLiteral("SNMP_Trap.xml");
}

QString parGenFilePath(const QString &configFolder)
{
    return joinPath(configFolder, parGenFileName());
}

QString snmpTrapFilePath(const QString &configFolder)
{
    return joinPath(configFolder, snmpTrapFileName());
}

} // namespace tessaro
