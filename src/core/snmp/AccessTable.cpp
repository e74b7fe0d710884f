/*
 * Reads SNMP_Trap.xml into raw rows, turns them into the editor's two fixed 256-row tables, and
 * writes those tables back as XML. Parsing goes through one shared pattern that names the two
 * tables and their attributes. rawRows keeps each row's values by position in its row type's
 * attribute list, and fillRows maps those positions onto struct fields through the member-pointer
 * tables. Saving runs the other way through writeRows, which ends each table at its first row
 * without a Community Name. The attribute lists and the member-pointer tables must stay in the
 * same order, since both sides index fields by number.
 */
#include "core/snmp/AccessTable.h"

#include "core/common/XmlStream.h"

#include <QXmlStreamWriter>

namespace tessaro {

namespace {

using ReadField = QString SNMPReadRow::*;
using WriteField = QString SNMPWriteRow::*;

// Entry i is the member that field(i) returns. The order must match SNMPReadRow::attributes()
// entry for entry, or loading and saving would put values under the wrong attribute; the same
// holds for the write table below.
constexpr ReadField kReadFields[SNMPReadRow::FieldCount] = {
    &SNMPReadRow::Enable,     &SNMPReadRow::Community_Name, &SNMPReadRow::Type,
    &SNMPReadRow::On_Change,  &SNMPReadRow::On_Command,     &SNMPReadRow::On_Timer,
    &SNMPReadRow::Time,       &SNMPReadRow::Position,       &SNMPReadRow::Bit,
    &SNMPReadRow::NumBits,    &SNMPReadRow::Description,    &SNMPReadRow::IP_Address,
    &SNMPReadRow::Conversion, &SNMPReadRow::Mnemonic};
constexpr WriteField kWriteFields[SNMPWriteRow::FieldCount] = {
    &SNMPWriteRow::Enable,      &SNMPWriteRow::Community_Name,
    &SNMPWriteRow::Type,        &SNMPWriteRow::Position,
    &SNMPWriteRow::Bit,         &SNMPWriteRow::NumBits,
    &SNMPWriteRow::Description, &SNMPWriteRow::Conversion,
    &SNMPWriteRow::Mnemonic};

// The value a field gets when its attribute is absent from the file: Enable ticked, the three
// triggers unticked, Conversion "None", anything else empty. An attribute that is present but
// empty keeps its empty value, since only a missing optional reaches this.
QString loadDefault(const QString &attribute)
{
    if (attribute == u"Enable")
        return flagCell(true);
    if (attribute == u"On_Change" || attribute == u"On_Command" || attribute == u"On_Timer")
        return flagCell(false);
    if (attribute == u"Conversion")
        return QStringLiteral("None");
    return {};
}

// Both tables of the file: every row keeps the attributes of its row type, at most 256 rows each.
struct SnmpTrapPattern
{
    XmlPattern pattern;
    int read, write;
    // read and write are the indexes of the two tables in the parsed result; snmpTrapFrom uses
    // them to pick the tables out.
    SnmpTrapPattern()
    {
        read = pattern.table({QStringLiteral("SNMP_Trap_Read")}, SnmpRows, SNMPReadRow::attributes());
        write = pattern.table({QStringLiteral("SNMP_Trap_Write")}, SnmpRows, SNMPWriteRow::attributes());
    }
};

// Built once on first use and shared by both parse entry points, so the table indexes always match
// the pattern that produced the result.
const SnmpTrapPattern &snmpTrapPattern()
{
    static const SnmpTrapPattern p;
    return p;
}

// Moves each row's values out of `rows`, leaving them empty. Each RawRow keeps a pointer to
// `names`, so `names` must outlive it, which the static attributes() lists do.
QList<RawRow> rawRows(QList<XmlRow> &rows, const QStringList &names)
{
    QList<RawRow> out;
    out.reserve(rows.size());
    for (XmlRow &row : rows)
        out.append(RawRow(names, std::move(row.values)));
    return out;
}

// The error is copied whatever happens; on a failed read the rows stay empty.
SnmpTrapFile snmpTrapFrom(XmlRead &&xml)
{
    SnmpTrapFile file;
    file.error = xml.error;
    if (!xml.ok())
        return file;
    const SnmpTrapPattern &p = snmpTrapPattern();
    file.value.read = rawRows(xml.value.tables[std::size_t(p.read)], SNMPReadRow::attributes());
    file.value.write = rawRows(xml.value.tables[std::size_t(p.write)], SNMPWriteRow::attributes());
    return file;
}

template <typename Row> void fillRows(std::array<Row, SnmpRows> &rows, const QList<RawRow> &raw)
{
    const QStringList &names = Row::attributes();
    // Rows past the 256th in the file are dropped. Table rows past the file's last row keep the
    // reset values from the AccessTable constructor.
    for (qsizetype k = 0; k < raw.size() && k < SnmpRows; ++k) {
        for (int i = 0; i < Row::FieldCount; ++i) {
            const std::optional<QString> &value = raw.at(k).field(i);
            rows[std::size_t(k)].field(i) = value ? *value : loadDefault(names.at(i));
        }
    }
}

// Attributes are written in the order of the row's fields, which a DOM would not keep.
template <typename Row>
void writeRows(QXmlStreamWriter &xml, const QString &tableName, const std::array<Row, SnmpRows> &rows,
               const QString &page, XmlTextCheck *check)
{
    const QStringList &names = Row::attributes();
    xml.writeStartElement(tableName);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row &row = rows[r];
        // Disabled rows are written too. Only an empty or blank Community Name ends the table, and
        // every row after it is dropped even if it has a name.
        if (row.Community_Name.trimmed().isEmpty())
            break;
        xml.writeEmptyElement(QStringLiteral("row"));
        for (int i = 0; i < Row::FieldCount; ++i) {
            // Every value is passed to the check under a label such as "Read row 3, Type" before
            // it is written. Writing goes on either way, and the caller decides what to do with
            // the result.
            if (check)
                check->check(QStringLiteral("%1 row %2, %3").arg(page).arg(r + 1).arg(names.at(i)),
                             row.field(i));
            xml.writeAttribute(names.at(i), row.field(i));
        }
    }
    xml.writeEndElement();
}

} // namespace

const QStringList &SNMPReadRow::attributes()
{
    static const QStringList names{
        QStringLiteral("Enable"),     QStringLiteral("Community_Name"), QStringLiteral("Type"),
        QStringLiteral("On_Change"),  QStringLiteral("On_Command"),     QStringLiteral("On_Timer"),
        QStringLiteral("Time"),       QStringLiteral("Position"),       QStringLiteral("Bit"),
        QStringLiteral("NumBits"),    QStringLiteral("Description"),    QStringLiteral("IP_Address"),
        QStringLiteral("Conversion"), QStringLiteral("Mnemonic")};
    return names;
}

QString &SNMPReadRow::field(int i)
{
    // There is no bounds check: i must lie in 0..FieldCount-1.
    return this->*kReadFields[i];
}
const QString &SNMPReadRow::field(int i) const
{
    return this->*kReadFields[i];
}

const QStringList &SNMPWriteRow::attributes()
{
    static const QStringList names{QStringLiteral("Enable"),      QStringLiteral("Community_Name"),
                                   QStringLiteral("Type"),        QStringLiteral("Position"),
                                   QStringLiteral("Bit"),         QStringLiteral("NumBits"),
                                   QStringLiteral("Description"), QStringLiteral("Conversion"),
                                   QStringLiteral("Mnemonic")};
    return names;
}

QString &SNMPWriteRow::field(int i)
{
    return this->*kWriteFields[i];
}
const QString &SNMPWriteRow::field(int i) const
{
    return this->*kWriteFields[i];
}

AccessTable::AccessTable()
{
    // A reset table has every row enabled; the other fields are default-constructed empty strings.
    for (SNMPReadRow &r : read)
        r.Enable = flagCell(true);
    for (SNMPWriteRow &r : write)
        r.Enable = flagCell(true);
}

// `values` must hold one entry per name, by position, because attribute() indexes it by the name's
// position in the list.
RawRow::RawRow(const QStringList &names, std::vector<std::optional<QString>> values)
    : m_names(&names), m_values(std::move(values))
{
}

std::optional<QString> RawRow::attribute(QStringView name) const
{
    // A default-constructed RawRow has no names, so every lookup gives nothing; otherwise the name
    // must match exactly.
    const qsizetype i = m_names ? m_names->indexOf(name) : -1;
    return i >= 0 ? m_values[std::size_t(i)] : std::nullopt;
}

std::optional<QString> RawRow::attribute(QLatin1StringView name) const
{
    const qsizetype i = m_names ? m_names->indexOf(name) : -1;
    return i >= 0 ? m_values[std::size_t(i)] : std::nullopt;
}

SnmpTrapFile parseSnmpTrap(const QByteArray &xml)
{
    // The root is the document element, whatever its name; the comment after it is never read.
    return snmpTrapFrom(readXml(xml, snmpTrapPattern().pattern));
}

SnmpTrapFile loadSnmpTrapFile(const QString &path)
{
    return snmpTrapFrom(readXmlFile(path, snmpTrapPattern().pattern));
}

QString flagCell(bool ticked)
{
    return ticked ? QStringLiteral("Y") : QStringLiteral("N");
}

namespace {

// `text` upper-cased equals `upper` (ASCII capitals). Plain ASCII, as the editors write it, is compared
// in place; anything else goes through the full upper-casing, where a non-ASCII letter can still turn
// into an ASCII capital.
bool upperEquals(QStringView text, QLatin1StringView upper)
{
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii)
        return text.toString().toUpper() == upper;
    if (text.size() != upper.size())
        return false;
    // Example: isIntType("int") is true after the a..z shift, and "Int " is false because its size
    // of 4 differs from 3; nothing is trimmed.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c != char16_t(uchar(upper.at(i).toLatin1())))
            return false;
    }
    return true;
}

} // namespace

bool isTicked(QStringView cell)
{
    return upperEquals(cell, QLatin1StringView("Y"));
}

bool isIntType(QStringView type)
{
    return upperEquals(type, QLatin1StringView("INT"));
}

bool rowEnabled(const RawRow &row)
{
    // A row whose file lacks Enable reads as disabled here, whereas the editor load in fillRows
    // fills a missing Enable with "Y".
    return isTicked(row.value(QStringLiteral("Enable")));
}

bool rowIsInt(const RawRow &row)
{
    return isIntType(row.value(QStringLiteral("Type")));
}

AccessTable accessTableFrom(const SnmpTrapRows &file)
{
    AccessTable table;
    fillRows(table.read, file.read);
    fillRows(table.write, file.write);
    return table;
}

AccessTableLoad loadAccessTableForEditor(const QString &path)
{
    const SnmpTrapFile file = loadSnmpTrapFile(path);
    AccessTableLoad load;
    load.error = file.error;
    // Only a successful read fills the table.
    if (file.ok())
        load.value = accessTableFrom(file.value);
    return load;
}

QByteArray accessTableXml(const AccessTable &table, XmlTextCheck *check)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(false); // no declaration, no indentation
    // There is no start-document call, so the output has no XML declaration. The root is
    // SNMP_Trap, and the read table is written before the write table.
    xml.writeStartElement(QStringLiteral("SNMP_Trap"));
    writeRows(xml, QStringLiteral("SNMP_Trap_Read"), table.read, QStringLiteral("Read"), check);
    writeRows(xml, QStringLiteral("SNMP_Trap_Write"), table.write, QStringLiteral("Write"), check);
    xml.writeEndElement();
    // The comment is written after the root element has closed.
    xml.writeComment(QStringLiteral("SW_VERSION = 1.202"));
    return out;
}

WriteResult saveAccessTable(const AccessTable &table, const QString &path)
{
    XmlTextCheck check;
    const QByteArray bytes = accessTableXml(table, &check);
    // When any value fails the check, nothing is written and the check's own result is returned.
    // Otherwise the whole byte array goes to saveFileWhole.
    if (!check.ok())
        return check.result(path);
    return saveFileWhole(path, bytes);
}

} // namespace tessaro
