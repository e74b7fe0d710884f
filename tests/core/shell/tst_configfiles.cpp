// Rename, duplicate and delete of configurations (the trash as a seam), the workspace's place and the
// languages a workspace outside the executable's folder is given.
#include "core/shell/AppState.h"
#include "core/shell/ConfigFiles.h"
#include "core/shell/ShellTexts.h"
#include "core/shell/WorkspaceLocation.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::ShellText;
using namespace Qt::StringLiterals;

namespace {

// A trash that records what it was given; `has` says whether the desktop has one.
class FakeTrash : public Trash
{
public:
    bool has = true;
    bool fails = false;
    QStringList trashed;
    bool available() const override { return has; }
    WriteResult moveToTrash(const QString &path) override
    {
        if (fails)
            return failure(u"trash full"_s);
        trashed << path;
        if (!QDir(path).removeRecursively())
            return failure(u"cannot remove "_s + path);
        return {};
    }
};

QStringList listing(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

class TestConfigFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void rename_data();
    void rename();
    void duplicateCopiesEveryFile();
    void duplicateRefused_data();
    void duplicateRefused();
    void deleteGoesToTrash();
    void deleteWithoutTrashIsForGood();
    void deleteFailingTrashKeepsFolder();
    void freeName();
    void renamingTheOpenConfiguration();
    void workspaceChoice_data();
    void workspaceChoice();
    void writableProbe();
    void languagesCopiedOnFirstStart();
    void languagesNotCopiedAreSaid();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_projects;
};

void TestConfigFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_projects = m_dir->filePath(u"PROJECTS"_s);
    QVERIFY(QDir().mkpath(m_projects + u"/Plant A/bin"_s));
    QVERIFY(QDir().mkpath(m_projects + u"/Other"_s));
    QVERIFY(writeFile(m_projects + u"/Plant A/ParGen.xml"_s, "<Par_Gen/>"));
    QVERIFY(writeFile(m_projects + u"/Plant A/bin/bank.bin"_s, randomBytes(26624)));
}

void TestConfigFiles::rename_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("refusal"); // 0: renamed
    // clang-format off
    QTest::addRow("plain rename")          << u"Plant A"_s << u"Plant B"_s  << 0;
    QTest::addRow("onto an existing one")  << u"Plant A"_s << u"Other"_s    << int(NameExists);
    QTest::addRow("onto one in other case")<< u"Plant A"_s << u"other"_s    << int(NameExists);
    QTest::addRow("empty new name")        << u"Plant A"_s << u""_s         << int(NameEmpty);
    QTest::addRow("a separator")           << u"Plant A"_s << u"../up"_s    << int(NameInvalid);
    QTest::addRow("a reserved name")       << u"Plant A"_s << u"NUL"_s      << int(NameInvalid);
    QTest::addRow("no such configuration") << u"Missing"_s << u"Plant B"_s  << int(NoSuchConfiguration);
    QTest::addRow("leaving PROJECTS")      << u".."_s      << u"Plant B"_s  << int(NoSuchConfiguration);
    // clang-format on
}

void TestConfigFiles::rename()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, refusal);
    const QStringList before = listing(m_projects);
    const Outcome outcome = renameConfiguration(m_projects, from, to);
    QCOMPARE(outcome ? outcome->textNo : 0, refusal);
    if (refusal) {
        QCOMPARE(listing(m_projects), before);
    } else {
        QCOMPARE(listing(m_projects), (QStringList{u"Other"_s, to}));
        QCOMPARE(readFile(m_projects + u"/"_s + to + u"/ParGen.xml"_s), QByteArray("<Par_Gen/>"));
    }
}

void TestConfigFiles::duplicateCopiesEveryFile()
{
    QVERIFY(!duplicateConfiguration(m_projects, u"Plant A"_s, u"Plant A (2)"_s));
    for (const QString &file : {u"ParGen.xml"_s, u"bin/bank.bin"_s})
        QCOMPARE(readFile(m_projects + u"/Plant A (2)/"_s + file),
                 readFile(m_projects + u"/Plant A/"_s + file));
    QCOMPARE(listing(m_projects), (QStringList{u"Other"_s, u"Plant A"_s, u"Plant A (2)"_s}));
}

void TestConfigFiles::duplicateRefused_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("refusal");
    QTest::addRow("existing name") << u"Other"_s << int(NameExists);
    QTest::addRow("bad name") << u"a*b"_s << int(NameInvalid);
}

void TestConfigFiles::duplicateRefused()
{
    QFETCH(QString, to);
    QFETCH(int, refusal);
    const QStringList before = listing(m_projects);
    const Outcome outcome = duplicateConfiguration(m_projects, u"Plant A"_s, to);
    QCOMPARE(outcome ? outcome->textNo : 0, refusal);
    QCOMPARE(listing(m_projects), before);
}

void TestConfigFiles::deleteGoesToTrash()
{
    FakeTrash trash;
    QVERIFY(!deleteConfiguration(m_projects, u"Plant A"_s, trash));
    QCOMPARE(trash.trashed, QStringList{QDir::toNativeSeparators(m_projects + u"/Plant A"_s)});
    QCOMPARE(listing(m_projects), QStringList{u"Other"_s});
}

void TestConfigFiles::deleteWithoutTrashIsForGood()
{
    FakeTrash trash;
    trash.has = false;
    QVERIFY(!deleteConfiguration(m_projects, u"Plant A"_s, trash));
    QVERIFY(trash.trashed.isEmpty());
    QCOMPARE(listing(m_projects), QStringList{u"Other"_s});
}

void TestConfigFiles::deleteFailingTrashKeepsFolder()
{
    FakeTrash trash;
    trash.fails = true;
    const Outcome outcome = deleteConfiguration(m_projects, u"Plant A"_s, trash);
    QVERIFY(outcome);
    QCOMPARE(outcome->textNo, int(DeleteFailed));
    QCOMPARE(outcome->detail, u"trash full"_s);
    QVERIFY(QFileInfo::exists(m_projects + u"/Plant A/bin/bank.bin"_s));
    // A name that is not a configuration never reaches the trash.
    QCOMPARE(deleteConfiguration(m_projects, u".."_s, trash)->textNo, int(NoSuchConfiguration));
}

void TestConfigFiles::freeName()
{
    QCOMPARE(freeConfigurationName(m_projects, u"New"_s), u"New"_s);
    QCOMPARE(freeConfigurationName(m_projects, u"Plant A"_s), u"Plant A (2)"_s);
    QVERIFY(QDir().mkpath(m_projects + u"/plant a (2)"_s));
    QCOMPARE(freeConfigurationName(m_projects, u"Plant A"_s), u"Plant A (3)"_s);
}

void TestConfigFiles::renamingTheOpenConfiguration()
{
    AppState app(m_dir->path());
    app.startUp();
    app.openConfiguration(u"Plant A"_s);
    QVERIFY(!renameConfiguration(app.workspace.projectsDir(), u"Plant A"_s, u"Plant B"_s));
    app.configurationRenamed(u"Plant A"_s, u"Plant B"_s);
    QCOMPARE(app.configuration.name, u"Plant B"_s);
    QCOMPARE(app.settings.projectName, u"Plant B"_s);
    QVERIFY(QFileInfo::exists(app.configuration.parGenPath));
    // Another configuration's rename leaves the open one alone.
    app.configurationRenamed(u"Other"_s, u"Else"_s);
    QCOMPARE(app.configuration.name, u"Plant B"_s);
}

void TestConfigFiles::workspaceChoice_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("beside");
    QTest::addRow("writable program folder: beside it") << true << true;
    QTest::addRow("read-only program folder: the user's data folder") << false << false;
}

void TestConfigFiles::workspaceChoice()
{
    QFETCH(bool, writable);
    QFETCH(bool, beside);
    const QString exe = m_dir->filePath(u"bin"_s);
    const QString user = m_dir->filePath(u"home/.local/share/TessaroCX9137"_s);
    QVERIFY(QDir().mkpath(exe));
    const WorkspaceLocation location = prepareWorkspace(exe, writable, user);
    QCOMPARE(location.besideExecutable, beside);
    QCOMPARE(location.dir, QDir::toNativeSeparators(beside ? exe : user));
    QCOMPARE(QFileInfo(user).isDir(), !beside);

    AppState app(exe, location.dir);
    app.startUp();
    QVERIFY(QFileInfo(QDir(location.dir).filePath(u"PROJECTS"_s)).isDir());
    QVERIFY(app.saveSettings().ok());
    QVERIFY(QFileInfo::exists(QDir(location.dir).filePath(u"Tessaro.xml"_s)));
    QCOMPARE(app.workspace.exeDir(), QDir::toNativeSeparators(exe));
}

void TestConfigFiles::writableProbe()
{
    QVERIFY(folderWritable(m_dir->path()));
    QVERIFY(!folderWritable(m_dir->filePath(u"missing"_s)));
    // A read-only file system refuses even the super-user, whom permission bits do not stop.
    if (QFileInfo(u"/proc/self"_s).isDir())
        QVERIFY(!folderWritable(u"/proc/self"_s));
    QCOMPARE(listing(m_dir->path()), (QStringList{u"PROJECTS"_s})); // the probe leaves nothing
    QVERIFY(userWorkspaceDir().endsWith(u"TessaroCX9137"));
}

void TestConfigFiles::languagesCopiedOnFirstStart()
{
    // An installed layout: bin/ with share/tessaro/LANGUAGE beside it.
    const QString exe = m_dir->filePath(u"usr/bin"_s);
    const QString shipped = m_dir->filePath(u"usr/share/tessaro/LANGUAGE"_s);
    QVERIFY(QDir().mkpath(exe));
    QVERIFY(QDir().mkpath(shipped));
    QVERIFY(writeFile(shipped + u"/Deutsch.lng"_s, "STR17 = Neu v1\n"));
    QVERIFY(writeFile(shipped + u"/Deutsch.bmp"_s, "BM v1"));
    QVERIFY(writeFile(shipped + u"/Italiano.lng"_s, "STR17 = Nuovo v1\n"));
    QCOMPARE(shippedLanguageDir(exe), QDir::toNativeSeparators(shipped));
    const QString user = m_dir->filePath(u"home/data/TessaroCX9137"_s);
    const QString lang = user + u"/LANGUAGE"_s;

    const WorkspaceLocation first = prepareWorkspace(exe, false, user);
    QVERIFY(first.languages.ok());
    QCOMPARE(first.languages.value, 3);
    QCOMPARE(readFile(lang + u"/Deutsch.lng"_s), QByteArray("STR17 = Neu v1\n"));
    QCOMPARE(readFile(lang + u"/Deutsch.bmp"_s), QByteArray("BM v1"));

    // The user changes one file; a new version of the program ships new files.
    QVERIFY(writeFile(lang + u"/Italiano.lng"_s, "STR17 = Mio\n"));
    QVERIFY(writeFile(shipped + u"/Deutsch.lng"_s, "STR17 = Neu v2\n"));
    QVERIFY(writeFile(shipped + u"/Italiano.lng"_s, "STR17 = Nuovo v2\n"));
    prepareWorkspace(exe, false, user);
    QCOMPARE(readFile(lang + u"/Deutsch.lng"_s), QByteArray("STR17 = Neu v2\n")); // untouched: follows
    QCOMPARE(readFile(lang + u"/Italiano.lng"_s), QByteArray("STR17 = Mio\n"));   // changed: kept
    prepareWorkspace(exe, false, user);
    QCOMPARE(readFile(lang + u"/Italiano.lng"_s), QByteArray("STR17 = Mio\n")); // and kept later

    // The texts load from the user's workspace.
    AppState app(exe, user);
    app.startUp();
    QCOMPARE(app.setLanguage(u"Deutsch"_s), u"Deutsch"_s);
    QCOMPARE(app.texts[17], u"Neu v2"_s);
}

void TestConfigFiles::languagesNotCopiedAreSaid()
{
    const QString exe = m_dir->filePath(u"usr/bin"_s);
    const QString shipped = m_dir->filePath(u"usr/share/tessaro/LANGUAGE"_s);
    QVERIFY(QDir().mkpath(exe));
    QVERIFY(QDir().mkpath(shipped));
    QVERIFY(writeFile(shipped + u"/Deutsch.lng"_s, "STR17 = Neu\n"));
    // A file where the workspace's LANGUAGE folder should be: nothing can be copied.
    const QString user = m_dir->filePath(u"home/data/TessaroCX9137"_s);
    QVERIFY(QDir().mkpath(user));
    QVERIFY(writeFile(user + u"/LANGUAGE"_s, "not a folder"));
    const WorkspaceLocation location = prepareWorkspace(exe, false, user);
    QCOMPARE(location.dir, QDir::toNativeSeparators(user)); // the workspace is still there
    QVERIFY(!location.languages.ok());
    QVERIFY2(location.languages.error.contains(u"LANGUAGE"), qPrintable(location.languages.error));
}

QTEST_GUILESS_MAIN(TestConfigFiles)
#include "tst_configfiles.moc"
