/*
 * Keeps the numbered user-interface texts. Load_Default_Lang fills all Count entries with
 * single-blank placeholders, "(unused)" markers and the built-in English texts. applyLangText then
 * overwrites entries from a language file's STR lines. Read_Lang_File and Load_Lang reach
 * applyLangText through decodeLangFile, which picks the encoding from the file's bytes.
 * toLanguageFile writes the table back in the same line format, wrapping a text in pilcrows where
 * trimming would otherwise change it.
 */
#include "core/text/TextTable.h"

#include "core/common/Paths.h"
#include "core/text/BuiltinTexts.h"

#include <QFile>
#include <QStringDecoder>
#include <iterator>

namespace tessaro {

namespace {

// From #1100 on, numbers come in blocks of a hundred: the block's texts, then placeholders.
struct Range
{
    // Both ends are inclusive, so {1104, 1199} covers 96 numbers.
    int first, last;
};
constexpr Range kPlaceholders[] = {
    {1087, 1099}, {1104, 1199}, {1243, 1299}, {1305, 1399}, {1407, 1499}, {1511, 1599},
    {1609, 1699}, {1716, 1799}, {1855, 1899}, {1939, 1999}, {2006, 2099},
};

// Texts added later start here; any number from here on without a built-in text is a placeholder.
constexpr int kAddedTexts = 2100;

// Entries that belong to windows of other converter models: never shown by this configurator.
const QString kUnused = QStringLiteral("(unused)");
// Wraps a text whose edge blanks must survive trimming; a leading one is dropped and the text ends
// at the next one.
const QChar kPilcrow = QChar(0x00B6);
// Everything from this marker on is a comment on the line.
const QString kComment = QStringLiteral("/#/");

// Space and every control character up to U+0020 count as blanks for trimming.
bool isLow(QChar c)
{
    return c.unicode() <= 0x20;
}

QStringView trimLow(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isLow(s[b]))
        ++b;
    while (e > b && isLow(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

} // namespace

// Below kAddedTexts the range table decides: 1150 lies in {1104, 1199} and is a placeholder, while
// 1100 is not. From kAddedTexts on, every number under Count without a built-in text is one.
bool TextTable::isPlaceholder(int n)
{
    if (n >= kAddedTexts) {
        for (int i = 0; i < kBuiltinTextCount; ++i) {
            if (kBuiltinTexts[i].number == n)
                return false;
        }
        return n < Count;
    }
    for (const Range &r : kPlaceholders) {
        if (n >= r.first && n <= r.last)
            return true;
    }
    return false;
}

QString TextTable::text(int n) const
{
    if (n < 0 || n >= m_texts.size())
        return {};
    return m_texts.at(n);
}

void TextTable::Load_Default_Lang()
{
    m_language = QStringLiteral("English");
    m_texts.clear();
    m_texts.reserve(Count);
    for (int n = 0; n < Count; ++n)
        m_texts.append(isPlaceholder(n) ? QStringLiteral(" ") : kUnused);
    // The built-in texts go in after the fill, so they replace the placeholder or "(unused)" at
    // their numbers.
    for (int i = 0; i < kBuiltinTextCount; ++i)
        m_texts[kBuiltinTexts[i].number] = QString::fromUtf16(kBuiltinTexts[i].text);
}

QString TextTable::decodeLangFile(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2));
    // Without a mark: text that is valid UTF-8 is taken as such (what `tessaro-cli texts` writes),
    // anything else is read in the system's 8-bit code page.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // Stateless decoding checked with hasError means that one invalid sequence anywhere sends the
    // whole file to the code page.
    if (!utf8.hasError())
        return text;
    return QStringDecoder(QStringConverter::System).decode(bytes);
}

bool TextTable::Read_Lang_File(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // A read error returns before applyLangText, so the table is left as it was.
    if (f.error() != QFileDevice::NoError)
        return false;
    applyLangText(decodeLangFile(bytes));
    return true;
}

void TextTable::applyLangText(const QString &content)
{
    // A table that was never filled gets the defaults first, so every number in range can be
    // written.
    if (m_texts.size() != Count)
        Load_Default_Lang();
    qsizetype start = 0;
    const qsizetype size = content.size();
    // The test is <= size so that the text after the last line break is handled as a line too; CR,
    // LF and CRLF each end one line.
    while (start <= size) {
        qsizetype end = start;
        while (end < size && content[end] != u'\r' && content[end] != u'\n')
            ++end;
        const QStringView line = trimLow(QStringView(content).mid(start, end - start));
        start = end + 1;
        if (end + 1 < size && content[end] == u'\r' && content[end + 1] == u'\n')
            ++start;

        if (!line.startsWith(u"STR"))
            continue;
        const qsizetype eq = line.indexOf(u'='); // 0-based; the character before it is the separator
        if (eq < 5)
            continue; // the number field is empty
        bool ok = false;
        // Takes the characters between "STR" and the one before '=': "STR12 = x" gives eq 6 and
        // the number "12". Duplicate numbers are applied in turn, so the last line wins.
        const int n = trimLow(line.mid(3, eq - 4)).toInt(&ok, 10);
        if (!ok || n < 0 || n >= Count)
            continue;
        QStringView text = trimLow(line.mid(eq + 1));
        // An empty value keeps the current text rather than clearing it.
        if (text.isEmpty())
            continue;
        if (const qsizetype c = text.indexOf(kComment); c >= 0) {
            text = trimLow(text.left(c));
            if (text.isEmpty())
                continue;
        }
        // Trimming happened first, so blanks inside pilcrows stay: "¶ a ¶" gives " a ".
        if (text.startsWith(kPilcrow))
            text = text.mid(1);
        if (const qsizetype p = text.indexOf(kPilcrow); p >= 0)
            text = text.left(p);
        m_texts[n] = text.toString();
    }
}

QString TextTable::Load_Lang(const QString &language, const QString &languageDir)
{
    // Resetting first means a language file overrides only the numbers it names, and nothing of an
    // earlier language remains.
    Load_Default_Lang();
    const QString file = joinPath(languageDir, language + QStringLiteral(".lng"));
    if (isPlainName(language) && QFile::exists(file)) {
        Read_Lang_File(file);
        m_language = language;
        return language;
    }
    const QString english = joinPath(languageDir, QStringLiteral("English.lng"));
    if (QFile::exists(english))
        Read_Lang_File(english);
    m_language = QStringLiteral("English");
    return m_language;
}

QLocale languageLocale(const QString &language)
{
    // Matching is exact and case-sensitive; any other name gets the system locale.
    static const std::pair<const char16_t *, QLocale::Language> shipped[] = {
        {u"English", QLocale::English}, {u"Deutsch", QLocale::German},   {u"Español", QLocale::Spanish},
        {u"Français", QLocale::French}, {u"Italiano", QLocale::Italian},
    };
    for (const auto &[name, locale] : shipped) {
        if (language == QStringView(name))
            return QLocale(locale);
    }
    return QLocale::system();
}

QByteArray TextTable::toLanguageFile() const
{
    QString out;
    for (int n = 0; n < m_texts.size(); ++n) {
        const QString &t = m_texts.at(n);
        // Blanks at the ends, or an empty text, survive only between pilcrows.
        const bool delimit = t.isEmpty() || isLow(t.front()) || isLow(t.back()) || t.front() == kPilcrow;
        out += QStringLiteral("STR%1 = ").arg(n);
        out += delimit ? kPilcrow + t + kPilcrow : t;
        out += u'\n';
    }
    // Written as UTF-8 without a mark, which decodeLangFile accepts as valid UTF-8.
    return out.toUtf8();
}

} // namespace tessaro
