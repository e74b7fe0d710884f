/*
 * Reads and writes delimited text for the SNMP access tables through libcsv, and turns an imported
 * CSV page into table rows. parseDelimited feeds the parser one line at a time, with callbacks
 * filling a ParseState, so that each record carries the line it started on; writeDelimited quotes
 * only the fields that need it. importCsv chains parseDelimited, takeRows (header mapping,
 * defaults, row checks) and checkAccessTable, replacing just the chosen page in a copy of the
 * current table. exportCsv writes the header and the rows up to the first blank community, and the
 * TSV helpers reuse the same code with a tab delimiter.
 */
#include "core/snmp/AccessCsv.h"

#include "core/common/XmlText.h"
#include "core/text/TextNames.h"
#include "core/text/TextTable.h"

#include <QFile>
#include <QFileInfo>
#include <csv.h>

namespace tessaro {

namespace {

struct ParseState
{
    // Reached by the callbacks only through libcsv's user pointer.
    DelimitedText out;
    QStringList fields;
    int line = 1;       // the line being fed
    int recordLine = 0; // where the record being read started
};

void onField(void *data, size_t len, void *user)
{
    auto *s = static_cast<ParseState *>(user);
    const QByteArray bytes(static_cast<const char *>(data), qsizetype(len));
    if (s->fields.isEmpty())
        s->recordLine = s->line - int(bytes.count('\n'));
    s->fields << QString::fromUtf8(bytes);
}

void onRecord(int, void *user)
{
    auto *s = static_cast<ParseState *>(user);
    // The fields are cleared after each record, so every record starts from an empty list.
    s->out.records.append({s->recordLine, s->fields});
    s->fields.clear();
}

// Blanks around a field are part of its value: nothing is trimmed.
int noSpace(unsigned char)
{
    // Answering 0 for every byte means libcsv treats no byte as a blank to strip.
    return 0;
}

bool needsQuotes(const QString &field, char delimiter)
{
    // Carriage returns are quoted as well, so that a field's line break survives the round trip.
    return field.contains(QLatin1Char(delimiter)) || field.contains(u'"') || field.contains(u'\n') ||
           field.contains(u'\r');
}

template <typename Row> QList<QStringList> csvRows(const std::array<Row, SnmpRows> &rows)
{
    // The header row comes first; the loop stops at the first row with a blank community, so the
    // unused rows behind it are not written.
    QList<QStringList> out{Row::attributes()};
    for (const Row &row : rows) {
        if (row.Community_Name.trimmed().isEmpty())
            break;
        QStringList fields;
        for (int f = 0; f < Row::FieldCount; ++f)
            fields << row.field(f);
        out << fields;
    }
    return out;
}

// A missing column loads as a missing attribute of SNMP_Trap.xml does.
QString loadDefault(const QString &name)
{
    if (name == u"Enable")
        return QStringLiteral("Y");
    if (name == u"On_Change" || name == u"On_Command" || name == u"On_Timer")
        return QStringLiteral("N");
    if (name == u"Conversion")
        return QStringLiteral("None");
    return {};
}

template <typename Row>
std::optional<CsvFailure> takeRows(const QList<DelimitedRecord> &records, std::array<Row, SnmpRows> &rows,
                                   QList<int> &lines)
{
    const QStringList &names = Row::attributes();
    QList<int> columnOf; // field number of each CSV column
    // Columns may come in any order and any may be missing; a name not among the attributes, or
    // one given twice, fails on the header line with that name as detail.
    for (const QString &name : records.first().fields) {
        const int f = int(names.indexOf(name));
        if (f < 0 || columnOf.contains(f))
            return CsvFailure{records.first().line, Text::CsvUnknownColumn, name, {}};
        columnOf << f;
    }
    // The failure is placed on the first surplus record, the one right after the SnmpRows data
    // rows.
    if (records.size() - 1 > SnmpRows)
        return CsvFailure{records.at(SnmpRows + 1).line, Text::CsvTooManyRows, {}, {}};
    int endedAt = 0; // the line of the first row without a community
    for (qsizetype i = 1; i < records.size(); ++i) {
        const DelimitedRecord &record = records.at(i);
        // A record may be shorter than the header: value(c) yields empty text for the missing
        // columns, and that empty text is written over the defaults.
        if (record.fields.size() > columnOf.size())
            return CsvFailure{record.line, Text::CsvTooManyFields, {}, {}};
        // Rows must be contiguous: any record after a row with a blank community fails.
        if (endedAt)
            return CsvFailure{record.line, Text::CsvRowAfterEmpty, {}, {}};
        Row &row = rows[std::size_t(i - 1)];
        for (int f = 0; f < Row::FieldCount; ++f)
            row.field(f) = loadDefault(names.at(f));
        for (qsizetype c = 0; c < columnOf.size(); ++c) {
            const QString value = record.fields.value(c);
            if (firstNonXmlChar(value) >= 0)
                return CsvFailure{record.line, Text::CsvBadCharacter, {}, {}};
            row.field(columnOf.at(c)) = value;
        }
        // The row with the blank community is still stored and its line recorded, since it ends
        // the table.
        if (row.Community_Name.trimmed().isEmpty())
            endedAt = record.line;
        // lines[k] holds the CSV line of table row k + 1, which importCsv uses to place rule
        // failures.
        lines << record.line;
    }
    return std::nullopt;
}

} // namespace

DelimitedText parseDelimited(const QByteArray &utf8, char delimiter)
{
    ParseState s;
    csv_parser p;
    csv_init(&p, CSV_STRICT | CSV_STRICT_FINI);
    csv_set_delim(&p, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&p, noSpace);
    QByteArray data = utf8;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3); // a byte-order mark that some spreadsheets write
    // Fed a line at a time, so that each record knows where it starts.
    qsizetype at = 0;
    // Each chunk includes its '\n', and the last chunk runs to the end of the data. In strict mode
    // csv_parse takes fewer bytes than it was given on an error, and the loop stops at the first
    // bad line.
    while (at < data.size() && !s.out.badLine) {
        qsizetype end = data.indexOf('\n', at);
        end = end < 0 ? data.size() : end + 1;
        if (csv_parse(&p, data.constData() + at, size_t(end - at), onField, onRecord, &s) != size_t(end - at))
            s.out.badLine = s.line;
        at = end;
        ++s.line;
    }
    // The loop has counted one line past the last line fed.
    --s.line;
    // With CSV_STRICT_FINI an unterminated quote fails here. It is placed at recordLine when any
    // field has been read, otherwise at the last line fed.
    if (!s.out.badLine && csv_fini(&p, onField, onRecord, &s) != 0)
        s.out.badLine = s.recordLine ? s.recordLine : s.line;
    csv_free(&p);
    return s.out;
}

QByteArray writeDelimited(const QList<QStringList> &records, char delimiter, const QByteArray &lineEnd)
{
    QByteArray out;
    for (const QStringList &record : records) {
        for (qsizetype i = 0; i < record.size(); ++i) {
            if (i > 0)
                out += delimiter;
            const QByteArray field = record.at(i).toUtf8();
            if (!needsQuotes(record.at(i), delimiter)) {
                out += field;
                continue;
            }
            // Worst case every byte is a quote that gets doubled, plus two enclosing quotes: 'a"b'
            // is 3 bytes and gets 8, and csv_write2 writes 6 ("a""b" in quotes), the size that
            // resize keeps.
            QByteArray quoted(field.size() * 2 + 2, Qt::Uninitialized);
            quoted.resize(qsizetype(csv_write2(quoted.data(), size_t(quoted.size()), field.constData(),
                                               size_t(field.size()), CSV_QUOTE)));
            out += quoted;
        }
        out += lineEnd;
    }
    return out;
}

QList<QStringList> parseTsv(const QString &text)
{
    QList<QStringList> cells;
    // Any bad line is ignored here: the records read before it are returned.
    for (const DelimitedRecord &r : parseDelimited(text.toUtf8(), '\t').records)
        cells << r.fields;
    return cells;
}

QString toTsv(const QList<QStringList> &cells)
{
    return QString::fromUtf8(writeDelimited(cells, '\t', "\n"));
}

QByteArray exportCsv(const AccessTable &table, AccessPage page)
{
    // Comma and CRLF for files, where the TSV helpers use a tab and "\n".
    return writeDelimited(page == AccessPage::Read ? csvRows(table.read) : csvRows(table.write), ',', "\r\n");
}

CsvImport importCsv(const QByteArray &bytes, AccessPage page, const AccessTable &current)
{
    CsvImport result;
    // Starts as a copy of current, so the other page comes back unchanged.
    result.table = current;
    const DelimitedText text = parseDelimited(bytes, ',');
    if (text.badLine) {
        result.failure = CsvFailure{text.badLine, Text::CsvNotValid, {}, {}};
        return result;
    }
    if (text.records.isEmpty()) {
        result.failure = CsvFailure{1, Text::CsvNoHeader, {}, {}};
        return result;
    }
    QList<int> lines;
    // Only this page's rows are judged: the other page is checked on OK as always.
    AccessTable alone;
    if (page == AccessPage::Read) {
        result.failure = takeRows(text.records, alone.read, lines);
        result.table.read = alone.read;
    } else {
        result.failure = takeRows(text.records, alone.write, lines);
        result.table.write = alone.write;
    }
    if (result.failure)
        return result;
    if (const std::optional<AccessFailure> rule = checkAccessTable(alone)) {
        result.failure = CsvFailure{rule->row > 0 ? int(lines.value(rule->row - 1)) : 0, 0, {}, rule};
        return result;
    }
    // Overlaps are returned beside a successful import and do not make it fail.
    result.overlaps = (page == AccessPage::Read ? readArrayMap(alone) : writeArrayMap(alone)).overlaps;
    return result;
}

Result<QByteArray> readCsvFile(const QString &path)
{
    // The 16 MiB cap is checked twice: on the size before opening, and by reading one byte past
    // the cap, so a file that grows in between still fails.
    constexpr qint64 maxBytes = 16 * 1024 * 1024;
    const auto refused = [&](const QString &why) { return Result<QByteArray>{{}, why}; };
    const QFileInfo info(path);
    if (!info.exists())
        return refused(QStringLiteral("there is no such file"));
    if (!info.isFile())
        return refused(QStringLiteral("it is not a file"));
    if (info.size() > maxBytes)
        return refused(QStringLiteral("it is larger than 16 MiB"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString());
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return refused(QStringLiteral("it is larger than 16 MiB"));
    return {std::move(bytes), {}};
}

QString csvFailureMessage(const TextTable &texts, const CsvFailure &failure)
{
    // Only the unknown-column text gets %1 filled, with the column name.
    QString what = failure.rule ? accessFailureMessage(texts, *failure.rule) : texts[failure.textNo];
    if (failure.textNo == Text::CsvUnknownColumn)
        what = what.arg(failure.detail);
    // A positive line wraps the message in the CsvLine text, which receives the line number and
    // then the message.
    return failure.line > 0 ? texts[Text::CsvLine].arg(failure.line).arg(what) : what;
}

QString overlapMessage(const TextTable &texts, AccessPage page, const SpanOverlap &overlap)
{
    return texts[page == AccessPage::Read ? Text::ReadOverlap : Text::WriteOverlap]
        .arg(overlap.rowA)
        .arg(overlap.rowB)
        .arg(overlap.byte);
}

} // namespace tessaro
