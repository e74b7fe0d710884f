/*
 * Tests the project-folder helpers of the shell: creating a configuration folder under a projects
 * root, listing the existing ones, finding a name in a list, choosing the preselected line, and
 * the paths an active configuration derives. Qt runs init before each test function, so each
 * function gets a fresh temporary root. That root holds PROJECTS with an empty Existing folder and
 * a sibling outside folder. Refusals are checked by comparing folder listings before and after the
 * call. createConfiguration reports success as an empty optional and a refusal as a number; the
 * data rows only pin which inputs share a number.
 */
#include "core/common/Paths.h"
#include "core/shell/Configurations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

class TestConfigurations : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void create_data();
    void create();
    void newConfigurationHoldsOnlyBin();
    void listing();
    void search_data();
    void search();
    void preselection_data();
    void preselection();
    void filePaths();

private:
    // Held through unique_ptr so init can replace it with a new temporary root for each test
    // function; the replaced one is deleted with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of PROJECTS inside the current temporary root, the projects root handed to every call
    // under test.
    QString m_projects;
};

// Existing is the one folder already present in PROJECTS, and outside sits beside PROJECTS where a
// climbing name could reach.
void TestConfigurations::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_projects = m_dir->filePath(QStringLiteral("PROJECTS"));
    QVERIFY(QDir().mkpath(m_projects + QStringLiteral("/Existing")));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("outside"))));
}

void TestConfigurations::create_data()
{
    QTest::addColumn<QString>("name");
    // Non-zero values are refusal numbers as createConfiguration returns them; the rows only fix
    // which inputs share one, not what the numbers mean.
    QTest::addColumn<int>("refusal"); // 0: created
    // clang-format off
    QTest::addRow("plain name")                   << QStringLiteral("Line 4")       << 0;
    // The leading blank is part of the folder made, since create looks for bin under the name
    // exactly as given.
    QTest::addRow("leading blank kept as typed")  << QStringLiteral(" spaced")      << 0;
    QTest::addRow("blanks only")                  << QStringLiteral("   ")          << 45;
    // Trailing blanks and dots are refused, while a leading blank and inner dots pass.
    QTest::addRow("trailing blank")               << QStringLiteral("spaced ")      << 43;
    QTest::addRow("trailing dot")                 << QStringLiteral("v1.")          << 43;
    QTest::addRow("dots inside")                  << QStringLiteral("v1.2 plant")   << 0;
    QTest::addRow("star and question mark")       << QStringLiteral("bad*name?")    << 43;
    QTest::addRow("angle brackets")               << QStringLiteral("<a>")          << 43;
    QTest::addRow("quote")                        << QStringLiteral("a\"b")         << 43;
    QTest::addRow("bar")                          << QStringLiteral("a|b")          << 43;
    QTest::addRow("tab")                          << QStringLiteral("a\tb")         << 43;
    QTest::addRow("U+0001")                       << QStringLiteral("a\u0001")      << 43;
    // Reserved device names are refused in any case and with an extension, but only those names:
    // COM0 and CONSOLE pass.
    QTest::addRow("reserved CON")                 << QStringLiteral("CON")          << 43;
    QTest::addRow("reserved nul, any case")       << QStringLiteral("nul")          << 43;
    QTest::addRow("reserved with an extension")   << QStringLiteral("com1.plant")   << 43;
    QTest::addRow("reserved LPT9")                << QStringLiteral("LPT9")         << 43;
    QTest::addRow("COM0 is not reserved")         << QStringLiteral("COM0")         << 0;
    QTest::addRow("CONSOLE is not reserved")      << QStringLiteral("CONSOLE")      << 0;
    QTest::addRow("letters beyond ASCII")         << QStringLiteral("Anlage Süd")   << 0;
    // Matching an existing folder ignores case, so EXISTING gets the same refusal as Existing,
    // whatever the file system.
    QTest::addRow("existing in another case")     << QStringLiteral("EXISTING")     << 44;
    QTest::addRow("empty")                        << QString()                      << 45;
    QTest::addRow("existing folder")              << QStringLiteral("Existing")     << 44;
    // Names with a separator are refused whether or not the first part exists, so no nested folder
    // is made.
    QTest::addRow("separator, first part absent") << QStringLiteral("nope/inner")   << 43;
    QTest::addRow("separator into existing")      << QStringLiteral("Existing/sub") << 43;
    QTest::addRow("backslash")                    << QStringLiteral("a\\b")         << 43;
    QTest::addRow("parent folder")                << QStringLiteral("..")           << 43;
    QTest::addRow("current folder")               << QStringLiteral(".")            << 43;
    // Had this passed, outside2 would appear in the temporary root next to PROJECTS; create
    // compares the root's listing to catch that.
    QTest::addRow("climbs out")                   << QStringLiteral("../outside2")  << 43;
    QTest::addRow("drive-relative")               << QStringLiteral("C:evil")       << 43;
    QTest::addRow("over-long name")               << QString(300, u'x')             << 43;
    // clang-format on
}

// Success is an empty optional, which value_or maps to 0, so one column covers both outcomes.
void TestConfigurations::create()
{
    QFETCH(QString, name);
    QFETCH(int, refusal);
    // The root's listing is taken before the call to prove that a refused name created nothing
    // beside PROJECTS either.
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const std::optional<int> got = createConfiguration(m_projects, name);
    QCOMPARE(got.value_or(0), refusal);
    if (refusal == 0) {
        // The path is joined as the code under test would join it, so the check finds the folder
        // under the exact name typed.
        QVERIFY(QFileInfo(joinPath(joinPath(m_projects, name), QStringLiteral("bin"))).isDir());
    } else {
        // Nothing is created anywhere.
        QCOMPARE(QDir(m_projects).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Existing")});
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // Catches a name such as Existing/sub that would create something inside the existing
        // folder.
        QVERIFY(QDir(m_projects + QStringLiteral("/Existing")).isEmpty());
    }
}

void TestConfigurations::newConfigurationHoldsOnlyBin()
{
    // The negation holds only when no refusal number came back.
    QVERIFY(!createConfiguration(m_projects, QStringLiteral("Fresh")));
    // Hidden entries are included, so the list proves bin is the only entry and not just the only
    // visible one.
    QCOMPARE(QDir(m_projects + QStringLiteral("/Fresh"))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("bin")});
    QVERIFY(QDir(m_projects + QStringLiteral("/Fresh/bin")).isEmpty());
}

// Only folders are listed; the file notes.txt and the hidden .hidden folder are set up to be left
// out.
void TestConfigurations::listing()
{
    QVERIFY(QDir().mkpath(m_projects + QStringLiteral("/Second")));
    QVERIFY(QDir().mkpath(m_projects + QStringLiteral("/.hidden")));
    QFile file(m_projects + QStringLiteral("/notes.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir().mkpath(m_projects + QStringLiteral("/alpha")));
    // bad*name? is made directly with mkpath, bypassing createConfiguration, to show that the
    // listing does not apply the name rule.
    QVERIFY(QDir().mkpath(m_projects + QStringLiteral("/bad*name?"))); // made elsewhere: still listed
    // Sorted without regard to case.
    QCOMPARE(Load_Existing_Configuration(m_projects),
             (QStringList{QStringLiteral("alpha"), QStringLiteral("bad*name?"), QStringLiteral("Existing"),
                          QStringLiteral("Second")}));
    // A projects root that does not exist gives an empty list rather than a failure.
    QVERIFY(Load_Existing_Configuration(m_dir->filePath(QStringLiteral("absent"))).isEmpty());
    // A folder the name rule would refuse today, made earlier or elsewhere, still opens.
    QVERIFY(configurationExists(m_projects, QStringLiteral("bad*name?")));
}

void TestConfigurations::search_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    // beta and BETA differ only in case, to test which of two case-blind matches wins; Ärger tests
    // a letter outside ASCII.
    const QStringList list{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("BETA"),
                           QStringLiteral("Ärger")};
    // clang-format off
    QTest::addRow("exact")                    << list << QStringLiteral("Alpha") << 0;
    QTest::addRow("case-blind, first match")  << list << QStringLiteral("Beta")  << 1;
    QTest::addRow("non-ASCII letters exact")  << list << QStringLiteral("Ärger") << 3;
    // Case is ignored only for ASCII letters: ärger does not find Ärger, while Beta finds beta at
    // index 1.
    QTest::addRow("non-ASCII case differs")   << list << QStringLiteral("ärger") << -1;
    QTest::addRow("no match")                 << list << QStringLiteral("Gamma") << -1;
    QTest::addRow("empty name")               << list << QString()               << -1;
    QTest::addRow("empty list")               << QStringList() << QStringLiteral("Alpha") << -1;
    // clang-format on
}

void TestConfigurations::search()
{
    QFETCH(QStringList, names);
    QFETCH(QString, name);
    QFETCH(int, index);
    QCOMPARE(Search_Open_Conf(names, name), index);
}

void TestConfigurations::preselection_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("active");
    QTest::addColumn<int>("index");
    // plant a and Plant A differ only in case, and the case-blind one comes first, to test that an
    // exact match wins over an earlier case-blind one.
    const QStringList both{QStringLiteral("plant a"), QStringLiteral("Plant A"), QStringLiteral("Zeta")};
    // clang-format off
    QTest::addRow("exact name before the case-blind one") << both << QStringLiteral("Plant A") << 1;
    QTest::addRow("case-blind match")                     << both << QStringLiteral("PLANT A") << 0;
    // With no match or no active name, the first line is preselected; only an empty list gives -1.
    QTest::addRow("no match: first line")                 << both << QStringLiteral("Other")   << 0;
    QTest::addRow("none active: first line")              << both << QString()                 << 0;
    QTest::addRow("empty list")                           << QStringList() << QStringLiteral("Plant A") << -1;
    // clang-format on
}

void TestConfigurations::preselection()
{
    QFETCH(QStringList, names);
    QFETCH(QString, active);
    QFETCH(int, index);
    QCOMPARE(preselectedConfiguration(names, active), index);
}

void TestConfigurations::filePaths()
{
    // activate only derives paths: the Plant folder is never created, yet the configuration counts
    // as active.
    ActiveConfiguration c;
    c.activate(m_projects, QStringLiteral("Plant"));
    QVERIFY(c.isActive());
    QCOMPARE(c.folder, joinPath(m_projects, QStringLiteral("Plant")));
    QCOMPARE(c.parGenPath, joinPath(c.folder, QStringLiteral("ParGen.xml")));
    QCOMPARE(c.snmpTrapPath, joinPath(c.folder, QStringLiteral("SNMP_Trap.xml")));
    c.clear();
    QVERIFY(!c.isActive());
}

// No application object is created, since the functions tested touch only the file system.
QTEST_APPLESS_MAIN(TestConfigurations)
#include "tst_configurations.moc"
