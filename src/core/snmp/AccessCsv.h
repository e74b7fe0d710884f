#pragma once

#include "core/common/Result.h"

#include "core/snmp/AccessEditor.h"
#include "core/snmp/DataMap.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

namespace tessaro {

class TextTable;

// Delimited text as spreadsheets write it (RFC 4180): a field in double quotes may hold the
// delimiter, quotes (doubled) and line ends. Each record comes with the line it starts on.
struct DelimitedRecord
{
    int line = 0;
    QStringList fields;
};
struct DelimitedText
{
    QList<DelimitedRecord> records;
    int badLine = 0; // where the text stops being well formed (a quote not closed), 0 when it is
};
DelimitedText parseDelimited(const QByteArray &utf8, char delimiter);
// Fields are quoted only when they need it; records end with `lineEnd`.
QByteArray writeDelimited(const QList<QStringList> &records, char delimiter, const QByteArray &lineEnd);

// Cells on the system clipboard: tab-separated, one line per row.
QList<QStringList> parseTsv(const QString &text);
QString toTsv(const QList<QStringList> &cells);

// One table of SNMP_Trap.xml as CSV: a header line of the attribute names, then the rows the file keeps
// (those before the first empty Community Name), values as stored, UTF-8, CRLF line ends.
QByteArray exportCsv(const AccessTable &table, AccessPage page);

// Why an import was refused: the CSV line, and either a text of its own (#2179 to #2189, `detail`
// filling its %1) or the failing rule of the table's check.
struct CsvFailure
{
    int line = 0;
    int textNo = 0;
    QString detail;
    std::optional<AccessFailure> rule;
};
// The page's rows taken from the CSV (the other page and the rows after the CSV's as in `current`),
// checked with the editor's rules; overlaps of the page are warnings, not failures.
struct CsvImport
{
    std::optional<CsvFailure> failure;
    AccessTable table;
    QList<SpanOverlap> overlaps;
    bool ok() const { return !failure; }
};
CsvImport importCsv(const QByteArray &bytes, AccessPage page, const AccessTable &current);
// The bytes of a CSV file to import: a regular file of at most 16 MiB (a full table is far below 1 MB),
// or why it cannot be read ("it is larger than 16 MiB").
Result<QByteArray> readCsvFile(const QString &path);
QString csvFailureMessage(const TextTable &texts, const CsvFailure &failure);
// "Rows 4 and 9 of the read table share bits of byte 12."
QString overlapMessage(const TextTable &texts, AccessPage page, const SpanOverlap &overlap);

} // namespace tessaro
