/*
 * Turns the enabled rows of the SNMP read and write tables into an SNMPv2 MIB module and writes it
 * to a file. Read_SNMP_List collects each table's enabled rows in order, so object n is the n-th
 * enabled row. It records in MibLists::refused the first row whose description is not plain
 * letters and digits or clashes with a name the module defines. mibText emits a fixed head, the
 * bufferin branch for read entries, the bufferout branch for write entries and one notification
 * per read entry, as bytes with CR LF line ends. Write_MIB_File writes nothing while refused is
 * set.
 */
#include "core/snmp/MibWriter.h"

#include "core/shell/ModelIdentity.h"

#include <QFileInfo>

namespace tessaro {

namespace {

// The description becomes an object name and a quoted text of the module: letters and digits only,
// as the editor's validation allows, so that nothing in it can end a string or a definition.
bool plainDescription(const QString &text)
{
    // An empty description passes: branch and the notifications then give that object a made-up
    // name such as bufferinval3.
    for (const QChar c : text) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

bool digitsOnly(QStringView s)
{
    // An empty rest is false, so a bare prefix counts as reserved only where the names list in
    // mibReservedName holds it.
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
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
        // refused.isEmpty() keeps only the first problem; since both tables share one string, a
        // problem found in the read table also stops later write rows from being reported.
        if (refused.isEmpty() && !plainDescription(description))
            refused = QStringLiteral("%1 row %2: the description holds characters other than letters and "
                                     "digits; no MIB is written")
                          .arg(table)
                          .arg(k + 1);
        if (refused.isEmpty() && mibReservedName(description))
            refused =
                QStringLiteral("%1 row %2: the description \"%3\" is a name the MIB itself uses; no MIB is "
                               "written")
                    .arg(table)
                    .arg(k + 1)
                    .arg(description);
        // A refused row is still added, so entry numbers keep following the enabled rows. The row
        // number in the message counts every row, enabled or not: a disabled row 1 and an enabled
        // row 2 give entry 1 but "row 2".
        entries.append({description, rowIsInt(row)});
    }
    return entries;
}

// The module is built as bytes in one buffer: a full configuration makes 768 object lines, and a
// string per line would cost more than the writing. ASCII in practice; a character of a hand-edited
// file outside Latin-1 is written as "?".
void appendText(QByteArray &out, const QString &text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char *dst = out.data() + at;
    for (const QChar c : text)
        *dst++ = c.unicode() < 0x100 ? char(c.unicode()) : '?';
}

void appendLine(QByteArray &out, QLatin1StringView text)
{
    out.append(text.data(), text.size());
    out.append("\r\n", 2);
}

void appendNumber(QByteArray &out, int n)
{
    // Twelve places hold any non-negative int. Digits come out lowest first and are appended in
    // reverse: 305 is stored as '5','0','3' and written "305"; the do-while makes 0 give "0".
    char digits[12];
    int k = 0;
    do {
        digits[k++] = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (k > 0)
        out.append(digits[--k]);
}

// Writes the rest of an object line after its name, which the caller has already appended; the
// leading space separates the two.
void entryLine(QByteArray &out, const MibEntry &e, QLatin1StringView kind, QLatin1StringView access,
               QLatin1StringView parent, int n)
{
    out.append(' ');
    out.append(kind.data(), kind.size());
    out.append(" SYNTAX ");
    out.append(e.isInt ? QByteArrayView("INTEGER") : QByteArrayView("OCTET STRING"));
    out.append(" MAX-ACCESS ");
    out.append(access.data(), access.size());
    out.append(" STATUS current DESCRIPTION \"");
    appendText(out, e.description);
    out.append("\" ::= { ");
    out.append(parent.data(), parent.size());
    out.append(' ');
    appendNumber(out, n);
    out.append(" }\r\n");
}

// The branch of the read objects (read-only) or the write objects (read-write): eight data blocks, the
// value node, then one object per list entry.
void branch(QByteArray &out, QLatin1StringView node, QLatin1StringView access, const QList<MibEntry> &entries)
{
    // Block k is written as, e.g., "bufferinblk3 OBJECT-TYPE ... ::= { bufferin 3 }", which is why
    // mibReservedName keeps bufferinblk1 to bufferinblk8.
    for (int k = 1; k <= 8; ++k) {
        out.append(node.data(), node.size());
        out.append("blk");
        appendNumber(out, k);
        out.append(" OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS ");
        out.append(access.data(), access.size());
        out.append(" STATUS current DESCRIPTION \"data block n.");
        appendNumber(out, k);
        out.append("\" ::= { ");
        out.append(node.data(), node.size());
        out.append(' ');
        appendNumber(out, k);
        out.append(" }\r\n");
    }
    // The value node is child 9 of the branch, after the eight blocks.
    out.append(' ');
    out.append(node.data(), node.size());
    out.append("val OBJECT IDENTIFIER::= { ");
    out.append(node.data(), node.size());
    out.append(" 9 }\r\n");
    const QByteArray parent = QByteArray(node.data(), node.size()) + "val";
    const QLatin1StringView parentView(parent);
    // Entry n becomes child n of <node>val. Without a description it is named <node>val<n>: the
    // third read entry gives "bufferinval3 ... ::= { bufferinval 3 }".
    for (int n = 1; n <= entries.size(); ++n) {
        const MibEntry &e = entries.at(n - 1);
        if (e.description.isEmpty()) {
            out.append(parent);
            appendNumber(out, n);
        } else {
            appendText(out, e.description);
        }
        entryLine(out, e, QLatin1StringView("OBJECT-TYPE"), access, parentView, n);
    }
}

} // namespace

// Matches are case-sensitive: "data" is reserved, "Data" is not.
bool mibReservedName(QStringView description)
{
    static const QStringList names{
        QStringLiteral("velmora"),      QStringLiteral("enterprises"), QStringLiteral("identity"),
        QStringLiteral("gateway"),      QStringLiteral("application"), QStringLiteral("data"),
        QStringLiteral("hellostring"),  QStringLiteral("countin"),     QStringLiteral("countout"),
        QStringLiteral("bufferin"),     QStringLiteral("bufferinval"), QStringLiteral("bufferout"),
        QStringLiteral("bufferoutval"), QStringLiteral("traps"),       QStringLiteral("trapsval")};
    if (names.contains(description))
        return true;
    // Exactly one digit from 1 to 8 follows, so bufferinblk9 and bufferinblk12 are allowed.
    for (const char *prefix : {"bufferinblk", "bufferoutblk"}) {
        const QLatin1StringView p(prefix);
        if (description.startsWith(p)) {
            const QStringView rest = description.mid(p.size());
            if (rest.size() == 1 && rest[0] >= u'1' && rest[0] <= u'8')
                return true;
        }
    }
    // Any run of digits follows: bufferoutval0 and trapval17 are both reserved, matching the names
    // branch and the notification loop make up.
    for (const char *prefix : {"bufferinval", "bufferoutval", "trapval"}) {
        const QLatin1StringView p(prefix);
        if (description.startsWith(p) && digitsOnly(description.mid(p.size())))
            return true;
    }
    return false;
}

MibLists Read_SNMP_List(const SnmpTrapRows &file)
{
    MibLists lists;
    // The read table is scanned first, so a read problem is the one reported when both tables have
    // one.
    lists.read = enabledEntries(file.read, QStringLiteral("SNMP_Trap_Read"), lists.refused);
    lists.write = enabledEntries(file.write, QStringLiteral("SNMP_Trap_Write"), lists.refused);
    return lists;
}

QByteArray mibText(const MibLists &lists)
{
    QByteArray out;
    // About 150 bytes a line: the fixed head and the blocks, then one line per object and notification.
    out.reserve(4096 + 160 * (2 * lists.read.size() + lists.write.size()));
    for (const char *line :
         {"GATEWAY DEFINITIONS ::= BEGIN", "IMPORTS", "       MODULE-IDENTITY,OBJECT-TYPE,NOTIFICATION-TYPE",
          "         FROM SNMPv2-SMI", "         DisplayString, TimeStamp", "         FROM SNMPv2-TC",
          "         enterprises", "         FROM RFC1155-SMI;", "", "identity MODULE-IDENTITY",
          "    LAST-UPDATED \"201701310000Z\""})
        appendLine(out, QLatin1StringView(line));
    out.append("    ORGANIZATION \"");
    // The organisation passes through appendText, so a character outside Latin-1 is written as
    // "?".
    appendText(out, ModelIdentity::organisation());
    out.append("\"\r\n");
    for (const char *line :
         {"    CONTACT-INFO", "\t \"Velmora Technical Support", "    Example Street 1",
          "    00000 Example Town", "    support@velmora.example\"", "    DESCRIPTION",
          "\t\"MIB objects for agent module \"", "    REVISION     \"201701310000Z\"", "    DESCRIPTION",
          "\t\"Corrected notification \"", "    REVISION     \"200202060000Z\"", "    DESCRIPTION",
          "\t\"First draft\"", "    ::= { velmora 2 }"})
        appendLine(out, QLatin1StringView(line));
    out.append("velmora          OBJECT IDENTIFIER ::= { enterprises ");
    // The enterprise number is written in decimal by appendNumber.
    appendNumber(out, ModelIdentity::enterpriseNumber);
    out.append(" }\r\n");
    for (const char *line :
         {"gateway OBJECT IDENTIFIER::= { velmora 1 }", "application OBJECT IDENTIFIER::= { gateway 1 }",
          "data OBJECT IDENTIFIER::= { application 1 }",
          "hellostring OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only  STATUS current  "
          "DESCRIPTION \"\" ::= { data 1}",
          "countin  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-only  STATUS current  "
          "DESCRIPTION \"\" ::= { data 2}",
          "countout  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-write STATUS current  "
          "DESCRIPTION \"\" ::= { data 3}",
          "bufferin OBJECT IDENTIFIER::= { data 4 }"})
        appendLine(out, QLatin1StringView(line));
    // Each branch follows the line that declares its node: bufferin as child 4 of data, bufferout
    // as child 5.
    branch(out, QLatin1StringView("bufferin"), QLatin1StringView("read-only"), lists.read);
    appendLine(out, QLatin1StringView("bufferout OBJECT IDENTIFIER::= { data 5 }"));
    branch(out, QLatin1StringView("bufferout"), QLatin1StringView("read-write"), lists.write);
    appendLine(out, QLatin1StringView("traps OBJECT IDENTIFIER::= { application 2 }"));
    appendLine(out, QLatin1StringView(" trapsval OBJECT IDENTIFIER::= { traps 1 }"));
    // One notification per enabled read row, whatever its trap settings. A notification names the object
    // its traps carry and has no SYNTAX or MAX-ACCESS (those are an object's clauses): strict SMIv2
    // checkers drop a notification that has them.
    for (int n = 1; n <= lists.read.size(); ++n) {
        // The notification's OBJECTS names read object n the same way branch named it: by
        // description, or bufferinval<n> when that is empty.
        const MibEntry &e = lists.read.at(n - 1);
        out.append("trapval");
        appendNumber(out, n);
        out.append(" NOTIFICATION-TYPE OBJECTS { ");
        if (e.description.isEmpty()) {
            out.append("bufferinval");
            appendNumber(out, n);
        } else {
            appendText(out, e.description);
        }
        out.append(" } STATUS current DESCRIPTION \"");
        appendText(out, e.description);
        out.append("\" ::= { trapsval ");
        appendNumber(out, n);
        out.append(" }\r\n");
    }
    appendLine(out, QLatin1StringView("END"));
    return out;
}

MibTarget mibTarget(const QString &chosen)
{
    MibTarget t;
    // Only the file name's last dot counts: "plant" becomes "plant.mib", while "plant.txt" is kept
    // as given.
    t.path = QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".mib") : chosen;
    t.replaces = QFileInfo::exists(t.path);
    return t;
}

WriteResult Write_MIB_File(const QString &path, const MibLists &lists)
{
    // A refused list returns its message as the failure, and no file is opened or touched.
    if (!lists.refused.isEmpty())
        return {lists.refused};
    return saveFileWhole(path, mibText(lists));
}

} // namespace tessaro
