/*
 * Runs the tessaro-cli binary as a child process and checks its texts command: the built-in table
 * printed as "STRn = text" lines, a language file laid over that table, and a language file that
 * cannot be read. Every test goes through cli, which returns the exit code and both output
 * streams. builtinTexts then feeds the printed output back through TextTable to show that printing
 * loses nothing.
 */
#include "text/TextTable.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

class TestCliTexts : public QObject
{
    Q_OBJECT
private slots:
    void builtinTexts();
    void withLanguage();
    void unreadableLanguage_data();
    void unreadableLanguage();

private:
    struct Run
    {
        int code;
        QByteArray out, err;
    };
    Run cli(const QStringList &args);
};

TestCliTexts::Run TestCliTexts::cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(TESSARO_CLI), args);
    // A run that does not finish within 30 s yields code -1 and empty output, so the checks that
    // follow fail instead of waiting forever.
    if (!p.waitForFinished(30000))
        return {-1, {}, {}};
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

void TestCliTexts::builtinTexts()
{
    const Run r = cli({QStringLiteral("texts")});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.count('\n'), 2100);
    QVERIFY(r.out.startsWith("STR0 = Begin\n"));
    QVERIFY(r.out.contains(QStringLiteral("STR9 = \u00b6None Configuration Opened \u00b6\n").toUtf8()));
    TextTable builtin, read;
    builtin.Load_Default_Lang();
    read.Load_Default_Lang();
    // Decoding the printed output and laying it over the defaults must give back exactly the
    // built-in table, so no text is altered or dropped by printing.
    read.applyLangText(TextTable::decodeLangFile(r.out));
    QCOMPARE(read.texts(), builtin.texts());
}

void TestCliTexts::withLanguage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Italiano.lng"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file starts with a UTF-8 byte order mark and ends its lines with CRLF, yet the checks
    // below expect plain \n lines in the output.
    f.write("\xEF\xBB\xBFSTR17 = Nuova configurazione\r\nSTR9 = \xC2\xB6Nessuna \xC2\xB6\r\n");
    f.close();
    const Run r = cli({QStringLiteral("texts"), QStringLiteral("--language"), path});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("STR17 = Nuova configurazione\n"));
    QVERIFY(r.out.contains(QStringLiteral("STR9 = \u00b6Nessuna \u00b6\n").toUtf8()));
    // STR18 is absent from the language file, so it keeps its built-in English text.
    QVERIFY(r.out.contains("STR18 = Open Configuration\n"));
}

void TestCliTexts::unreadableLanguage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addRow("missing") << QStringLiteral("no-such.lng");
    // Inside the temporary folder "." names that folder itself: the path exists but is not a
    // readable file.
    QTest::addRow("a folder") << QStringLiteral(".");
}

void TestCliTexts::unreadableLanguage()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    const Run r = cli({QStringLiteral("texts"), QStringLiteral("--language"), dir.filePath(file)});
    QVERIFY(r.code != 0);
    // On failure nothing reaches standard output; the reason appears only on standard error.
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.contains("cannot read language file"));
}

QTEST_GUILESS_MAIN(TestCliTexts)
#include "tst_cli_texts.moc"
