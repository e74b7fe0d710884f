#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tessaro {

// The user-interface texts: exactly 2300 entries, #0 to #2299, built-in English first, then any
// language file on top. The first 2100 are the original table; texts added since are numbered from
// 2100 up, so that no language file's existing entry changes meaning, and the numbers after them
// are placeholders.
class TextTable
{
public:
    static constexpr int Count = 2300;

    TextTable() = default; // empty until Load_Default_Lang

    // Text #n; a number outside 0..Count-1, or an empty table, gives an empty text.
    QString text(int n) const;
    QString operator[](int n) const { return text(n); }
    int size() const { return int(m_texts.size()); }
    const QStringList &texts() const { return m_texts; }

    void Load_Default_Lang();

    // Applies the text lines of a language file; false when the file cannot be read (nothing changes).
    bool Read_Lang_File(const QString &path);
    // Applies decoded language file content, line by line.
    void applyLangText(const QString &content);

    // Built-in texts, then LANGUAGE/<language>.lng, else English.lng. Answers the language used:
    // `language`, or "English" when its file is missing. A language that is not a plain file name
    // counts as a missing file.
    QString Load_Lang(const QString &language, const QString &languageDir);
    // The language whose texts are loaded ("English" for the built-in ones).
    const QString &language() const { return m_language; }

    // The whole table as a language file that Read_Lang_File reads back to the same texts.
    QByteArray toLanguageFile() const;

    // Decodes a language file: byte-order mark for UTF-8 and UTF-16; without one, valid UTF-8 as such
    // and anything else in the system's 8-bit code page.
    static QString decodeLangFile(const QByteArray &bytes);

    // True for the numbers that hold a single-blank placeholder among the built-in texts.
    static bool isPlaceholder(int n);

private:
    QStringList m_texts;
    QString m_language = QStringLiteral("English");
};

// The locale of a language as the configurator names it (its language file's name): the shipped
// languages by a table, any other by the system's locale. Qt's own texts (Yes, No, the file
// dialog) follow it.
QLocale languageLocale(const QString &language);

} // namespace tessaro
