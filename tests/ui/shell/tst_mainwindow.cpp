/*
 * Checks the main window against its fixed layout and against what a user does with it: step
 * buttons refused while no configuration is open, new and open configurations made through
 * scripted dialogs, the language switch, the about box, closing, and the update timer. Every test
 * builds a MainWindowFixture on a fresh temporary workspace, sometimes filled first by a `prepare`
 * lambda. The fake desktop runs each queued `modalSteps` entry on the next modal dialog and
 * records errors, shown dialogs, questions and opened URLs, so the tests read their results from
 * it and from `app` afterwards.
 */
#include "core/common/NetServices.h"
#include "core/shell/AppState.h"
#include "core/shell/ArchiveServices.h"
#include "mock/FakeDesktop.h"
#include "ui/common/WindowLook.h"
#include "ui/shell/UAbout.h"
#include "ui/shell/UNew_Project.h"
#include "ui/shell/UOpenConf.h"
#include "ui/shell/UTessaroFirmWare.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "common/TestFiles.h"
#include "ui/common/MainWindowFixture.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

using Fixture = MainWindowFixture;

// The user types a name in the new-configuration dialog and presses OK.
std::function<void(QDialog &)> typeName(const QString &name, QString *leftInEdit = nullptr,
                                        bool *stayedOpen = nullptr)
{
    // Returns a dialog step that types `name` into an edit which must start empty and clicks OK;
    // after the click it stores the edit's text and whether the dialog is still showing, so a
    // refused name can be told apart from an accepted one. Both pointers are captured by value and
    // must point at variables that are still alive when the dialog is shown.
    return [=](QDialog &d) {
        auto &dialog = static_cast<TFNew_Project &>(d);
        QVERIFY(dialog.E_New_Proj->text().isEmpty());
        QTest::keyClicks(dialog.E_New_Proj, name);
        QTest::mouseClick(dialog.Btn_OK, Qt::LeftButton);
        if (leftInEdit)
            *leftInEdit = dialog.E_New_Proj->text();
        if (stayedOpen)
            *stayedOpen = dialog.isVisible();
    };
}

} // namespace

// Each slot owns its fixture, so every test starts from an empty workspace unless its `prepare`
// lambda puts folders or files there.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void stepsRefusedWithoutConfiguration_data();
    void stepsRefusedWithoutConfiguration();
    void newConfiguration();
    void newConfigurationRefusals_data();
    void newConfigurationRefusals();
    void newConfigurationByEnterKey();
    void openPreselects_data();
    void openPreselects();
    void longNameElided();
    void focusShownOnButtons();
    void dialogsMadeOnFirstUse();
    void openFirstLineWithoutConfiguration();
    void openEmptyListClearsConfiguration();
    void openCancelledChangesNothing();
    void recordedConfigurationDeleted();
    void languageSwitchRecaptions();
    void qtTextsFollowTheLanguage_data();
    void qtTextsFollowTheLanguage();
    void aboutAndProductPage();
    void closeWritesSettings();
    void closeWithUnwritableSettings();
    void updateTimerRule_data();
    void updateTimerRule();
};

// The window must have a fixed size (minimum equals maximum), its stated colours and geometry, the
// update label hidden, and the no-configuration status shown at start.
void TestMainWindow::layout()
{
    Fixture f;
    TFTessaroFirmWare &w = *f.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Velmora - Tessaro CX9137 - Modbus Slave / SNMP Agent "));
    QCOMPARE(w.size(), QSize(694, 440));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(w.palette().color(QPalette::Window), QColor(248, 247, 237));
    QCOMPARE(w.L_SW_Code->text(), QStringLiteral("CX9137"));
    QCOMPARE(w.L_SW_Desc->text(), QStringLiteral("Modbus Slave / SNMP Agent - Converter"));
    QCOMPARE(w.Btn_New->geometry(), QRect(80, 112, 170, 36));
    QCOMPARE(w.Btn_Open->geometry(), QRect(258, 112, 170, 36));
    QCOMPARE(w.Btn_CreateBin->geometry(), QRect(80, 288, 170, 36));
    QCOMPARE(w.L_Step_5->pos(), QPoint(16, 304));
    QCOMPARE(w.Shape1->geometry(), QRect(10, 339, 674, 1));
    QCOMPARE(w.Btn_Close->geometry(), QRect(632, 8, 50, 50));
    QCOMPARE(w.Btn_Info->toolTip(), QStringLiteral("Information"));
    QVERIFY(!w.LL_Update->isVisible());
    QCOMPARE(f.status(), f.noneStatus());
    // Everything the window shows lies inside it.
    for (QWidget *child : w.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            QVERIFY2(w.rect().contains(child->geometry()), qPrintable(child->objectName()));
    }
}

// The four step buttons that need an open configuration.
void TestMainWindow::stepsRefusedWithoutConfiguration_data()
{
    QTest::addColumn<QString>("button");
    QTest::addRow("Set Communication") << QStringLiteral("Btn_Prm_Gen");
    QTest::addRow("Set SNMP Access") << QStringLiteral("Btn_SNMP_Trap");
    QTest::addRow("SNMP MIB") << QStringLiteral("Btn_SNMP_MIB");
    QTest::addRow("Update Device") << QStringLiteral("Btn_CreateBin");
}

void TestMainWindow::stepsRefusedWithoutConfiguration()
{
    QFETCH(QString, button);
    Fixture f;
    // These buttons are looked up as QToolButton; any other type or a wrong name gives null.
    QTest::mouseClick(f.window->findChild<QToolButton *>(button), Qt::LeftButton);
    // The refusal is one fixed English message, and no dialog is shown modally.
    QCOMPARE(f.desktop.errors, QStringList{QStringLiteral("Error! Project not Valid")});
    QVERIFY(f.desktop.modalShown.isEmpty());
}

// A new configuration gets its folder with a "bin" subfolder, the status shows text 11 followed by
// the name, and the settings record it as the last project.
void TestMainWindow::newConfiguration()
{
    Fixture f;
    f.desktop.modalSteps << typeName(QStringLiteral("Plant 7"));
    QTest::mouseClick(f.window->Btn_New, Qt::LeftButton);
    QCOMPARE(f.desktop.modalShown, QStringList{QStringLiteral("TFNew_Project")});
    QVERIFY(f.desktop.errors.isEmpty());
    QVERIFY(QFileInfo(f.projects() + QStringLiteral("/Plant 7/bin")).isDir());
    QCOMPARE(f.status(), f.app.texts[11] + QStringLiteral("|Plant 7"));
    QCOMPARE(f.app.settings.projectName, QStringLiteral("Plant 7"));
    // The step buttons now work past the refusal.
    QTest::mouseClick(f.window->Btn_Prm_Gen, Qt::LeftButton);
    QVERIFY(!f.desktop.errors.contains(QStringLiteral("Error! Project not Valid")));
}

// Pairs each refused name with the error text number it must produce: 45 for empty or blank names,
// 44 for an existing name even in another case, 43 for separators, climbing out, characters
// Windows refuses, reserved device names and a trailing dot.
void TestMainWindow::newConfigurationRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("textNo");
    // clang-format off
    QTest::addRow("empty")             << QString()                   << 45;
    QTest::addRow("existing folder")   << QStringLiteral("Existing")  << 44;
    QTest::addRow("separator, first part exists") << QStringLiteral("Existing/x") << 43;
    QTest::addRow("climbs out")        << QStringLiteral("../MASTER") << 43;
    QTest::addRow("separator")         << QStringLiteral("a/b")       << 43;
    QTest::addRow("blanks only")       << QStringLiteral("   ")       << 45;
    QTest::addRow("Windows refuses *?") << QStringLiteral("bad*name?") << 43;
    QTest::addRow("reserved device")   << QStringLiteral("NUL")       << 43;
    QTest::addRow("trailing dot")      << QStringLiteral("plant.")    << 43;
    QTest::addRow("existing, other case") << QStringLiteral("existing") << 44;
    // clang-format on
}

// The workspace holds only "Existing". A refusal must show exactly one error, keep the dialog open
// with the typed name still in it, leave no configuration active, and create nothing; the final
// listing also proves that "../MASTER" and "Existing/x" wrote nothing anywhere under PROJECTS.
void TestMainWindow::newConfigurationRefusals()
{
    QFETCH(QString, name);
    QFETCH(int, textNo);
    Fixture f([](const QDir &d) { d.mkpath(QStringLiteral("PROJECTS/Existing")); });
    QString left;
    bool stayedOpen = false;
    f.desktop.modalSteps << typeName(name, &left, &stayedOpen);
    QTest::mouseClick(f.window->Btn_New, Qt::LeftButton);
    QCOMPARE(f.desktop.errors, QStringList{f.app.texts[textNo]});
    QVERIFY(stayedOpen);
    QCOMPARE(left, name);
    QCOMPARE(f.status(), f.noneStatus());
    QVERIFY(!f.app.configuration.isActive());
    QCOMPARE(QDir(f.projects()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Existing")});
}

// Return in the name field accepts the dialog like the OK button, so the configuration is made and
// opened.
void TestMainWindow::newConfigurationByEnterKey()
{
    Fixture f;
    f.desktop.modalSteps << [](QDialog &d) {
        auto &dialog = static_cast<TFNew_Project &>(d);
        QTest::keyClicks(dialog.E_New_Proj, QStringLiteral("ByEnter"));
        QTest::keyClick(dialog.E_New_Proj, Qt::Key_Return);
    };
    QTest::mouseClick(f.window->Btn_New, Qt::LeftButton);
    QVERIFY(f.app.configuration.isActive());
    QCOMPARE(f.app.configuration.name, QStringLiteral("ByEnter"));
}

// `active` is the name opened before the dialog is shown, `preselected` the row that must be
// current when it appears, and `order` the expected list. In the second row the exact match "Plant
// A" wins over "plant a"; the third shows that lower-case names sort among the others, "alpha"
// before "beta" before "Gamma".
void TestMainWindow::openPreselects_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<QStringList>("order"); // the list as shown: sorted without regard to case
    const QStringList plants{QStringLiteral("Alpha"), QStringLiteral("Plant"), QStringLiteral("Zeta")};
    // clang-format off
    QTest::addRow("other case")             << plants << QStringLiteral("PLANT") << QStringLiteral("Plant") << plants;
    QTest::addRow("exact before other case") << QStringList{QStringLiteral("plant a"), QStringLiteral("Plant A")}
                                             << QStringLiteral("Plant A") << QStringLiteral("Plant A")
                                             << QStringList{QStringLiteral("Plant A"), QStringLiteral("plant a")};
    QTest::addRow("lower case sorts in place") << QStringList{QStringLiteral("beta"), QStringLiteral("Gamma"), QStringLiteral("alpha")}
                                             << QStringLiteral("Gamma") << QStringLiteral("Gamma")
                                             << QStringList{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("Gamma")};
    // clang-format on
}

void TestMainWindow::openPreselects()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, active);
    QFETCH(QString, preselected);
    QFETCH(QStringList, order);
    // The lambda captures `folders` by reference; it runs inside the fixture's constructor, while
    // the fetched list is still in scope.
    Fixture f([&](const QDir &d) {
        for (const QString &folder : folders)
            d.mkpath(QStringLiteral("PROJECTS/") + folder);
    });
    // Opening by name before the dialog is shown decides which row is preselected; in the "other
    // case" row, "PLANT" preselects the folder "Plant".
    f.app.openConfiguration(active);
    QString shown;
    f.desktop.modalSteps << [&](QDialog &d) {
        auto &dialog = static_cast<TFOpenConf &>(d);
        QStringList shownOrder;
        for (int i = 0; i < dialog.ListBox1->count(); ++i)
            shownOrder << dialog.ListBox1->item(i)->text();
        QCOMPARE(shownOrder, order);
        shown = dialog.ListBox1->currentItem()->text();
        // OK accepts whichever row was preselected, so the opened configuration must equal that
        // row.
        QTest::mouseClick(dialog.Btn_OK, Qt::LeftButton);
    };
    QTest::mouseClick(f.window->Btn_Open, Qt::LeftButton);
    QCOMPARE(shown, preselected);
    QCOMPARE(f.app.configuration.name, preselected);
    QCOMPARE(f.status(), f.app.texts[11] + u'|' + preselected);
}

// A 120-character name is kept whole in the configuration, but the second status line is shortened
// with a trailing ellipsis, kept to at most 338 pixels wide, and given the full name as its
// tooltip.
void TestMainWindow::longNameElided()
{
    Fixture f;
    const QString name(120, u'W');
    f.desktop.modalSteps << typeName(name);
    QTest::mouseClick(f.window->Btn_New, Qt::LeftButton);
    QCOMPARE(f.app.configuration.name, name);
    QLabel *line = f.window->L_Name_Conf_L2;
    QVERIFY(line->text().endsWith(QChar(0x2026)));
    QVERIFY(line->width() <= 348 - 10);
    QCOMPARE(line->toolTip(), name);
}

// The window is activated and awaited first because keyboard focus is only drawn in the active
// window; without it both grabs could look the same.
void TestMainWindow::focusShownOnButtons()
{
    Fixture f;
    // The focused picture button is drawn differently from the others.
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.window->Btn_Close->setFocus(Qt::TabFocusReason);
    QVERIFY(f.window->Btn_Close->hasFocus());
    const QImage focused = f.window->Btn_Close->grab().toImage();
    f.window->Btn_Info->setFocus();
    const QImage unfocused = f.window->Btn_Close->grab().toImage();
    QVERIFY(focused != unfocused);
}

// No dialog exists until a button needs one; after the first Open exactly one child dialog is
// found.
void TestMainWindow::dialogsMadeOnFirstUse()
{
    Fixture f;
    QVERIFY(f.window->findChildren<QDialog *>().isEmpty());
    f.desktop.modalSteps << [](QDialog &d) { static_cast<TFOpenConf &>(d).Btn_Cancel->click(); };
    QTest::mouseClick(f.window->Btn_Open, Qt::LeftButton);
    QCOMPARE(f.window->findChildren<QDialog *>().size(), 1);
    // The open list keeps its 335-pixel width inside the dialog, clear of the buttons' right edge.
    QCOMPARE(f.window->openConfDialog().ListBox1->width(), 335);
    // Nothing so far needed the network or an archive: their libraries stay closed (they cost the
    // start time and memory).
    QVERIFY(!netServicesInUse());
    QVERIFY(!archiveServicesInUse());
}

// With no configuration open, the first row is current and `Name_Conf` follows it; a click on
// another row must update `Name_Conf` before OK opens it.
void TestMainWindow::openFirstLineWithoutConfiguration()
{
    Fixture f([](const QDir &d) {
        d.mkpath(QStringLiteral("PROJECTS/One"));
        d.mkpath(QStringLiteral("PROJECTS/Two"));
    });
    f.desktop.modalSteps << [&](QDialog &d) {
        auto &dialog = static_cast<TFOpenConf &>(d);
        QCOMPARE(dialog.ListBox1->currentRow(), 0);
        QCOMPARE(dialog.Name_Conf, dialog.ListBox1->item(0)->text());
        // The user clicks the other line.
        QListWidgetItem *other = dialog.ListBox1->item(1);
        QTest::mouseClick(dialog.ListBox1->viewport(), Qt::LeftButton, {},
                          dialog.ListBox1->visualItemRect(other).center());
        QCOMPARE(dialog.Name_Conf, other->text());
        dialog.Btn_OK->click();
    };
    QTest::mouseClick(f.window->Btn_Open, Qt::LeftButton);
    QVERIFY(f.app.configuration.isActive());
}

// The first showing, accepted with OK, leaves "Only" chosen; once its folder is removed, the
// second showing lists nothing, and OK on the empty list must close the open configuration and
// bring back the no-configuration status.
void TestMainWindow::openEmptyListClearsConfiguration()
{
    Fixture f([](const QDir &d) { d.mkpath(QStringLiteral("PROJECTS/Only")); });
    f.app.openConfiguration(QStringLiteral("Only"));
    // An earlier showing chose a configuration; then every folder is removed.
    f.desktop.modalSteps << [](QDialog &d) { static_cast<TFOpenConf &>(d).Btn_OK->click(); };
    QTest::mouseClick(f.window->Btn_Open, Qt::LeftButton);
    QVERIFY(QDir(f.projects() + QStringLiteral("/Only")).removeRecursively());
    f.desktop.modalSteps << [](QDialog &d) {
        auto &dialog = static_cast<TFOpenConf &>(d);
        QCOMPARE(dialog.ListBox1->count(), 0);
        dialog.Btn_OK->click();
    };
    QTest::mouseClick(f.window->Btn_Open, Qt::LeftButton);
    QVERIFY(!f.app.configuration.isActive());
    QCOMPARE(f.status(), f.noneStatus());
}

// Cancel on a list with one entry must neither open it nor change the status.
void TestMainWindow::openCancelledChangesNothing()
{
    Fixture f([](const QDir &d) { d.mkpath(QStringLiteral("PROJECTS/A")); });
    f.desktop.modalSteps << [](QDialog &d) { static_cast<TFOpenConf &>(d).Btn_Cancel->click(); };
    QTest::mouseClick(f.window->Btn_Open, Qt::LeftButton);
    QVERIFY(!f.app.configuration.isActive());
    QCOMPARE(f.status(), f.noneStatus());
}

// The settings name a project whose folder does not exist: the window starts with no configuration
// and refuses the steps, yet closing writes the recorded name back unchanged.
void TestMainWindow::recordedConfigurationDeleted()
{
    Fixture f([](const QDir &d) {
        QVERIFY(
            writeFile(d.filePath(QStringLiteral("Tessaro.xml")),
                      "<Conf_Settings><lastproj><projectname>Gone</projectname></lastproj></Conf_Settings>"));
    });
    QCOMPARE(f.status(), f.noneStatus());
    QTest::mouseClick(f.window->Btn_SNMP_MIB, Qt::LeftButton);
    QCOMPARE(f.desktop.errors, QStringList{QStringLiteral("Error! Project not Valid")});
    f.window->close();
    QCOMPARE(loadSettingsFile(f.dir.filePath(QStringLiteral("Tessaro.xml"))).projectName,
             QStringLiteral("Gone"));
}

// The language file sets only four texts. "New Configuration" is checked before the switch so the
// later change is known to come from `Change_Language`; Btn_Open keeps its English caption, since
// the file gives it no text.
void TestMainWindow::languageSwitchRecaptions()
{
    Fixture f([](const QDir &d) {
        d.mkpath(QStringLiteral("LANGUAGE"));
        QVERIFY(writeFile(
            d.filePath(QStringLiteral("LANGUAGE/Italiano.lng")),
            "\xEF\xBB\xBFSTR17 = Nuova configurazione\nSTR9 = \xC2\xB6Nessuna configurazione \xC2\xB6\n"
            "STR38 = Crea configurazione\nSTR46 = Apri configurazione\n"));
    });
    QCOMPARE(f.window->Btn_New->text(), QStringLiteral("New Configuration"));
    // One dialog exists before the switch, the other is first made after it: both show the new texts.
    f.window->newProjectDialog();
    f.app.setLanguage(QStringLiteral("Italiano"));
    f.window->Change_Language();
    QCOMPARE(f.window->Btn_New->text(), QStringLiteral("Nuova configurazione"));
    QCOMPARE(f.window->L_Name_Conf->text(), QStringLiteral("Nessuna configurazione "));
    QCOMPARE(f.window->Btn_Open->text(), QStringLiteral("Open Configuration"));
    QCOMPARE(f.window->newProjectDialog().windowTitle(), QStringLiteral("Crea configurazione"));
    QCOMPARE(f.window->openConfDialog().windowTitle(), QStringLiteral("Apri configurazione"));
    // The about dialog keeps its English captions.
    QCOMPARE(f.window->aboutDialog().windowTitle(), QStringLiteral("About..."));
}

// Qt's own buttons (message boxes, the file dialog) speak the language in use.
void TestMainWindow::qtTextsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("yes");
    QTest::addRow("Deutsch") << QStringLiteral("Deutsch") << QStringLiteral("&Ja");
    QTest::addRow("Français") << QStringLiteral("Français") << QStringLiteral("&Oui");
    QTest::addRow("Italiano") << QStringLiteral("Italiano") << QStringLiteral("&Sì");
    QTest::addRow("Español") << QStringLiteral("Español") << QStringLiteral("&Sí");
    QTest::addRow("back to English") << QStringLiteral("English") << QStringLiteral("&Yes");
}

void TestMainWindow::qtTextsFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, yes);
    // Every language file holds only one line; the Qt button texts checked here come from Qt's own
    // translations, not from these files.
    Fixture f([&](const QDir &d) {
        d.mkpath(QStringLiteral("LANGUAGE"));
        for (const char *name : {"Deutsch", "Français", "Italiano", "Español", "English"})
            QVERIFY(writeFile(d.filePath(QStringLiteral("LANGUAGE/%1.lng").arg(QString::fromUtf8(name))),
                              "STR17 = x\n"));
    });
    // Switching to Deutsch first means every row, English included, changes language at least once
    // before the check.
    f.app.setLanguage(QStringLiteral("Deutsch"));
    f.window->Change_Language();
    f.app.setLanguage(language);
    f.window->Change_Language();
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes);
}

// Inside the about box, Label4 and Image2 each open the product page and LbButton1 closes the box;
// the main window's label opens it a third time, so three identical URLs are expected.
void TestMainWindow::aboutAndProductPage()
{
    Fixture f;
    f.desktop.modalSteps << [&f](QDialog &d) {
        auto &about = static_cast<TFAbout &>(d);
        QCOMPARE(about.size(), QSize(406, 184)); // two lines more for the workspace
        QCOMPARE(about.Label13->text(), f.app.texts[2157]);
        // The workspace folder is shown as a tooltip with native separators, and the label must
        // fit inside the box.
        QCOMPARE(about.Label14->toolTip(), QDir::toNativeSeparators(f.dir.path()));
        QVERIFY(about.rect().contains(about.Label14->geometry()));
        QCOMPARE(about.Label2->text(), QStringLiteral("Modbus Slave / SNMP Agent - Converter"));
        QCOMPARE(about.Label9->text(), QStringLiteral("CX9137"));
        QCOMPARE(about.Label10->text(), QStringLiteral("1.000"));
        QCOMPARE(about.Label12->text(), QStringLiteral("MX9137"));
        QVERIFY(about.rect().contains(about.Label4->geometry()));
        QTest::mouseClick(about.Label4, Qt::LeftButton);
        QTest::mouseClick(about.Image2, Qt::LeftButton);
        QTest::mouseClick(about.LbButton1, Qt::LeftButton);
        QVERIFY(!about.isVisible());
    };
    QTest::mouseClick(f.window->Btn_Info, Qt::LeftButton);
    QTest::mouseClick(f.window->L_Velmora, Qt::LeftButton);
    const QUrl page(QStringLiteral("https://www.velmora.example/HOME/default.asp?frompg=CX9137"));
    QCOMPARE(f.desktop.urls, (QList<QUrl>{page, page, page}));
}

// Closing through the close button hides the window and writes the settings: the project just
// made, and English as the language, since none was chosen.
void TestMainWindow::closeWritesSettings()
{
    Fixture f;
    f.desktop.modalSteps << typeName(QStringLiteral("Kept"));
    QTest::mouseClick(f.window->Btn_New, Qt::LeftButton);
    QTest::mouseClick(f.window->Btn_Close, Qt::LeftButton);
    QVERIFY(!f.window->isVisible());
    const AppSettings written = loadSettingsFile(f.dir.filePath(QStringLiteral("Tessaro.xml")));
    QCOMPARE(written.projectName, QStringLiteral("Kept"));
    QCOMPARE(written.language, QStringLiteral("English"));
}

// The file name is taken by a folder, so writing fails; exactly one error starting with the fixed
// English message is reported, and the window still closes.
void TestMainWindow::closeWithUnwritableSettings()
{
    // A folder where the settings file should be: the write fails, is reported, and the window closes.
    Fixture f([](const QDir &d) { d.mkpath(QStringLiteral("Tessaro.xml")); });
    f.window->close();
    QVERIFY(!f.window->isVisible());
    QCOMPARE(f.desktop.errors.size(), 1);
    QVERIFY(f.desktop.errors.first().startsWith(QStringLiteral("The settings could not be saved.")));
}

// The timer must run only when internet use and updates are both enabled in the stored settings.
void TestMainWindow::updateTimerRule_data()
{
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<bool>("active");
    // clang-format off
    QTest::addRow("both on")       << QByteArray("<enable_internet>1</enable_internet><enable_update>1</enable_update>") << true;
    QTest::addRow("internet only") << QByteArray("<enable_internet>1</enable_internet><enable_update>0</enable_update>") << false;
    QTest::addRow("update only")   << QByteArray("<enable_internet>0</enable_internet><enable_update>1</enable_update>") << false;
    // clang-format on
}

// The settings file is written in `prepare`, before start-up reads it; the interval is 60000 ms,
// one minute, whether the timer runs or not.
void TestMainWindow::updateTimerRule()
{
    QFETCH(QByteArray, flags);
    QFETCH(bool, active);
    Fixture f([&](const QDir &d) {
        QVERIFY(writeFile(d.filePath(QStringLiteral("Tessaro.xml")),
                          "<Conf_Settings><lastinternet>" + flags + "</lastinternet></Conf_Settings>"));
    });
    QCOMPARE(f.window->Timer_Update.isActive(), active);
    QCOMPARE(f.window->Timer_Update.interval(), 60000);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
