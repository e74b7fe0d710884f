/*
 * Tests the application settings file and the start-up state built on it. readSettings and
 * settingsXml are exercised as a pair: parsing must fall back to fixed defaults for each missing
 * or malformed item, and writing must produce a fixed layout that reads back unchanged. AppState
 * tests run in a temporary folder: startUp creates the working folders, loads the recorded
 * settings and the language texts, and opens a recorded configuration only when its folder exists
 * under PROJECTS. Values stored through AppState must reach the file that saveSettings writes.
 */
#include "core/shell/AppSettings.h"
#include "core/shell/AppState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "common/TestFiles.h"

using namespace tessaro;

class TestAppSettings : public QObject
{
    Q_OBJECT
private slots:
    void readFallbacks_data();
    void readFallbacks();
    void writtenShape();
    void roundTrip();
    void startUpFirstRun();
    void startUpRecordedConfiguration_data();
    void startUpRecordedConfiguration();
    void unwritableFileReported();
    void languageOperations();
    void storedValuesReachTheFile();
};

namespace {

// Every item set away from its default, so each fallback case can remove one and see only that
// field revert.
const char kFull[] = "<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj>"
                     "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                     "<lastlang><language>Italiano</language></lastlang>"
                     "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
                     "<enable_jump_field_tables>1</enable_jump_field_tables>"
                     "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>";

// The AppSettings that kFull should parse into.
AppSettings full()
{
    AppSettings s;
    s.projectName = QStringLiteral("Plant A");
    s.ipAddress = QStringLiteral("10.0.0.7");
    s.language = QStringLiteral("Italiano");
    s.enableInternet = s.enableUpdate = s.jumpFieldTables = s.doubleClickAutoSize = true;
    return s;
}

// Cuts the first element of that name, from its opening to its closing tag, out of kFull; for a
// group such as lastipadd its children go too. The element must occur in kFull with no attributes
// on its opening tag.
QByteArray without(const char *element)
{
    QByteArray xml(kFull);
    const QByteArray open = QByteArray("<") + element + ">";
    const QByteArray close = QByteArray("</") + element + ">";
    const qsizetype a = xml.indexOf(open);
    // Adding close.size() takes the closing tag itself into the cut.
    const qsizetype b = xml.indexOf(close) + close.size();
    return xml.remove(a, b - a);
}

} // namespace

void TestAppSettings::readFallbacks_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<AppSettings>("expected");

    AppSettings s = full();
    // clang-format off
    QTest::addRow("every item present")           << QByteArray(kFull) << s;
    // Each row resets s from full() and changes only the field the row's XML affects.
    s = full(); s.projectName.clear();
    QTest::addRow("projectname missing")          << without("projectname") << s;
    // A missing ipaddress, or a missing lastipadd group, gives the fixed default address.
    s = full(); s.ipAddress = QStringLiteral("192.168.2.205");
    QTest::addRow("ipaddress missing")            << without("ipaddress") << s;
    QTest::addRow("lastipadd group missing")      << without("lastipadd") << s;
    s = full(); s.ipAddress.clear();
    // An element present but empty gives an empty address, not the default.
    QTest::addRow("ipaddress present but empty")  << QByteArray(kFull).replace("10.0.0.7", "") << s;
    s = full(); s.language = QStringLiteral("English");
    QTest::addRow("language missing")             << without("language") << s;
    // Language reverts to English when missing or when its element holds markup instead of text.
    QTest::addRow("language holds an element")    << QByteArray(kFull).replace("Italiano", "<x>Italiano</x>") << s;
    s = full(); s.enableInternet = false;
    QTest::addRow("internet flag missing")        << without("enable_internet") << s;
    s = full(); s.enableUpdate = false;
    // Only "1" reads as true; "true" and "yes" read as false.
    QTest::addRow("update flag 'true'")           << QByteArray(kFull).replace("<enable_update>1", "<enable_update>true") << s;
    s = full(); s.jumpFieldTables = false;
    QTest::addRow("jump flag 'yes'")              << QByteArray(kFull).replace("<enable_jump_field_tables>1", "<enable_jump_field_tables>yes") << s;
    // Without the group all four flags are false.
    s = full(); s.enableInternet = s.enableUpdate = s.jumpFieldTables = s.doubleClickAutoSize = false;
    QTest::addRow("lastinternet missing")         << without("lastinternet") << s;
    s = full(); s.projectName = QStringLiteral("lower");
    // Order and whitespace between elements do not matter; children are found by name.
    QTest::addRow("other order, indented")        << QByteArray("<Conf_Settings>\n  <lastinternet>\n    <Double_Click_Auto_Size>1</Double_Click_Auto_Size>\n"
                                                                "    <enable_jump_field_tables>1</enable_jump_field_tables>\n    <enable_update>1</enable_update>\n"
                                                                "    <enable_internet>1</enable_internet>\n  </lastinternet>\n  <lastlang><language>Italiano</language></lastlang>\n"
                                                                "  <lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>\n  <lastproj><projectname>lower</projectname></lastproj>\n</Conf_Settings>") << s;
    // The root's name is not checked.
    QTest::addRow("root of another name")         << QByteArray(kFull).replace("Conf_Settings", "Other") << full();
    // A declaration, comments, processing instructions and a UTF-8 byte-order mark before the root
    // are all skipped.
    QTest::addRow("declaration before the root")  << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + kFull << full();
    QTest::addRow("comment before the root")      << QByteArray("<!-- x -->") + kFull << full();
    QTest::addRow("instruction before the root")  << QByteArray("<?style x?>\n") + kFull << full();
    QTest::addRow("byte-order mark")              << QByteArray("\xEF\xBB\xBF") + kFull << full();
    QTest::addRow("mark, declaration, comment")   << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- x -->\n") + kFull << full();
    // Names are case-sensitive: a lower-case name is not found and its flag stays false.
    QTest::addRow("element names in lower case")  << QByteArray(kFull).replace("Double_Click_Auto_Size", "double_click_auto_size")
                                                  << [] { AppSettings a = full(); a.doubleClickAutoSize = false; return a; }();
    // Malformed or empty input gives a default AppSettings, not a partly filled one.
    QTest::addRow("not well-formed")              << QByteArray("<Conf_Settings><lastproj>") << AppSettings();
    QTest::addRow("empty file")                   << QByteArray() << AppSettings();
    // clang-format on
}

// Fields are compared one by one so a failure names the field that differs.
void TestAppSettings::readFallbacks()
{
    QFETCH(QByteArray, xml);
    QFETCH(AppSettings, expected);
    const AppSettings got = readSettings(xml);
    QCOMPARE(got.projectName, expected.projectName);
    QCOMPARE(got.ipAddress, expected.ipAddress);
    QCOMPARE(got.language, expected.language);
    QCOMPARE(got.enableInternet, expected.enableInternet);
    QCOMPARE(got.enableUpdate, expected.enableUpdate);
    QCOMPARE(got.jumpFieldTables, expected.jumpFieldTables);
    QCOMPARE(got.doubleClickAutoSize, expected.doubleClickAutoSize);
}

void TestAppSettings::writtenShape()
{
    AppSettings s;
    s.enableUpdate = true;
    // Whitespace is stripped so indentation is not part of the check; no value here contains a
    // space.
    const QString xml = QString::fromUtf8(settingsXml(s)).remove(u' ').remove(u'\n');
    QCOMPARE(xml, QStringLiteral(
                      "<Conf_Settings><lastproj><projectname/></lastproj>"
                      "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
                      "<lastlang><language>English</language></lastlang>"
                      "<lastinternet><enable_internet>0</enable_internet><enable_update>1</enable_update>"
                      "<enable_jump_field_tables>0</enable_jump_field_tables>"
                      "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>"));
    // The unstripped output starts with the root itself, with nothing before it.
    QVERIFY(settingsXml(s).startsWith("<Conf_Settings>"));
}

void TestAppSettings::roundTrip()
{
    AppSettings s = full();
    // Non-ASCII letters and the characters & and < must be escaped on writing and restored on
    // reading.
    s.projectName = QStringLiteral("Ünïcode & <angle>");
    s.enableUpdate = false;
    QCOMPARE(readSettings(settingsXml(s)), s);
}

void TestAppSettings::startUpFirstRun()
{
    QTemporaryDir dir;
    // A fresh empty folder stands for a first run.
    AppState app(dir.path());
    app.startUp();
    // startUp creates all three working folders.
    for (const char *folder : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY(QFileInfo(dir.filePath(QString::fromLatin1(folder))).isDir());
    QVERIFY(!app.configuration.isActive());
    QVERIFY(!app.settings.updateTimerEnabled());
    QCOMPARE(app.texts.size(), TextTable::Count);
    // Without a language file the built-in English texts are used; text 17 is the one the language
    // test overrides.
    QCOMPARE(app.texts[17], QStringLiteral("New Configuration"));
    QVERIFY(app.saveSettings().ok());
    QFile f(dir.filePath(QStringLiteral("Tessaro.xml")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A first run saves settings that read back as the defaults.
    QCOMPARE(readSettings(f.readAll()), AppSettings());
}

void TestAppSettings::startUpRecordedConfiguration_data()
{
    // recorded is the project name in the settings file; active is whether startUp opens it.
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<bool>("active");
    // clang-format off
    QTest::addRow("folder exists")          << QStringLiteral("Plant") << true;
    // Names that leave PROJECTS, relative or absolute, are not opened even where the target folder
    // exists.
    QTest::addRow("folder deleted")         << QStringLiteral("Gone")  << false;
    QTest::addRow("reaches outside")        << QStringLiteral("../MASTER") << false;
    QTest::addRow("parent folder")          << QStringLiteral("..") << false;
    QTest::addRow("absolute path")          << QDir::tempPath() << false;
    // clang-format on
}

void TestAppSettings::startUpRecordedConfiguration()
{
    QFETCH(QString, recorded);
    QFETCH(bool, active);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/Plant")));
    // MASTER exists, so "../MASTER" names a real folder and is refused for leaving PROJECTS, not
    // for being missing.
    QDir(dir.path()).mkpath(QStringLiteral("MASTER"));
    AppSettings s;
    s.projectName = recorded;
    // Writes the settings where startUp reads them.
    QVERIFY(Save_Setting(s, dir.filePath(QStringLiteral("Tessaro.xml"))).ok());

    AppState app(dir.path());
    app.startUp();
    QCOMPARE(app.configuration.isActive(), active);
    // A recorded name stays recorded and is written back unchanged.
    QCOMPARE(app.settings.projectName, recorded);
    // An opened configuration points at ParGen.xml inside its folder.
    if (active)
        QCOMPARE(app.configuration.parGenPath, dir.filePath(QStringLiteral("PROJECTS/Plant/ParGen.xml")));
}

void TestAppSettings::unwritableFileReported()
{
    QTemporaryDir dir;
    // The parent folder does not exist, so the write must fail.
    const QString path = dir.filePath(QStringLiteral("missing-folder/Tessaro.xml"));
    QVERIFY(!Save_Setting(AppSettings(), path).ok());
    // A failed save leaves no partial file.
    QVERIFY(!QFile::exists(path));
}

void TestAppSettings::languageOperations()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("LANGUAGE")));
    // "STR17 = Nuova" replaces text 17 for that language.
    QVERIFY(test::writeFile(dir.filePath(QStringLiteral("LANGUAGE/Italiano.lng")), "STR17 = Nuova\n"));
    AppState app(dir.path());
    app.startUp();

    // A language picked in the options dialog shows at once but is not yet the setting.
    QCOMPARE(app.previewLanguage(QStringLiteral("Italiano")), QStringLiteral("Italiano"));
    // Previewing loads the texts at once.
    QCOMPARE(app.texts[17], QStringLiteral("Nuova"));
    QCOMPARE(app.settings.language, QStringLiteral("English"));

    // setLanguage returns the language actually used and records it.
    QCOMPARE(app.setLanguage(QStringLiteral("Italiano")), QStringLiteral("Italiano"));
    QCOMPARE(app.settings.language, QStringLiteral("Italiano"));
    // A language whose file is missing falls back to English, the setting included.
    QCOMPARE(app.setLanguage(QStringLiteral("Deutsch")), QStringLiteral("English"));
    // The fallback also replaces the recorded setting and reloads the English texts.
    QCOMPARE(app.settings.language, QStringLiteral("English"));
    QCOMPARE(app.texts[17], QStringLiteral("New Configuration"));
}

void TestAppSettings::storedValuesReachTheFile()
{
    QTemporaryDir dir;
    AppState app(dir.path());
    app.startUp();
    // softwareOptions bundles the language and four flags; after a first run every flag is off.
    SoftwareOptions options = app.softwareOptions();
    QCOMPARE(options, (SoftwareOptions{QStringLiteral("English"), false, false, false, false}));
    // The second and third flags turn up as enableUpdate and jumpFieldTables in the file read
    // below.
    options = {QStringLiteral("Italiano"), false, true, true, false};
    app.storeSoftwareOptions(options);
    // The four octets are stored as one dotted address, 10.0.0.7.
    app.storeDeviceAddress(
        {QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("7")});
    // Copied rows are kept in Row_Clipboard and leave the file's expected values unchanged.
    app.storeCopiedRows({{QStringLiteral("Y"), QStringLiteral("public")}});
    QCOMPARE(app.softwareOptions(), options);
    QCOMPARE(app.Row_Clipboard, QList<QStringList>({{QStringLiteral("Y"), QStringLiteral("public")}}));
    QVERIFY(app.saveSettings().ok());

    AppSettings want;
    want.ipAddress = QStringLiteral("10.0.0.7");
    want.language = QStringLiteral("Italiano");
    want.enableUpdate = want.jumpFieldTables = true;
    // Reading the file back gives exactly these values; every other field keeps its default.
    QCOMPARE(loadSettingsFile(dir.filePath(QStringLiteral("Tessaro.xml"))), want);
    // Update on with the internet off: the timer stays off.
    QVERIFY(!app.settings.updateTimerEnabled());
}

// No application object is created, so these tests run without an event loop or GUI.
QTEST_APPLESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
