// Every XML writer of the system, fed random texts with every Latin-1 character and a few beyond: what
// it writes reads back equal, or it refuses naming the field and leaves the old file as it was.
#include "core/comm/CommSettings.h"
#include "core/common/XmlText.h"
#include "core/image/ConfigImage.h"
#include "core/shell/AppSettings.h"
#include "core/snmp/AccessTable.h"
#include "core/update/JobReader.h"
#include "core/update/UpdaterJob.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

// Each _data slot supplies the rows for the test slot of the same name without the suffix; QTest
// runs the slots in the order declared.
class TestWriters : public QObject
{
    Q_OBJECT
private slots:
    void nonXmlChars_data();
    void nonXmlChars();
    void parGen();
    void accessTable();
    void settings();
    void updaterJob();
    void refusalLeavesTheOldFile();
};

namespace {

// Rounds per writer. accessTable runs a quarter of them, 100, since each of its rounds fills up to
// three rows in each of two tables.
constexpr int kRounds = 400;

// Builds a one-character string from a single UTF-16 unit, so that a lone surrogate half can be
// put into a text on its own.
QString half(char16_t surrogate)
{
    return QString(QChar(surrogate));
}

// A text of up to 12 characters: mostly U+0000..U+00FF, sometimes a character from beyond that
// (a surrogate pair, a lone half of one, the two non-characters, the euro sign). Half of the rounds
// draw only characters a file can hold, so that both the refusal and the reading back are exercised.
QString randomText(QRandomGenerator &rng, bool writable)
{
    // beyond holds seven UTF-16 units: the euro sign, U+FFFE, U+FFFF, a lone high half, a lone low
    // half, and the two halves of U+1F600. beyond.back() is therefore the low half of that pair.
    static const QString beyond =
        u"\u20AC\uFFFE\uFFFF"_s + half(0xD800) + half(0xDC00) + QString::fromUcs4(U"\U0001F600");
    QString s;
    // bounded(13) gives 0 to 12, so a text may be empty. A drawn piece can be two units long, so s
    // may end one unit past n.
    const int n = int(rng.bounded(13));
    while (s.size() < n) {
        QString c = rng.bounded(10) == 0 ? QString(beyond.at(rng.bounded(int(beyond.size()))))
                                         : QString(QChar(char16_t(rng.bounded(256))));
        // A high half drawn from beyond is completed in one case out of two, so both lone and
        // paired halves reach the check below.
        if (c.at(0).isHighSurrogate() && rng.bounded(2) == 0)
            c += beyond.back(); // the other half of the pair
        // In writable rounds, a piece that firstNonXmlChar rejects is dropped and another is
        // drawn. Since a lone high half is rejected, only completed pairs survive there.
        if (!writable || firstNonXmlChar(c) < 0)
            s += c;
    }
    return s;
}

// The name the writer's refusal must carry, when any of the texts cannot be written.
struct Expectation
{
    // names and texts run in parallel: names.at(i) is the field name under which texts.at(i) is
    // written.
    QStringList names;
    QStringList texts;
    // Returns the name of the first text, in the order the fields were added, that holds a
    // character firstNonXmlChar rejects; it returns an empty string when every text can be stored.
    QString firstBad() const
    {
        for (int i = 0; i < texts.size(); ++i) {
            if (firstNonXmlChar(texts.at(i)) >= 0)
                return names.at(i);
        }
        return {};
    }
};

// Checks one round: a refusal names the first field that cannot be written; otherwise `readsBack`.
template <typename ReadsBack>
void checkRound(const XmlTextCheck &check, const WriteResult &refusal, const Expectation &e,
                ReadsBack readsBack)
{
    const QString bad = e.firstBad();
    // The writer's check must fail exactly when some text cannot be stored, and pass otherwise.
    QCOMPARE(check.ok(), bad.isEmpty());
    if (!bad.isEmpty()) {
        // On refusal, the save's error must name the first bad field in the form ": name holds a
        // character", and the read-back step is skipped.
        QVERIFY2(refusal.error.contains(u": "_s + bad + u" holds a character"_s), qPrintable(refusal.error));
        return;
    }
    readsBack();
}

} // namespace

void TestWriters::nonXmlChars_data()
{
    QTest::addColumn<QString>("text");
    // index is where firstNonXmlChar must find the first character a file cannot store, or -1 when
    // there is none.
    QTest::addColumn<int>("index");
    // clang-format off
    QTest::addRow("plain")                    << u"public 1"_s                 << -1;
    QTest::addRow("tab, line feed, return")   << u"a\tb\nc\rd"_s               << -1;
    QTest::addRow("U+0001")                   << u"ab\u0001"_s                 << 2;
    QTest::addRow("U+0000")                   << QString(QChar(u'\0'))         << 0;
    QTest::addRow("U+001F")                   << u"\u001F"_s                   << 0;
    // DEL and the Latin-1 controls up to U+009F must pass, unlike the C0 controls of the rows
    // above other than tab, line feed and return.
    QTest::addRow("DEL and Latin-1 controls") << u"\u007F\u0085\u009F\u00FF"_s << -1;
    QTest::addRow("U+FFFE")                   << u"x\uFFFE"_s                  << 1;
    QTest::addRow("U+FFFF")                   << u"\uFFFF"_s                   << 0;
    // A proper surrogate pair counts as a storable character; either half on its own is reported
    // at its own index.
    QTest::addRow("surrogate pair")           << QString::fromUcs4(U"a\U0001F600") << -1;
    QTest::addRow("lone high surrogate")      << u"a"_s + half(0xD800) + u"b"_s                << 1;
    // A high half as the last unit has nothing to pair with, so its index, 2, is reported.
    QTest::addRow("high surrogate at the end")<< u"ab"_s + half(0xD83D)                << 2;
    QTest::addRow("lone low surrogate")       << half(0xDC00)                << 0;
    // clang-format on
}

void TestWriters::nonXmlChars()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QCOMPARE(firstNonXmlChar(text), qsizetype(index));
}

void TestWriters::parGen()
{
    // A fixed seed makes every run draw the same texts, so a failing round repeats.
    QRandomGenerator rng(1801);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ParGen.xml"_s);
    for (int round = 0; round < kRounds; ++round) {
        // Even rounds draw only storable texts and must read back equal. Odd rounds may hold
        // unwritable characters and, when they do, must be refused.
        const bool writable = round % 2 == 0;
        CommSettings s;
        Expectation e;
        // put fills one field and records it under its element name. The order of the calls sets
        // which field firstBad reports, and that must be the field the writer names.
        auto put = [&](QString &field, const char *name) {
            field = randomText(rng, writable);
            e.names << QString::fromLatin1(name);
            e.texts << field;
        };
        const char *ipNames[] = {"PROFINET_IP1", "PROFINET_IP2", "PROFINET_IP3", "PROFINET_IP4"};
        for (int i = 0; i < 4; ++i)
            put(s.ip[std::size_t(i)], ipNames[i]);
        put(s.nameOfStation, "PROFINET_NAME_STA");
        put(s.v3User, "SNMP_VER3_USER");
        put(s.authPass, "SNMP_VER3_AUTHORITY");
        put(s.privPass, "SNMP_VER3_PRIVACY");
        put(s.modbusId, "MODBUS_SLAVE_IDDEVICE");
        put(s.contact, "SNMP_Contact");
        put(s.location, "SNMP_Location");
        XmlTextCheck check;
        // The same settings are both turned into xml under a check and saved to path. When nothing
        // is refused, the xml is parsed back and must equal s.
        const QByteArray xml = parGenXml(s, &check);
        checkRound(check, saveParGen(s, path), e, [&] {
            const ParGenLoad load = readParGen(xml);
            QVERIFY2(load.ok(), qPrintable(load.error));
            QCOMPARE(load.value, s);
        });
        // Stops at the first failing round so that one fault does not repeat across hundreds of
        // rounds.
        if (QTest::currentTestFailed())
            return;
    }
}

void TestWriters::accessTable()
{
    QRandomGenerator rng(1802);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"SNMP_Trap.xml"_s);
    for (int round = 0; round < kRounds / 4; ++round) {
        const bool writable = round % 2 == 0;
        AccessTable t;
        Expectation e;
        // fill writes every field of one row, generic over read and write rows through FieldCount,
        // field() and attributes(). Each name carries the page, the 1-based row and the attribute,
        // for example "Read row 2, Community_Name" when r is 1.
        auto fill = [&](auto &row, const QString &page, int r) {
            using Row = std::remove_reference_t<decltype(row)>;
            for (int i = 0; i < Row::FieldCount; ++i) {
                row.field(i) = randomText(rng, writable);
                if (Row::attributes().at(i) == u"Community_Name")
                    row.field(i).prepend(u'c'); // a row with an empty community ends the table
                e.names << u"%1 row %2, %3"_s.arg(page).arg(r + 1).arg(Row::attributes().at(i));
                e.texts << row.field(i);
            }
        };
        // Each table gets 0 to 3 filled rows.
        const int readRows = int(rng.bounded(4)), writeRows = int(rng.bounded(4));
        for (int r = 0; r < readRows; ++r)
            fill(t.read[std::size_t(r)], u"Read"_s, r);
        for (int r = 0; r < writeRows; ++r)
            fill(t.write[std::size_t(r)], u"Write"_s, r);
        // Clearing the community of the row after the last filled one makes each table end right
        // after its filled rows.
        t.read[std::size_t(readRows)].Community_Name.clear();
        t.write[std::size_t(writeRows)].Community_Name.clear();
        XmlTextCheck check;
        const QByteArray xml = accessTableXml(t, &check);
        checkRound(check, saveAccessTable(t, path), e, [&] {
            const SnmpTrapFile file = parseSnmpTrap(xml);
            QVERIFY2(file.ok(), qPrintable(file.error));
            const AccessTable back = accessTableFrom(file.value);
            // Only the filled rows are compared; nothing after the end marker is expected back.
            for (int r = 0; r < readRows; ++r)
                QCOMPARE(back.read[std::size_t(r)], t.read[std::size_t(r)]);
            for (int r = 0; r < writeRows; ++r)
                QCOMPARE(back.write[std::size_t(r)], t.write[std::size_t(r)]);
        });
        if (QTest::currentTestFailed())
            return;
    }
}

void TestWriters::settings()
{
    QRandomGenerator rng(1803);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Tessaro.xml"_s);
    for (int round = 0; round < kRounds; ++round) {
        const bool writable = round % 2 == 0;
        AppSettings s;
        s.projectName = randomText(rng, writable);
        s.ipAddress = randomText(rng, writable);
        s.language = randomText(rng, writable);
        // enableInternet holds no text, so it cannot cause a refusal and is left out of the
        // expectation.
        s.enableInternet = rng.bounded(2);
        // The element names are listed in the order in which the writer is expected to check the
        // texts.
        const Expectation e{{u"projectname"_s, u"ipaddress"_s, u"language"_s},
                            {s.projectName, s.ipAddress, s.language}};
        XmlTextCheck check;
        const QByteArray xml = settingsXml(s, &check);
        // Save_Setting writes to path; readSettings of the produced xml must give back equal
        // settings.
        checkRound(check, Save_Setting(s, path), e, [&] { QCOMPARE(readSettings(xml), s); });
        if (QTest::currentTestFailed())
            return;
    }
}

void TestWriters::updaterJob()
{
    QRandomGenerator rng(1804);
    for (int round = 0; round < kRounds; ++round) {
        const bool writable = round % 2 == 0;
        UpdaterJobInput in;
        // The address and both operations are fixed, so only the two folder paths carry random
        // text.
        in.address = {u"10"_s, u"0"_s, u"0"_s, u"7"_s};
        in.firmware = true;
        in.configuration = true;
        // Folder names with a leading character so that the paths are never empty.
        in.masterDir = u"/w/"_s + randomText(rng, writable);
        in.configFolder = u"/w/"_s + randomText(rng, writable);
        XmlTextCheck check;
        const QByteArray xml = Compile_XML_Parameter(in, &check);
        // No file is saved here, so for unwritable paths only the check's verdict is tested.
        if (firstNonXmlChar(in.masterDir) >= 0 || firstNonXmlChar(in.configFolder) >= 0) {
            QVERIFY(!check.ok());
            continue;
        }
        QVERIFY(check.ok());
        const JobRead r = readUpdateJob(xml);
        QVERIFY2(r.ok(), qPrintable(r.error));
        // The first operation's file name must begin with masterDir, and the second's must be
        // bankFilePath of configFolder.
        QVERIFY2(r.value.operations[0].fileName.startsWith(in.masterDir),
                 qPrintable(r.value.operations[0].fileName));
        QCOMPARE(r.value.operations[1].fileName, bankFilePath(in.configFolder));
    }
}

// A refused save names the field and keeps every byte of the file that was there.
void TestWriters::refusalLeavesTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ParGen.xml"_s);
    // The file holds "old" beforehand, so a refusal can be shown to leave every byte as it was.
    QVERIFY(writeFile(path, "old"));
    CommSettings s;
    s.contact = u"pasted\u0001"_s;
    const WriteResult r = saveParGen(s, path);
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains(u"SNMP_Contact holds a character that the file cannot store (U+0001)"_s),
             qPrintable(r.error));
    QCOMPARE(readFile(path), QByteArray("old"));
}

// QTEST_APPLESS_MAIN runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestWriters)
#include "tst_writers.moc"
