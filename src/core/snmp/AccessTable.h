#pragma once

#include "core/common/Result.h"
#include "core/common/SaveFile.h"
#include "core/common/XmlText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace tessaro {

// One row of the read table (objects the manager reads, with their trap settings); every field is
// kept exactly as the editor's cell holds it.
struct SNMPReadRow
{
    QString Enable, Community_Name, Type, On_Change, On_Command, On_Timer, Time, Position, Bit, NumBits,
        Description, IP_Address, Conversion, Mnemonic;
    static constexpr int FieldCount = 14;
    static const QStringList &attributes(); // the field names, in file and column order
    QString &field(int i);
    const QString &field(int i) const;
    bool operator==(const SNMPReadRow &) const = default;
};

// One row of the write table (objects the manager writes).
struct SNMPWriteRow
{
    QString Enable, Community_Name, Type, Position, Bit, NumBits, Description, Conversion, Mnemonic;
    static constexpr int FieldCount = 9;
    static const QStringList &attributes();
    QString &field(int i);
    const QString &field(int i) const;
    bool operator==(const SNMPWriteRow &) const = default;
};

constexpr int SnmpRows = 256;

// The editor's two tables of 256 rows; a reset row is enabled ("Y") with every other field empty.
struct AccessTable
{
    AccessTable();
    std::array<SNMPReadRow, SnmpRows> read;
    std::array<SNMPWriteRow, SnmpRows> write;
    bool operator==(const AccessTable &) const = default;
};

// One row of SNMP_Trap.xml as every reader sees it: the attributes its table knows (the fields of
// SNMPReadRow or SNMPWriteRow, in their order), each present or missing; other attributes are not kept.
class RawRow
{
public:
    RawRow() = default;
    RawRow(const QStringList &names, std::vector<std::optional<QString>> values);
    // By the row type's field number.
    const std::optional<QString> &field(int i) const { return m_values[std::size_t(i)]; }
    std::optional<QString> attribute(QStringView name) const;
    std::optional<QString> attribute(QLatin1StringView name) const;
    // The attribute's value; empty when it is missing.
    QString value(QStringView name) const { return attribute(name).value_or(QString()); }
    QString value(QLatin1StringView name) const { return attribute(name).value_or(QString()); }

private:
    const QStringList *m_names = nullptr;
    std::vector<std::optional<QString>> m_values;
};

// The rows of each table, at most 256 per table; a surplus is ignored.
struct SnmpTrapRows
{
    QList<RawRow> read;
    QList<RawRow> write;
};
// The error is the parser's message and line when the file is not well-formed XML, or why the file
// was refused (too large, a document type, nesting too deep, not readable).
using SnmpTrapFile = Result<SnmpTrapRows>;
SnmpTrapFile parseSnmpTrap(const QByteArray &xml);
// A missing file reads as two empty tables; one that exists but cannot be read is an error.
SnmpTrapFile loadSnmpTrapFile(const QString &path);

// The tables' check-box cells (Enable and the three triggers) hold "Y" or "N"; a cell is ticked when
// it reads "Y" in any case, so an empty or missing cell is not.
QString flagCell(bool ticked);
bool isTicked(QStringView cell);
// An integer object: Type upper-cased is "INT"; any other type is a string.
bool isIntType(QStringView type);

// Enabled: Enable is ticked. Int: an integer Type. Missing values count as neither.
bool rowEnabled(const RawRow &row);
bool rowIsInt(const RawRow &row);

// The editor's load: reset rows, then the file's rows with the defaults for missing attributes
// (Enable "Y", the three triggers "N", Conversion "None").
using AccessTableLoad = Result<AccessTable>;
AccessTable accessTableFrom(const SnmpTrapRows &file);
AccessTableLoad loadAccessTableForEditor(const QString &path);

// The editor's save: every row before the first whose trimmed Community Name is empty, per table.
QByteArray accessTableXml(const AccessTable &table, XmlTextCheck *check = nullptr);
WriteResult saveAccessTable(const AccessTable &table, const QString &path);

} // namespace tessaro
