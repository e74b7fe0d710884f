/*
 * Checks TextTable, the table of numbered interface texts: its built-in English contents and
 * placeholder blocks, how a single "STRn = text" line is parsed, how a file's bytes are decoded
 * and applied, and how Load_Lang picks a file inside a language folder. A fresh table is empty, so
 * most tests call Load_Default_Lang first and then apply lines or files over it, which makes every
 * expectation relative to the built-in English. The last test writes a file with toLanguageFile
 * and reads it back through decodeLangFile and applyLangText.
 */
#include "core/text/TextTable.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;

class TestTextTable : public QObject
{
    Q_OBJECT
private slots:
    void builtinTable();
    void quotedTexts_data();
    void quotedTexts();
    void langLine_data();
    void langLine();
    void laterLineWins();
    void lineEndings();
    void encodings_data();
    void encodings();
    void eightBitFileWithoutMark();
    void loadLang_data();
    void loadLang();
    void switchingLanguageRestoresBuiltins();
    void unreadableFileChangesNothing();
    void languageFileRoundTrip();
};

void TestTextTable::builtinTable()
{
    TextTable t;
    QCOMPARE(t.size(), 0);
    t.Load_Default_Lang();
    QCOMPARE(t.size(), 2300);
    int placeholders = 0;
    for (int n = 0; n < 2100; ++n) {
        const QString s = t[n];
        if (TextTable::isPlaceholder(n)) {
            QCOMPARE(s, QStringLiteral(" "));
            ++placeholders;
        } else {
            QVERIFY2(!s.trimmed().isEmpty(), qPrintable(QStringLiteral("#%1 is blank").arg(n)));
        }
    }
    QCOMPARE(placeholders, 818);
    // Block boundaries: last text of a block head, first placeholder after it.
    QVERIFY(!TextTable::isPlaceholder(1086));
    QVERIFY(TextTable::isPlaceholder(1087));
    QVERIFY(!TextTable::isPlaceholder(1103));
    QVERIFY(TextTable::isPlaceholder(1104));
    QVERIFY(!TextTable::isPlaceholder(1854));
    QVERIFY(TextTable::isPlaceholder(2099));
    // Texts added later are numbered from 2100 up.
    QVERIFY(!TextTable::isPlaceholder(2100));
    QVERIFY(!TextTable::isPlaceholder(2116));
    QVERIFY(TextTable::isPlaceholder(2299));
    QVERIFY(!TextTable::isPlaceholder(2300));
    // In the range added later a placeholder is known by its single blank, so isPlaceholder and
    // the stored text must agree entry by entry.
    for (int n = 2100; n < 2300; ++n)
        QCOMPARE(t[n] == QStringLiteral(" "), TextTable::isPlaceholder(n));
    QCOMPARE(t[2300], QString());
    QCOMPARE(t[-1], QString());
}

// Built-in texts are compared character for character, including the blanks at their ends that
// callers need when joining texts, inner double quotes, and misspellings that the windows show as
// they are.
void TestTextTable::quotedTexts_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::addRow("status, trailing blank") << 9    << QStringLiteral("None Configuration Opened ");
    QTest::addRow("opened status")          << 11   << QStringLiteral("Opened Configuration of the Converter : ");
    QTest::addRow("selected language")      << 55   << QStringLiteral("Selected Language : ");
    QTest::addRow("page")                   << 56   << QStringLiteral("Page ");
    QTest::addRow("page separator")         << 57   << QStringLiteral(" / ");
    QTest::addRow("language question")      << 67   << QStringLiteral("Do you want to change the Language from ");
    QTest::addRow("to")                     << 68   << QStringLiteral(" to ");
    QTest::addRow("question mark")          << 69   << QStringLiteral("?");
    QTest::addRow("options link")           << 65   << QStringLiteral("New Version Available. Click Here for more Details");
    QTest::addRow("typo kept")              << 48   << QStringLiteral("List of Avaliable Configurations");
    QTest::addRow("SNMP caption")           << 863  << QStringLiteral(" SNMP ");
    QTest::addRow("Modbus caption")         << 120  << QStringLiteral(" Modbus Slave ");
    QTest::addRow("grid header")            << 1016 << QStringLiteral("N");
    QTest::addRow("row prefix")             << 1060 << QStringLiteral("Error row ");
    QTest::addRow("inner quotes")           << 1079 << QStringLiteral("!! [SNMP Write] Descrtiption is not correct (allowed characters are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\"). First character must be a letter and must be lowercase");
    QTest::addRow("stop bits")              << 1829 << QStringLiteral("Stop Bits");
    QTest::addRow("authority length")       << 1836 << QStringLiteral("Authority must have at least 8 characters");
    // clang-format on
}

void TestTextTable::quotedTexts()
{
    QFETCH(int, n);
    QFETCH(QString, text);
    TextTable t;
    t.Load_Default_Lang();
    QCOMPARE(t[n], text);
}

void TestTextTable::langLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text"); // expected text of #n after the line
    // The pilcrow (U+00B6) marks where a text begins and ends in a file, so blanks next to it
    // survive the trimming done to the rest of the line.
    const QString pil = QString(QChar(0xB6));
    // clang-format off
    QTest::addRow("plain")                  << QStringLiteral("STR17 = New Configuration")  << 17 << QStringLiteral("New Configuration");
    QTest::addRow("blanks and tabs around") << QStringLiteral(" \t STR17 = New Configuration \t ") << 17 << QStringLiteral("New Configuration");
    QTest::addRow("comment")                << QStringLiteral("STR17 = New /#/ button of step 1") << 17 << QStringLiteral("New");
    QTest::addRow("pilcrows keep blank")    << QStringLiteral("STR9 = %1None Configuration Opened %1").arg(pil) << 9 << QStringLiteral("None Configuration Opened ");
    QTest::addRow("pilcrows and comment")   << QStringLiteral("STR57 = %1 / %1 /#/ page counter").arg(pil) << 57 << QStringLiteral(" / ");
    QTest::addRow("lone pilcrow: empty")    << QStringLiteral("STR3 = %1").arg(pil)         << 3  << QString();
    QTest::addRow("text ends at pilcrow")   << QStringLiteral("STR3 = Step %13").arg(pil)   << 3  << QStringLiteral("Step ");
    QTest::addRow("nothing after =")        << QStringLiteral("STR3 =")                     << 3  << QStringLiteral("Step 3");
    QTest::addRow("comment only")           << QStringLiteral("STR3 = /#/ comment only")    << 3  << QStringLiteral("Step 3");
    QTest::addRow("second =")               << QStringLiteral("STR3 = Step = 3")            << 3  << QStringLiteral("Step = 3");
    // The character just before "=" is taken as the separator, so in "STR12=Information" the 2 is
    // swallowed and the text lands on #1, while "STR5=Step" has no number left and changes
    // nothing.
    QTest::addRow("separator is a digit")   << QStringLiteral("STR12=Information")          << 1  << QStringLiteral("Information");
    QTest::addRow("separator only")         << QStringLiteral("STR5=Step")                  << 5  << QStringLiteral("Step 5");
    // Blanks between STR and the number are accepted, but a lower-case key, a heading before the
    // key and a line without "=" are all ignored.
    QTest::addRow("blank before number")    << QStringLiteral("STR 5 = Step")               << 5  << QStringLiteral("Step");
    QTest::addRow("lower-case key")         << QStringLiteral("str5 = Step")                << 5  << QStringLiteral("Step 5");
    // Numbers outside the table and numbers that do not parse are dropped, while 2099 and 2100, on
    // both sides of the old end, are accepted.
    QTest::addRow("above range")            << QStringLiteral("STR2300 = Step")             << 0  << QStringLiteral("Begin");
    QTest::addRow("a text added later")     << QStringLiteral("STR2100 = Zeile")            << 2100 << QStringLiteral("Zeile");
    QTest::addRow("negative")               << QStringLiteral("STR-1 = Step")               << 0  << QStringLiteral("Begin");
    QTest::addRow("not a number")           << QStringLiteral("STRx = Step")                << 0  << QStringLiteral("Begin");
    QTest::addRow("last entry")             << QStringLiteral("STR2099 = Last")             << 2099 << QStringLiteral("Last");
    QTest::addRow("heading line")           << QStringLiteral("[Main window] STR0 = x")     << 0  << QStringLiteral("Begin");
    QTest::addRow("no = at all")            << QStringLiteral("STR17 New")                  << 17 << QStringLiteral("New Configuration");
    // clang-format on
}

void TestTextTable::langLine()
{
    QFETCH(QString, line);
    QFETCH(int, n);
    QFETCH(QString, text);
    TextTable t;
    t.Load_Default_Lang();
    const QStringList before = t.texts();
    t.applyLangText(line);
    QCOMPARE(t[n], text);
    // No other entry changes.
    for (int i = 0; i < TextTable::Count; ++i) {
        if (i != n)
            QCOMPARE(t[i], before.at(i));
    }
}

void TestTextTable::laterLineWins()
{
    TextTable t;
    t.Load_Default_Lang();
    // Lines apply in file order, so a repeated number keeps the text of its last line.
    t.applyLangText(QStringLiteral("STR17 = First\nSTR17 = Second\n"));
    QCOMPARE(t[17], QStringLiteral("Second"));
}

void TestTextTable::lineEndings()
{
    TextTable t;
    t.Load_Default_Lang();
    // CRLF, a lone CR and a lone LF each end a line, and the last line needs no terminator.
    t.applyLangText(QStringLiteral("STR0 = A\r\nSTR1 = B\rSTR2 = C\nSTR3 = D"));
    QCOMPARE(t[0], QStringLiteral("A"));
    QCOMPARE(t[1], QStringLiteral("B"));
    QCOMPARE(t[2], QStringLiteral("C"));
    QCOMPARE(t[3], QStringLiteral("D"));
}

void TestTextTable::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The euro sign is outside Latin-1, so it comes back intact only when the real Unicode
    // encoding is found, from the byte-order mark or, without one, by reading the file as UTF-8.
    // The CRLF must not end up in the text.
    const QString content = QStringLiteral("STR17 = Nuova configurazione \u00e8\u20ac\r\n");
    QStringEncoder le(QStringConverter::Utf16LE), be(QStringConverter::Utf16BE);
    // clang-format off
    QTest::addRow("UTF-8 with mark")  << QByteArray("\xEF\xBB\xBF") + content.toUtf8();
    QTest::addRow("UTF-16 LE")        << QByteArray("\xFF\xFE") + QByteArray(le.encode(content));
    QTest::addRow("UTF-16 BE")        << QByteArray("\xFE\xFF") + QByteArray(be.encode(content));
    QTest::addRow("no mark, UTF-8")   << content.toUtf8();
    // clang-format on
}

void TestTextTable::encodings()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Italiano.lng"));
    QVERIFY(writeFile(path, bytes));
    TextTable t;
    t.Load_Default_Lang();
    QVERIFY(t.Read_Lang_File(path));
    QCOMPARE(t[17], QStringLiteral("Nuova configurazione \u00e8\u20ac"));
}

void TestTextTable::eightBitFileWithoutMark()
{
    // Not UTF-8: read in the system's 8-bit code page, every line still applies.
    const QString text = TextTable::decodeLangFile("STR17 = Caf\xe9\nSTR18 = Apri\n");
    TextTable t;
    t.Load_Default_Lang();
    t.applyLangText(text);
    QVERIFY(t[17].startsWith(QStringLiteral("Caf")));
    QCOMPARE(t[17].size(), 4);
    QCOMPARE(t[18], QStringLiteral("Apri"));
}

void TestTextTable::loadLang_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("englishFile");
    QTest::addColumn<QString>("expectedLanguage");
    QTest::addColumn<QString>("text17");
    // clang-format off
    QTest::addRow("file present")                << QStringLiteral("Italiano") << false << QStringLiteral("Italiano") << QStringLiteral("Nuova");
    QTest::addRow("missing, no English.lng")     << QStringLiteral("Klingon")  << false << QStringLiteral("English")  << QStringLiteral("New Configuration");
    QTest::addRow("missing, English.lng exists") << QStringLiteral("Klingon")  << true  << QStringLiteral("English")  << QStringLiteral("New (en)");
    QTest::addRow("climbs out of LANGUAGE")      << QStringLiteral("../evil")  << true  << QStringLiteral("English")  << QStringLiteral("New (en)");
    QTest::addRow("absolute path")               << QStringLiteral("/tmp/evil") << false << QStringLiteral("English") << QStringLiteral("New Configuration");
    QTest::addRow("empty name")                  << QString()                  << false << QStringLiteral("English")  << QStringLiteral("New Configuration");
    // clang-format on
}

void TestTextTable::loadLang()
{
    QFETCH(QString, language);
    QFETCH(bool, englishFile);
    QFETCH(QString, expectedLanguage);
    QFETCH(QString, text17);
    QTemporaryDir dir;
    const QString langDir = dir.filePath(QStringLiteral("LANGUAGE"));
    QVERIFY(QDir().mkpath(langDir));
    QVERIFY(writeFile(langDir + QStringLiteral("/Italiano.lng"), "STR17 = Nuova\n"));
    // evil.lng lies just outside LANGUAGE, where "../evil" would reach it; no row expects its text
    // to appear.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("evil.lng")), "STR17 = Evil\n"));
    if (englishFile)
        QVERIFY(writeFile(langDir + QStringLiteral("/English.lng"), "STR17 = New (en)\n"));
    TextTable t;
    QCOMPARE(t.Load_Lang(language, langDir), expectedLanguage);
    QCOMPARE(t[17], text17);
    // The full table is present even when no file was read, so Load_Lang loads the built-ins
    // itself.
    QCOMPARE(t.size(), 2300);
}

void TestTextTable::switchingLanguageRestoresBuiltins()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("A.lng")), "STR17 = Nuova\n"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("B.lng")), "STR18 = Apri\n"));
    TextTable t;
    // Load_Lang starts again from the built-ins, so B's file, which says nothing about #17, leaves
    // it in English instead of A's "Nuova".
    t.Load_Lang(QStringLiteral("A"), dir.path());
    QCOMPARE(t[17], QStringLiteral("Nuova"));
    t.Load_Lang(QStringLiteral("B"), dir.path());
    QCOMPARE(t[17], QStringLiteral("New Configuration"));
    QCOMPARE(t[18], QStringLiteral("Apri"));
}

void TestTextTable::unreadableFileChangesNothing()
{
    QTemporaryDir dir;
    TextTable t;
    t.Load_Default_Lang();
    // A folder named like a language file cannot be read as one.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Dir.lng"))));
    QVERIFY(!t.Read_Lang_File(dir.filePath(QStringLiteral("Dir.lng"))));
    QVERIFY(!t.Read_Lang_File(dir.filePath(QStringLiteral("absent.lng"))));
    QCOMPARE(t[17], QStringLiteral("New Configuration"));
}

void TestTextTable::languageFileRoundTrip()
{
    TextTable t;
    t.Load_Default_Lang();
    // The texts cover an entry emptied by two pilcrows, a tab kept between pilcrows and a
    // non-ASCII letter.
    t.applyLangText(QStringLiteral("STR3 = \u00b6\u00b6\nSTR4 = \u00b6\tTabbed\u00b6\nSTR5 = Caf\u00e9"));
    const QByteArray file = t.toLanguageFile();
    QVERIFY(!file.startsWith("\xEF\xBB\xBF"));
    // One newline-ended line per entry, 2300 in all, with no byte-order mark in front.
    QCOMPARE(file.count('\n'), 2300);
    TextTable back;
    back.Load_Default_Lang();
    // Every entry is first set to "changed", so the comparison passes only if the written file
    // sets each entry again, the emptied one included.
    for (int n = 0; n < TextTable::Count; ++n)
        back.applyLangText(QStringLiteral("STR%1 = changed").arg(n));
    back.applyLangText(TextTable::decodeLangFile(file));
    QCOMPARE(back.texts(), t.texts());
}

QTEST_APPLESS_MAIN(TestTextTable)
#include "tst_texttable.moc"
