/*
 * Checks that readInt accepts, refuses and reads values exactly as QString::toInt does in base 10.
 * Each table row is checked against both readers and against readInt on a view cut from a longer
 * text. An exhaustive run over short texts then compares the two readers directly.
 */
#include "core/common/Numbers.h"

#include <QTest>

using namespace tessaro;
using namespace Qt::StringLiterals;

// readInt reads plain numbers in place and must accept and refuse exactly what QString::toInt does in
// base 10, which every file reader relied on before.
class TestNumbers : public QObject
{
    Q_OBJECT
private slots:
    void readIntCases_data();
    void readIntCases();
    void readIntAgreesWithToIntOnShortTexts();
};

namespace {

// This is the reference behaviour: toInt's ok flag becomes an empty optional, so a refusal
// compares equal to the table's expectation regardless of the value column.
std::optional<int> viaToInt(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

void TestNumbers::readIntCases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    // clang-format off
    QTest::addRow("digits")                 << u"5000"_s             << true  << 5000;
    QTest::addRow("zero")                   << u"0"_s                << true  << 0;
    QTest::addRow("leading zeros")          << u"007"_s              << true  << 7;
    QTest::addRow("plus sign")              << u"+12"_s              << true  << 12;
    QTest::addRow("minus sign")             << u"-12"_s              << true  << -12;
    QTest::addRow("minus zero")             << u"-0"_s               << true  << 0;
    QTest::addRow("nine digits")            << u"999999999"_s        << true  << 999999999;
    QTest::addRow("largest int")            << u"2147483647"_s       << true  << 2147483647;
    // The value is written as -2147483647 - 1 because the literal 2147483648 does not fit in int
    // before the minus applies.
    QTest::addRow("smallest int")           << u"-2147483648"_s      << true  << int(-2147483647 - 1);
    QTest::addRow("one past largest")       << u"2147483648"_s       << false << 0;
    QTest::addRow("one past smallest")      << u"-2147483649"_s      << false << 0;
    // Leading zeros do not shield an overflow: 5000000000 is still above the largest int once the
    // zeros are dropped.
    QTest::addRow("zeros then too large")   << u"0005000000000"_s    << false << 0;
    QTest::addRow("many leading zeros")     << u"0000000000042"_s    << true  << 42;
    QTest::addRow("blank before")           << u" 5"_s               << true  << 5;
    QTest::addRow("blank after")            << u"5 "_s               << true  << 5;
    QTest::addRow("tab and line break")     << u"\t5\n"_s            << true  << 5;
    QTest::addRow("blank inside")           << u"5 0"_s              << false << 0;
    QTest::addRow("blank after the sign")   << u"- 5"_s              << false << 0;
    // Only ASCII blanks such as space, tab and line break are trimmed; the no-break space, like
    // the look-alike digits and the minus character below, is refused.
    QTest::addRow("no-break space")         << u"\u00a05"_s          << false << 0;
    QTest::addRow("two signs")              << u"+-5"_s              << false << 0;
    QTest::addRow("sign alone")             << u"-"_s                << false << 0;
    QTest::addRow("empty")                  << QString()             << false << 0;
    QTest::addRow("blanks only")            << u"  "_s               << false << 0;
    QTest::addRow("Arabic-Indic digit")     << u"\u0665"_s           << false << 0;
    QTest::addRow("full-width digit")       << u"\uff15"_s           << false << 0;
    QTest::addRow("minus sign character")   << u"\u22125"_s          << false << 0;
    QTest::addRow("group separator")        << u"1,000"_s            << false << 0;
    QTest::addRow("exponent")               << u"1e3"_s              << false << 0;
    QTest::addRow("hexadecimal")            << u"0x10"_s             << false << 0;
    QTest::addRow("decimal point")          << u"5."_s               << false << 0;
    QTest::addRow("letters")                << u"abc"_s              << false << 0;
    // clang-format on
}

void TestNumbers::readIntCases()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const std::optional<int> expected = ok ? std::optional<int>(value) : std::nullopt;
    QCOMPARE(readInt(text), expected);
    QCOMPARE(viaToInt(text), expected);
    // A view into a longer text reads only its own characters.
    const QString padded = u"9"_s + text + u"9"_s;
    QCOMPARE(readInt(QStringView(padded).sliced(1, text.size())), expected);
}

// The alphabet has 11 characters, so the run covers 1 + 11 + 121 + 1331 + 14641 = 16105 texts, the
// empty one included.
void TestNumbers::readIntAgreesWithToIntOnShortTexts()
{
    // Every text of up to four characters from digits, signs, blanks and look-alikes.
    const QString alphabet = u"019+- \t\u00a0\u0665x."_s;
    QList<QString> texts{QString()};
    for (int length = 1; length <= 4; ++length) {
        QList<QString> longer;
        for (const QString &t : std::as_const(texts)) {
            // Each round extends only the texts one character shorter than the new length, so no
            // text is built twice as the list grows.
            if (t.size() == length - 1) {
                for (const QChar c : alphabet)
                    longer.append(t + c);
            }
        }
        texts += longer;
    }
    for (const QString &t : std::as_const(texts))
        QVERIFY2(readInt(t) == viaToInt(t), qPrintable(u"text \"%1\""_s.arg(t)));
}

// The test runs without an application object, since readInt and toInt need none.
QTEST_APPLESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
