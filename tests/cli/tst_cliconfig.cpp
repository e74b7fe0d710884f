// tessaro-cli config: the configurations of a workspace from scripts, with the Open dialog's rules and
// the documented exit codes; and --version/--help.
#include "core/shell/AppSettings.h"
#include "core/shell/ModelIdentity.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

// init gives each test a fresh workspace holding Plant A and Plant B under PROJECTS, with settings
// naming Plant A. cli runs tessaro-cli against that workspace, and listing reads PROJECTS back
// afterwards.
class TestCliConfig : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void commands_data();
    void commands();
    void exportImportRoundTrip();
    void renameFollowsTheSettings();
    void hostileArchiveRefused();
    void versionAndHelp();

private:
    struct Run
    {
        int code;
        QByteArray out, err;
    };
    Run cli(QStringList args);
    QStringList listing() const;

    // Replaced by init before every test; resetting the unique_ptr removes the previous folder, so
    // no test sees another's changes.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_ws;
};

TestCliConfig::Run TestCliConfig::cli(QStringList args)
{
    QProcess p;
    // Deleted configurations go to this run's own trash, never the user's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_DATA_HOME"_s, m_dir->filePath(u"data"_s));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TESSARO_CLI), args);
    if (!p.waitForFinished(30000))
        return {-1, {}, {}};
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

QStringList TestCliConfig::listing() const
{
    // Hidden entries are included and the list is sorted by name. A leftover hidden folder would
    // therefore fail the comparison, and the expected lists in commands_data are written in name
    // order.
    return QDir(m_ws + u"/PROJECTS"_s)
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

void TestCliConfig::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_ws = m_dir->filePath(u"ws"_s);
    for (const char *name : {"Plant A", "Plant B"}) {
        // Each configuration is a folder with a bin subfolder and a minimal ParGen.xml.
        QVERIFY(QDir().mkpath(m_ws + u"/PROJECTS/"_s + QString::fromLatin1(name) + u"/bin"_s));
        QVERIFY(
            writeFile(m_ws + u"/PROJECTS/"_s + QString::fromLatin1(name) + u"/ParGen.xml"_s, "<Par_Gen/>"));
    }
    AppSettings settings;
    settings.projectName = u"Plant A"_s;
    // Naming Plant A in Tessaro.xml makes it the open configuration, which the "delete the open
    // one" row relies on.
    QVERIFY(Save_Setting(settings, m_ws + u"/Tessaro.xml"_s).ok());
}

void TestCliConfig::commands_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("listed");  // PROJECTS afterwards
    QTest::addColumn<QString>("message"); // part of standard error
    // In these rows the code is 0 for success, 1 for a refused operation and 2 for a usage error
    // or an unreadable file. The expected listing is joined with |.
    const QString both = u"Plant A|Plant B"_s;
    // clang-format off
    QTest::addRow("list")                    << QStringList{u"list"_s}                                << 0 << both                      << QString();
    QTest::addRow("duplicate")               << QStringList{u"duplicate"_s, u"Plant B"_s, u"Copy"_s}   << 0 << u"Copy|Plant A|Plant B"_s << QString();
    // "plant a" differs from "Plant A" only in case and is still refused, so name clashes are
    // checked without regard to case.
    QTest::addRow("duplicate onto a name")   << QStringList{u"duplicate"_s, u"Plant B"_s, u"plant a"_s} << 1 << both                    << u"already exists"_s;
    QTest::addRow("rename")                  << QStringList{u"rename"_s, u"Plant B"_s, u"Line 2"_s}    << 0 << u"Line 2|Plant A"_s       << QString();
    QTest::addRow("rename to a bad name")    << QStringList{u"rename"_s, u"Plant B"_s, u"a:b"_s}       << 1 << both                      << u"not valid"_s;
    QTest::addRow("rename a missing one")    << QStringList{u"rename"_s, u"Nope"_s, u"X"_s}            << 1 << both                      << u"There is no configuration Nope"_s;
    QTest::addRow("delete")                  << QStringList{u"delete"_s, u"Plant B"_s}                 << 0 << u"Plant A"_s              << QString();
    QTest::addRow("delete the open one")     << QStringList{u"delete"_s, u"Plant A"_s}                 << 1 << both                      << u"open configuration cannot be deleted"_s;
    // ".." is reported as a missing configuration rather than resolved to the parent folder, and
    // the listing stays as it was.
    QTest::addRow("delete a missing one")    << QStringList{u"delete"_s, u".."_s}                      << 1 << both                      << u"There is no configuration"_s;
    QTest::addRow("import a missing file")   << QStringList{u"import"_s, u"/nonexistent.cx9137"_s}     << 2 << both                      << u"cannot read"_s;
    QTest::addRow("unknown verb")            << QStringList{u"move"_s, u"Plant A"_s}                   << 2 << both                      << u"usage"_s;
    QTest::addRow("export without -o")       << QStringList{u"export"_s, u"Plant A"_s}                 << 2 << both                      << u"usage"_s;
    // clang-format on
}

void TestCliConfig::commands()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, listed);
    QFETCH(QString, message);
    // The listing is compared for every row, so each failing command must also leave PROJECTS
    // untouched.
    const Run run = cli(QStringList{u"config"_s} + args + QStringList{u"--workspace"_s, m_ws});
    QCOMPARE(run.code, code);
    QCOMPARE(listing(), listed.split(u'|'));
    // On a mismatch QVERIFY2 prints the whole standard error.
    if (!message.isEmpty())
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    // Only list writes to standard output here: one name a line, in name order.
    if (args.first() == u"list")
        QCOMPARE(run.out, QByteArray("Plant A\nPlant B\n"));
}

void TestCliConfig::exportImportRoundTrip()
{
    // A random 26624-byte file in bin checks that binary contents survive export and import, not
    // only the XML.
    QVERIFY(writeFile(m_ws + u"/PROJECTS/Plant B/bin/bank.bin"_s, randomBytes(26624)));
    const QString archive = m_dir->filePath(u"b.cx9137"_s);
    QCOMPARE(cli({u"config"_s, u"export"_s, u"Plant B"_s, u"-o"_s, archive, u"--workspace"_s, m_ws}).code, 0);
    // Its own name is taken: refused, with the way out named.
    const Run clash = cli({u"config"_s, u"import"_s, archive, u"--workspace"_s, m_ws});
    QCOMPARE(clash.code, 1);
    QVERIFY(clash.err.contains("--name"));
    QCOMPARE(cli({u"config"_s, u"import"_s, archive, u"--name"_s, u"From B"_s, u"--workspace"_s, m_ws}).code,
             0);
    // Both files of the imported copy must equal the originals byte for byte.
    for (const QString &file : {u"ParGen.xml"_s, u"bin/bank.bin"_s})
        QCOMPARE(readFile(m_ws + u"/PROJECTS/From B/"_s + file),
                 readFile(m_ws + u"/PROJECTS/Plant B/"_s + file));
}

void TestCliConfig::renameFollowsTheSettings()
{
    QCOMPARE(cli({u"config"_s, u"rename"_s, u"Plant A"_s, u"Main"_s, u"--workspace"_s, m_ws}).code, 0);
    // Renaming the open configuration must also update projectName in Tessaro.xml, or the settings
    // would name a configuration that is gone.
    QCOMPARE(loadSettingsFile(m_ws + u"/Tessaro.xml"_s).projectName, u"Main"_s);
}

void TestCliConfig::hostileArchiveRefused()
{
    const QString archive = m_dir->filePath(u"bad.cx9137"_s);
    // Bytes that are not a zip must be refused with code 1, and no folder may be created in
    // PROJECTS.
    QVERIFY(writeFile(archive, "not a zip"));
    const Run run = cli({u"config"_s, u"import"_s, archive, u"--workspace"_s, m_ws});
    QCOMPARE(run.code, 1);
    QVERIFY(run.err.contains("is not a configuration archive"));
    QCOMPARE(listing(), (QStringList{u"Plant A"_s, u"Plant B"_s}));
}

void TestCliConfig::versionAndHelp()
{
    const Run version = cli({u"--version"_s});
    QCOMPARE(version.code, 0);
    // The expected line is built from ModelIdentity::softwareVersion, so the test follows the
    // version without being edited.
    QCOMPARE(version.out, "tessaro-cli " + ModelIdentity::softwareVersion().toUtf8() + "\n");
    const Run help = cli({u"--help"_s});
    QCOMPARE(help.code, 0);
    QVERIFY(help.out.contains("tessaro-cli config"));
    // config has its own help text, which must show the --workspace option.
    const Run configHelp = cli({u"config"_s, u"--help"_s});
    QCOMPARE(configHelp.code, 0);
    QVERIFY(configHelp.out.contains("--workspace DIR"));
}

QTEST_GUILESS_MAIN(TestCliConfig)
#include "tst_cliconfig.moc"
