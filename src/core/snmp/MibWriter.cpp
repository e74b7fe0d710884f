#include "core/snmp/MibWriter.h"

#include "core/shell/ModelIdentity.h"

namespace tessaro {

namespace {

// The description becomes an object name and a quoted text of the module: letters and digits only,
// as the editor's validation allows, so that nothing in it can end a string or a definition.
bool plainDescription(const QString &text)
{
    for (const QChar c : text) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

QList<MibEntry> enabledEntries(const QList<RawRow> &rows, const QString &table, QString &refused)
{
    QList<MibEntry> entries;
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const RawRow &row = rows.at(k);
        if (!rowEnabled(row))
            continue;
        const QString description = row.value(QStringLiteral("Description"));
        if (refused.isEmpty() && !plainDescription(description))
            refused = QStringLiteral("%1 row %2: the description holds characters other than letters and "
                                     "digits; no MIB is written")
                          .arg(table)
                          .arg(k + 1);
        entries.append({description, rowIsInt(row)});
    }
    return entries;
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QString entryLine(const QString &name, const QString &kind, const QString &access, const MibEntry &e,
                  const QString &parent, int n)
{
    // Built in one buffer: a full table makes 768 of these lines.
    QString line;
    line.reserve(160);
    line += name;
    line += u' ';
    line += kind;
    line += QLatin1StringView(" SYNTAX ");
    line += e.isInt ? QLatin1StringView("INTEGER") : QLatin1StringView("OCTET STRING");
    line += QLatin1StringView(" MAX-ACCESS ");
    line += access;
    line += QLatin1StringView(" STATUS current DESCRIPTION \"");
    line += e.description;
    line += QLatin1StringView("\" ::= { ");
    line += parent;
    line += u' ';
    line += QString::number(n);
    line += QLatin1StringView(" }");
    return line;
}

} // namespace

MibLists Read_SNMP_List(const SnmpTrapRows &file)
{
    MibLists lists;
    lists.read = enabledEntries(file.read, QStringLiteral("SNMP_Trap_Read"), lists.refused);
    lists.write = enabledEntries(file.write, QStringLiteral("SNMP_Trap_Write"), lists.refused);
    return lists;
}

QByteArray mibText(const MibLists &lists)
{
    QStringList l;
    l << QStringLiteral("GATEWAY DEFINITIONS ::= BEGIN") << QStringLiteral("IMPORTS")
      << QStringLiteral("       MODULE-IDENTITY,OBJECT-TYPE") << QStringLiteral("         FROM SNMPv2-SMI")
      << QStringLiteral("         DisplayString, TimeStamp") << QStringLiteral("         FROM SNMPv2-TC")
      << QStringLiteral("         enterprises") << QStringLiteral("         FROM RFC1155-SMI;") << QString()
      << QStringLiteral("identity MODULE-IDENTITY") << QStringLiteral("    LAST-UPDATED \"201701310000Z\"")
      << QStringLiteral("    ORGANIZATION ") + quoted(ModelIdentity::organisation())
      << QStringLiteral("    CONTACT-INFO") << QStringLiteral("\t \"Velmora Technical Support")
      << QStringLiteral("    Example Street 1") << QStringLiteral("    00000 Example Town")
      << QStringLiteral("    support@velmora.example\"") << QStringLiteral("    DESCRIPTION")
      << QStringLiteral("\t\"MIB objects for agent module \"")
      << QStringLiteral("    REVISION     \"201701310000Z\"") << QStringLiteral("    DESCRIPTION")
      << QStringLiteral("\t\"Corrected notification \"")
      << QStringLiteral("    REVISION     \"200202060000Z\"") << QStringLiteral("    DESCRIPTION")
      << QStringLiteral("\t\"First draft\"") << QStringLiteral("    ::= { velmora 2 }")
      << QStringLiteral("velmora          OBJECT IDENTIFIER ::= { enterprises %1 }")
             .arg(ModelIdentity::enterpriseNumber)
      << QStringLiteral("gateway OBJECT IDENTIFIER::= { velmora 1 }")
      << QStringLiteral("application OBJECT IDENTIFIER::= { gateway 1 }")
      << QStringLiteral("data OBJECT IDENTIFIER::= { application 1 }")
      << QStringLiteral("hellostring OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only  STATUS current  "
                        "DESCRIPTION \"\" ::= { data 1}")
      << QStringLiteral("countin  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-only  STATUS current  "
                        "DESCRIPTION \"\" ::= { data 2}")
      << QStringLiteral("countout  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-write STATUS current  "
                        "DESCRIPTION \"\" ::= { data 3}")
      << QStringLiteral("bufferin OBJECT IDENTIFIER::= { data 4 }");
    // The branch of the read objects (read-only) or the write objects (read-write): eight data
    // blocks, the value node, then one object per list entry.
    auto branch = [&l](const QString &node, const QString &access, const QList<MibEntry> &entries) {
        for (int k = 1; k <= 8; ++k)
            l << QStringLiteral("%1blk%2 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS %3 STATUS current "
                                "DESCRIPTION \"data block n.%2\" ::= { %1 %2 }")
                     .arg(node)
                     .arg(k)
                     .arg(access);
        l << QStringLiteral(" %1val OBJECT IDENTIFIER::= { %1 9 }").arg(node);
        for (int n = 1; n <= entries.size(); ++n) {
            const MibEntry &e = entries.at(n - 1);
            const QString name =
                e.description.isEmpty() ? QStringLiteral("%1val%2").arg(node).arg(n) : e.description;
            l << entryLine(name, QStringLiteral("OBJECT-TYPE"), access, e, node + QStringLiteral("val"), n);
        }
    };
    branch(QStringLiteral("bufferin"), QStringLiteral("read-only"), lists.read);
    l << QStringLiteral("bufferout OBJECT IDENTIFIER::= { data 5 }");
    branch(QStringLiteral("bufferout"), QStringLiteral("read-write"), lists.write);
    l << QStringLiteral("traps OBJECT IDENTIFIER::= { application 2 }")
      << QStringLiteral(" trapsval OBJECT IDENTIFIER::= { traps 1 }");
    // One notification per enabled read row, whatever its trap settings.
    for (int n = 1; n <= lists.read.size(); ++n)
        l << entryLine(QStringLiteral("trapval%1").arg(n), QStringLiteral("NOTIFICATION-TYPE"),
                       QStringLiteral("read-only"), lists.read.at(n - 1), QStringLiteral("trapsval"), n);
    l << QStringLiteral("END");
    // ASCII in practice; a character of a hand-edited file outside Latin-1 is written as "?".
    return (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

WriteResult Write_MIB_File(const QString &path, const MibLists &lists)
{
    if (!lists.refused.isEmpty())
        return {lists.refused};
    return saveFileWhole(path, mibText(lists));
}

} // namespace tessaro
