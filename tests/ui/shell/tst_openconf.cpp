// The Open dialog's configuration buttons, driven as a user drives them: rename, duplicate, delete
// (to the trash, or for good without one), export and import, with every answer scripted.
#include "core/shell/AppState.h"
#include "core/shell/ArchiveServices.h"
#include "core/shell/ConfigArchive.h"
#include "core/shell/ShellTexts.h"
#include "mock/FakeDesktop.h"
#include "ui/shell/UOpenConf.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::ShellText;
using namespace Qt::StringLiterals;

namespace {

// The dialog on a workspace with "Plant A" (open), "Plant B" and "Spare".
struct Fixture
{
    // `dir` comes first so that the temporary folder exists when its path initialises `app`.
    QTemporaryDir dir;
    AppState app{dir.path()};
    FakeDesktop desktop;
    std::unique_ptr<TFOpenConf> dialog;

    // Each configuration gets a "bin" folder and a small ParGen.xml before start-up; "Plant A" is
    // opened before the dialog is built, so it is the preselected row and the one the delete test
    // finds open.
    Fixture()
    {
        for (const char *name : {"Plant A", "Plant B", "Spare"}) {
            QDir().mkpath(projects() + u'/' + QString::fromLatin1(name) + u"/bin"_s);
            writeFile(projects() + u'/' + QString::fromLatin1(name) + u"/ParGen.xml"_s, "<Par_Gen/>");
        }
        app.startUp();
        app.openConfiguration(u"Plant A"_s);
        dialog = std::make_unique<TFOpenConf>(app, desktop);
        dialog->show();
    }
    QString projects() const { return dir.filePath(u"PROJECTS"_s); }
    // The rows in display order, for comparison with the expected lists and with what is on disk.
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < dialog->ListBox1->count(); ++i)
            names << dialog->ListBox1->item(i)->text();
        return names;
    }
    // Clicks the row's centre as a user would and checks that `Name_Conf` follows; a failed check
    // returns only from this helper, but QTest still records the failure.
    void select(const QString &name)
    {
        const auto items = dialog->ListBox1->findItems(name, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        QTest::mouseClick(dialog->ListBox1->viewport(), Qt::LeftButton, {},
                          dialog->ListBox1->visualItemRect(items.first()).center());
        QCOMPARE(dialog->Name_Conf, name);
    }
    // Texts by number from the loaded language, for building the expected prompts and errors.
    QString t(int n) const { return app.texts[n]; }
};

} // namespace

class TestOpenConf : public QObject
{
    Q_OBJECT
private slots:
    // Export and import reach the archive code linked here.
    void initTestCase() { useArchiveServices(linkedArchiveServices()); }
    void buttonsBesideTheList();
    void rename_data();
    void rename();
    void renamingTheOpenOneRenamesItInTheSettings();
    void duplicateOffersAFreeName();
    void deletion_data();
    void deletion();
    void openConfigurationNotDeleted();
    void exportThenImportUnderAnotherName();
    void importRefusesAHostileArchive();
    void nothingToActOnInAnEmptyList();
};

// Every button must be visible, to the right of the list and inside the dialog. After a resize the
// list must grow by the same 100 pixels; QTRY_COMPARE waits because the layout is applied in later
// events.
void TestOpenConf::buttonsBesideTheList()
{
    Fixture f;
    const QRect list = f.dialog->ListBox1->geometry();
    for (QPushButton *b : {f.dialog->Btn_Rename, f.dialog->Btn_Duplicate, f.dialog->Btn_Delete,
                           f.dialog->Btn_Export, f.dialog->Btn_Import}) {
        QVERIFY(b->isVisible());
        QVERIFY2(b->geometry().left() > list.right(), qPrintable(b->objectName()));
        QVERIFY(f.dialog->rect().contains(b->geometry()));
    }
    QCOMPARE(f.dialog->Btn_Delete->text(), f.t(Delete));
    // The list and the buttons follow the window.
    f.dialog->resize(f.dialog->width() + 100, f.dialog->height() + 50);
    QTRY_COMPARE(f.dialog->ListBox1->width(), list.width() + 100);
    QVERIFY(f.dialog->Btn_Import->geometry().left() > f.dialog->ListBox1->geometry().right());
}

// `answers` feeds the text prompts one per prompt, an empty string standing for cancel; `errors`
// holds text numbers; `listed` and `selected` describe the list afterwards. In the third row
// "plant b" clashes only by case, so error 44 is shown and the prompt comes back, taking "Old".
void TestOpenConf::rename_data()
{
    QTest::addColumn<QStringList>("answers"); // "" cancels
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("selected");
    const QString noChange = u"Plant A|Plant B|Spare"_s;
    // clang-format off
    QTest::addRow("new name")                << QStringList{u"Backup"_s} << QStringList{}            << u"Backup|Plant A|Plant B"_s << u"Backup"_s;
    QTest::addRow("cancelled")               << QStringList{} << QStringList{}            << noChange                    << u"Spare"_s;
    QTest::addRow("taken, then a free one")  << QStringList{u"plant b"_s, u"Old"_s} << QStringList{u"44"_s}    << u"Old|Plant A|Plant B"_s    << u"Old"_s;
    QTest::addRow("bad name, then cancel")   << QStringList{u"a/b"_s, QString()} << QStringList{u"43"_s}  << noChange                    << u"Spare"_s;
    // clang-format on
}

// Renames "Spare"; the first prompt is AskNewName with the old name offered as the default, and
// the list must match the folders on disk. The open configuration stays "Plant A" throughout.
void TestOpenConf::rename()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, errors);
    QFETCH(QString, listed);
    QFETCH(QString, selected);
    Fixture f;
    f.select(u"Spare"_s);
    for (const QString &a : answers)
        f.desktop.textAnswers << (a.isEmpty() ? std::nullopt : std::optional<QString>(a));
    QTest::mouseClick(f.dialog->Btn_Rename, Qt::LeftButton);
    QStringList expectedErrors;
    for (const QString &n : errors)
        expectedErrors << f.t(n.toInt());
    QCOMPARE(f.desktop.errors, expectedErrors);
    QCOMPARE(f.desktop.textPrompts.first(), f.t(AskNewName).arg(u"Spare"_s) + u"|Spare"_s);
    QCOMPARE(f.listed(), listed.split(u'|'));
    QCOMPARE(Load_Existing_Configuration(f.projects()), listed.split(u'|'));
    QCOMPARE(f.dialog->Name_Conf, selected);
    QCOMPARE(f.app.configuration.name, u"Plant A"_s);
}

// Renaming the open configuration updates its name, its folder in native separators and its ParGen
// path, and writes the settings file at once.
void TestOpenConf::renamingTheOpenOneRenamesItInTheSettings()
{
    Fixture f;
    QCOMPARE(f.dialog->Name_Conf, u"Plant A"_s); // preselected: the open one
    f.desktop.textAnswers = {u"Plant A1"_s};
    QTest::mouseClick(f.dialog->Btn_Rename, Qt::LeftButton);
    QCOMPARE(f.app.configuration.name, u"Plant A1"_s);
    QCOMPARE(f.app.configuration.folder, QDir::toNativeSeparators(f.projects() + u"/Plant A1"_s));
    QVERIFY(QFileInfo::exists(f.app.configuration.parGenPath));
    // Written at once, so that the next start re-opens it under its new name.
    QCOMPARE(loadSettingsFile(f.app.workspace.settingsFile()).projectName, u"Plant A1"_s);
}

// The offered name is the first free "(2)" form; the copy brings ParGen.xml byte for byte and the
// "bin" folder, and becomes the selected row.
void TestOpenConf::duplicateOffersAFreeName()
{
    Fixture f;
    f.select(u"Plant B"_s);
    f.desktop.textAnswers = {u"Plant B (2)"_s};
    QTest::mouseClick(f.dialog->Btn_Duplicate, Qt::LeftButton);
    QCOMPARE(f.desktop.textPrompts, QStringList{f.t(AskNewName).arg(u"Plant B"_s) + u"|Plant B (2)"_s});
    QCOMPARE(f.listed(), (QStringList{u"Plant A"_s, u"Plant B"_s, u"Plant B (2)"_s, u"Spare"_s}));
    QCOMPARE(f.dialog->Name_Conf, u"Plant B (2)"_s);
    QCOMPARE(readFile(f.projects() + u"/Plant B (2)/ParGen.xml"_s), QByteArray("<Par_Gen/>"));
    QVERIFY(QFileInfo(f.projects() + u"/Plant B (2)/bin"_s).isDir());
}

// `trash` decides whether the fake desktop has a trash, which also picks the question asked; `yes`
// is the answer; `gone` says whether "Spare" must disappear.
void TestOpenConf::deletion_data()
{
    QTest::addColumn<bool>("trash");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("question");
    QTest::addColumn<bool>("gone");
    QTest::addRow("to the trash") << true << true << int(AskTrash) << true;
    QTest::addRow("no trash: for good") << false << true << int(AskDeleteForGood) << true;
    QTest::addRow("answered No") << true << false << int(AskTrash) << false;
}

// Exactly one question is asked, naming "Spare". Only a Yes with a trash available moves the
// folder to the trash; with no trash a Yes deletes it for good, and a No keeps it.
void TestOpenConf::deletion()
{
    QFETCH(bool, trash);
    QFETCH(bool, yes);
    QFETCH(int, question);
    QFETCH(bool, gone);
    Fixture f;
    f.desktop.trashAvailable = trash;
    f.select(u"Spare"_s);
    f.desktop.answers = {yes};
    QTest::mouseClick(f.dialog->Btn_Delete, Qt::LeftButton);
    QCOMPARE(f.desktop.questions, QStringList{f.t(question).arg(u"Spare"_s)});
    QCOMPARE(QFileInfo::exists(f.projects() + u"/Spare"_s), !gone);
    QCOMPARE(f.desktop.trashed.size(), trash && yes ? 1 : 0);
    QCOMPARE(f.listed().contains(u"Spare"_s), !gone);
    QVERIFY(f.desktop.errors.isEmpty());
}

// "Plant A" is open, so delete is refused with an error before any question is asked, and its
// files stay.
void TestOpenConf::openConfigurationNotDeleted()
{
    Fixture f;
    f.select(u"Plant A"_s);
    QTest::mouseClick(f.dialog->Btn_Delete, Qt::LeftButton);
    QCOMPARE(f.desktop.errors, QStringList{f.t(OpenNotDeletable)});
    QVERIFY(f.desktop.questions.isEmpty());
    QVERIFY(QFileInfo::exists(f.projects() + u"/Plant A/ParGen.xml"_s));
}

// 26624 random bytes in "bin" make the round trip check binary content as well as ParGen.xml. The
// save path is given without an extension, and the archive extension must be appended.
void TestOpenConf::exportThenImportUnderAnotherName()
{
    Fixture f;
    f.select(u"Plant B"_s);
    QVERIFY(writeFile(f.projects() + u"/Plant B/bin/bank.bin"_s, randomBytes(26624)));
    const QString chosen = f.dir.filePath(u"handover"_s);
    f.desktop.savePaths = {chosen};
    QTest::mouseClick(f.dialog->Btn_Export, Qt::LeftButton);
    QVERIFY(f.desktop.errors.isEmpty());
    const QString archive = chosen + u".cx9137"_s; // the extension is added
    QVERIFY(QFileInfo::exists(archive));

    // Brought back in: "Plant B" is taken, so the user is asked and offered a free name.
    f.desktop.openPaths = {archive};
    f.desktop.textAnswers = {u"From colleague"_s};
    QTest::mouseClick(f.dialog->Btn_Import, Qt::LeftButton);
    QCOMPARE(f.desktop.textPrompts, QStringList{f.t(AskImportName).arg(u"Plant B"_s) + u"|Plant B (2)"_s});
    QVERIFY(f.desktop.errors.isEmpty());
    QCOMPARE(f.dialog->Name_Conf, u"From colleague"_s);
    for (const QString &file : {u"ParGen.xml"_s, u"bin/bank.bin"_s})
        QCOMPARE(readFile(f.projects() + u"/From colleague/"_s + file),
                 readFile(f.projects() + u"/Plant B/"_s + file));

    // Cancelling the name question imports nothing.
    f.desktop.openPaths = {archive};
    QTest::mouseClick(f.dialog->Btn_Import, Qt::LeftButton);
    QCOMPARE(f.listed().size(), 4);
}

// A file with the archive extension that is not a valid archive: one error must start with the
// refusal text followed by the not-an-archive text naming the file, and no configuration is added.
void TestOpenConf::importRefusesAHostileArchive()
{
    Fixture f;
    const QString archive = f.dir.filePath(u"broken.cx9137"_s);
    QVERIFY(writeFile(archive, "PK\x03\x04 not really"));
    f.desktop.openPaths = {archive};
    QTest::mouseClick(f.dialog->Btn_Import, Qt::LeftButton);
    QCOMPARE(f.desktop.errors.size(), 1);
    QVERIFY(f.desktop.errors.first().startsWith(f.t(ImportRefused) + u'\n' +
                                                f.t(NotAnArchive).arg(QDir::toNativeSeparators(archive))));
    QCOMPARE(Load_Existing_Configuration(f.projects()).size(), 3);
}

// With every folder removed and the configuration closed, hiding and showing the dialog again
// reloads an empty list; the buttons that act on a selected configuration are disabled, while
// Import stays enabled.
void TestOpenConf::nothingToActOnInAnEmptyList()
{
    Fixture f;
    for (const char *name : {"Plant A", "Plant B", "Spare"})
        QDir(f.projects() + u'/' + QString::fromLatin1(name)).removeRecursively();
    f.app.closeConfiguration();
    f.dialog->hide();
    f.dialog->show();
    QCOMPARE(f.dialog->ListBox1->count(), 0);
    QVERIFY(!f.dialog->Btn_Rename->isEnabled());
    QVERIFY(!f.dialog->Btn_Delete->isEnabled());
    QVERIFY(!f.dialog->Btn_Export->isEnabled());
    QVERIFY(f.dialog->Btn_Import->isEnabled());
}

QTEST_MAIN(TestOpenConf)
#include "tst_openconf.moc"
