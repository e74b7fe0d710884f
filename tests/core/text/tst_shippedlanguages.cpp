// The language files and flag pictures installed into LANGUAGE: every translation is read the way the
// configurator reads it and compared entry by entry with the built-in English texts.
#include "core/text/BuiltinTexts.h"
#include "core/text/TextTable.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QtEndian>

#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

const QString kLangDir = QStringLiteral(TESSARO_LANG_SOURCE_DIR);

QString english(int n)
{
    static TextTable table;
    if (table.size() == 0)
        table.Load_Default_Lang();
    return table[n];
}

// The numbers whose built-in texts the windows show (every other entry is a placeholder or unused).
QList<int> shownNumbers()
{
    QList<int> numbers;
    for (int i = 0; i < kBuiltinTextCount; ++i)
        numbers.append(kBuiltinTexts[i].number);
    return numbers;
}

// The blanks the loader would trim, and that only the file's pilcrows keep.
QString leadingBlanks(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i].unicode() <= 0x20)
        ++i;
    return s.left(i);
}

QString trailingBlanks(const QString &s)
{
    qsizetype i = s.size();
    while (i > 0 && s[i - 1].unicode() <= 0x20)
        --i;
    return s.mid(i);
}

// Limits, examples and counts in a message ("between 1 and 247", "192.168.1.125") must survive.
QStringList numbersIn(const QString &s)
{
    QStringList found;
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    for (auto it = digits.globalMatch(s); it.hasNext();)
        found.append(it.next().captured());
    found.sort();
    return found;
}

// Protocol names and list entries that the windows show untranslated ("Int", "String", "Hex").
QStringList fixedWordsIn(const QString &s)
{
    static const QStringList words = {
        QStringLiteral("SNMP"), QStringLiteral("Modbus"), QStringLiteral("MIB"), QStringLiteral("UDP"),
        QStringLiteral("TCP"),  QStringLiteral("IP"),     QStringLiteral("Int"), QStringLiteral("String"),
        QStringLiteral("Hex"),  QStringLiteral("CMD"),
    };
    QStringList found;
    for (const QString &w : words) {
        if (s.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(w))))
            found.append(w);
    }
    return found;
}

struct Bmp
{
    bool valid = false;
    int width = 0, height = 0, bits = 0;
};

Bmp readBmpHeader(const QByteArray &b)
{
    Bmp bmp;
    if (b.size() < 54 || !b.startsWith("BM") ||
        qFromLittleEndian<quint32>(b.constData() + 2) != quint32(b.size()))
        return bmp;
    bmp.valid = true;
    bmp.width = qFromLittleEndian<qint32>(b.constData() + 18);
    bmp.height = qAbs(qFromLittleEndian<qint32>(b.constData() + 22));
    bmp.bits = qFromLittleEndian<quint16>(b.constData() + 28);
    return bmp;
}

} // namespace

class TestShippedLanguages : public QObject
{
    Q_OBJECT
private slots:
    void theFourTranslationsAreShipped();
    void translation_data();
    void translation();
    void englishFileIsTheBuiltinTable();
    void defaultFlag();
};

void TestShippedLanguages::theFourTranslationsAreShipped()
{
    const QStringList files = QDir(kLangDir).entryList({QStringLiteral("*.lng")}, QDir::Files);
    for (const char *name : {"Italiano", "Deutsch", "Français", "Español"})
        QVERIFY2(files.contains(QString::fromUtf8(name) + QStringLiteral(".lng")), name);
}

void TestShippedLanguages::translation_data()
{
    QTest::addColumn<QString>("language");
    // Every language file in the folder that is installed, so a new one is checked the day it is added.
    const QStringList files = QDir(kLangDir).entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString language = file.chopped(4);
        QTest::newRow(qPrintable(language)) << language;
    }
}

void TestShippedLanguages::translation()
{
    QFETCH(QString, language);
    const QString path = kLangDir + u'/' + language + QStringLiteral(".lng");

    // Written the way `tessaro-cli texts` writes: UTF-8 without a byte-order mark, one canonical
    // "STRn = text" line per entry, each number once and inside the table.
    const QByteArray bytes = readFile(path);
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    const QString content = QString::fromUtf8(bytes);
    QCOMPARE(content.toUtf8(), bytes); // valid UTF-8
    static const QRegularExpression textLine(QStringLiteral("^STR(\\d+) = (\\S.*)$"));
    QSet<int> numbers;
    const QStringList lines = content.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (!line.startsWith(u"STR"))
            continue;
        const QString where = QStringLiteral("line %1: %2").arg(i + 1).arg(line);
        const QRegularExpressionMatch m = textLine.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(where));
        const int n = m.captured(1).toInt();
        QVERIFY2(n >= 0 && n < TextTable::Count, qPrintable(where + QStringLiteral(" (outside the table)")));
        QVERIFY2(!numbers.contains(n), qPrintable(where + QStringLiteral(" (number already set above)")));
        numbers.insert(n);
    }

    TextTable table;
    table.Load_Default_Lang();
    QVERIFY(table.Read_Lang_File(path));
    QCOMPARE(table.size(), TextTable::Count);

    const QList<int> shown = shownNumbers();
    for (int n : shown) {
        const QString en = english(n);
        const QString tr = table[n];
        const QString what = QStringLiteral("#%1 \"%2\" -> \"%3\"").arg(n).arg(en, tr);
        QVERIFY2(numbers.contains(n),
                 qPrintable(QStringLiteral("#%1 \"%2\" is not translated").arg(n).arg(en)));
        QVERIFY2(tr.trimmed().isEmpty() == en.trimmed().isEmpty(),
                 qPrintable(what + QStringLiteral(": empty")));
        // Texts are joined to others ("Page " + 2 + " / " + 3): their blanks at the ends must stay.
        QVERIFY2(leadingBlanks(tr) == leadingBlanks(en),
                 qPrintable(what + QStringLiteral(": leading blanks")));
        QVERIFY2(trailingBlanks(tr) == trailingBlanks(en),
                 qPrintable(what + QStringLiteral(": trailing blanks")));
        QVERIFY2(numbersIn(tr) == numbersIn(en), qPrintable(what + QStringLiteral(": numbers")));
        const QStringList fixedWords = fixedWordsIn(tr);
        for (const QString &w : fixedWordsIn(en))
            QVERIFY2(fixedWords.contains(w), qPrintable(what + QStringLiteral(": keeps ") + w));
    }
    // Placeholders and unused entries may be copied, but never changed.
    for (int n : std::as_const(numbers)) {
        if (!shown.contains(n))
            QVERIFY2(table[n] == english(n),
                     qPrintable(QStringLiteral("#%1 is not shown but changed").arg(n)));
    }

    // The options dialog shows the language beside its own 48 x 48 flag.
    const Bmp flag = readBmpHeader(readFile(kLangDir + u'/' + language + QStringLiteral(".bmp")));
    QVERIFY2(flag.valid, "missing or broken flag picture");
    QCOMPARE(flag.width, 48);
    QCOMPARE(flag.height, 48);
}

void TestShippedLanguages::englishFileIsTheBuiltinTable()
{
    // English.lng is made at build time; read over any other language it gives back every built-in text.
    TextTable table;
    table.Load_Default_Lang();
    QVERIFY(table.Read_Lang_File(kLangDir + QStringLiteral("/Deutsch.lng")));
    QVERIFY(table.Read_Lang_File(QStringLiteral(TESSARO_ENGLISH_LNG)));
    for (int n = 0; n < TextTable::Count; ++n)
        QCOMPARE(table[n], english(n));
    const Bmp flag = readBmpHeader(readFile(kLangDir + QStringLiteral("/English.bmp")));
    QVERIFY(flag.valid);
    QCOMPARE(flag.width, 48);
}

void TestShippedLanguages::defaultFlag()
{
    const Bmp flag = readBmpHeader(readFile(kLangDir + QStringLiteral("/DefaultFlag.bmp")));
    QVERIFY(flag.valid);
    QCOMPARE(flag.width, 48);
    QCOMPARE(flag.height, 48);
    QCOMPARE(flag.bits, 24);
}

QTEST_APPLESS_MAIN(TestShippedLanguages)
#include "tst_shippedlanguages.moc"
