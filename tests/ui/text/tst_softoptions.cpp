/*
 * Drives the software-options dialog the way a user would, through the main window's Options
 * button. Each test builds a Fixture, which holds a temporary workspace with a LANGUAGE folder,
 * the application state, a fake desktop, a local HTTP server and the main window. Helpers write
 * language, flag and settings files, and the prepare callback runs before startUp so the
 * application reads them at start. A test queues a step with Fixture::options and clicks Options,
 * and the step acts inside the modal dialog. Afterwards the test checks the widgets, the settings
 * file written on OK, the questions, errors and URLs the fake desktop recorded, and the main
 * window's update timer.
 */
#include "core/shell/AppState.h"
#include "core/shell/VersionCheck.h"
#include "mock/FakeDesktop.h"
#include "net/NetworkServices.h"
#include "ui/comm/UParGen.h"
#include "ui/common/WindowLook.h"
#include "ui/shell/UAbout.h"
#include "ui/shell/UNew_Project.h"
#include "ui/shell/UOpenConf.h"
#include "ui/shell/UTessaroFirmWare.h"
#include "ui/text/USoftOptions.h"
#include "ui/update/UBootTCP.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "common/LocalHttpServer.h"
#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

namespace {

using Step = std::function<void(TFSoftOptions &)>;

// One configurator on its own temporary workspace, asking a local server for updates.
struct Fixture
{
    // Declared first because members are built in declaration order, and app needs dir.path() when
    // it is constructed.
    QTemporaryDir dir;
    AppState app{dir.path()};
    // Replies to questions from the queued answers and runs queued modalSteps on dialogs. The
    // tests read back its questions, errors and urls lists.
    FakeDesktop desktop;
    // The update checks ask this server. Tests set its body, set hold to delay the reply until
    // release(), count requests, or close it so nothing listens.
    LocalHttpServer server;
    // Created in the constructor only after startUp, so the window sees the files the prepare
    // callback wrote.
    std::unique_ptr<TFTessaroFirmWare> window;

    // prepare may be empty; when given, it fills the workspace before the application starts.
    explicit Fixture(const std::function<void(const QDir &)> &prepare = {})
    {
        // Made in every fixture, so a test with no language files still finds an empty folder
        // rather than a missing one.
        QDir(dir.path()).mkpath(u"LANGUAGE"_s);
        if (prepare)
            prepare(QDir(dir.path()));
        app.startUp();
        window = std::make_unique<TFTessaroFirmWare>(app, desktop);
        // Points update checks at the local server, so no test reaches the real network.
        window->setVersionChecker(VersionChecker(server.url(), 3000));
        window->show();
    }
    QString languageDir() const { return dir.filePath(u"LANGUAGE"_s); }
    QString settingsFile() const { return dir.filePath(u"Tessaro.xml"_s); }
    // Clicks Options and lets `step` act as the user in the dialog.
    void options(const Step &step)
    {
        // The step has to be queued before the click that opens the dialog. The cast assumes the
        // dialog being shown is the options dialog.
        desktop.modalSteps << [step](QDialog &d) { step(static_cast<TFSoftOptions &>(d)); };
        // Each call uses up one queued step, so calling options twice opens the dialog twice.
        QTest::mouseClick(window->Btn_Opz, Qt::LeftButton);
    }
};

// For example, writeLang(d, "Italiano") writes LANGUAGE/Italiano.lng holding the single line "STR0
// = x", unless the caller passes other lines.
void writeLang(const QDir &workspace, const QString &language, const QByteArray &lines = "STR0 = x\n")
{
    QVERIFY(writeFile(workspace.filePath(u"LANGUAGE/"_s + language + u".lng"_s), lines));
}

// The picture is one solid 48×48 colour, so its centre pixel (24, 24) tells which file was loaded.
void writeFlag(const QDir &workspace, const QString &name, const QColor &colour)
{
    QImage flag(48, 48, QImage::Format_RGB32);
    flag.fill(colour);
    QVERIFY(flag.save(workspace.filePath(u"LANGUAGE/"_s + name + u".bmp"_s), "BMP"));
}

// The settings file holds only the lastinternet section. Everything else takes the application's
// defaults.
void writeSettings(const QDir &workspace, const QByteArray &internet)
{
    QVERIFY(writeFile(workspace.filePath(u"Tessaro.xml"_s),
                      "<Conf_Settings><lastinternet>" + internet + "</lastinternet></Conf_Settings>"));
}

// For example, internetFlags(true, false) gives enable_internet 1 and enable_update 0, with the
// jump-table and auto-size elements both 0.
QByteArray internetFlags(bool internet, bool update, bool jump = false, bool autoSize = false)
{
    auto f = [](const char *name, bool on) {
        return QByteArray("<") + name + ">" + (on ? "1" : "0") + "</" + name + ">";
    };
    return f("enable_internet", internet) + f("enable_update", update) + f("enable_jump_field_tables", jump) +
           f("Double_Click_Auto_Size", autoSize);
}

// Italian texts for the main window, the new-configuration dialog and this dialog.
const QByteArray kItaliano = "STR17 = Nuova configurazione\nSTR38 = Crea configurazione\n"
                             "STR51 = Opzioni software\nSTR55 = \xC2\xB6Lingua selezionata : \xC2\xB6\n"
                             "STR56 = \xC2\xB6Pagina \xC2\xB6\nSTR63 = Conferma\n"
                             "STR66 = Nessun aggiornamento\n";

// True only while an override cursor is set and its shape is the wait cursor. With no override
// cursor it is false.
bool busyCursor()
{
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name.
class TestSoftOptions : public QObject
{
    Q_OBJECT
private slots:
    // The windows reach the network through the network library, linked here.
    void initTestCase() { useNetServices(networkServices()); }
    void layout();
    void alwaysOpensOnLanguageTab();
    void paging_data();
    void paging();
    void flags_data();
    void flags();
    void readOnlyNotOffered();
    void answerNoChangesNothing();
    void switchThenCancel();
    void switchThenOk();
    void switchKeepsPage();
    void switchRecaptionsEveryWindow();
    void vanishedLanguageFallsBack();
    void connectionBoxes_data();
    void connectionBoxes();
    void hiddenFlagsPassThrough_data();
    void hiddenFlagsPassThrough();
    void cancelTouchesNothing();
    void okWithUnwritableSettings();
    void manualCheck_data();
    void manualCheck();
    void timerCheck_data();
    void timerCheck();
    void timerSwitchedOffDuringCheck();
};

// Six language files fill every slot on one page, so the test can check every slot's geometry and
// see that neither paging button is needed.
void TestSoftOptions::layout()
{
    Fixture f([](const QDir &d) {
        for (const char *l : {"A", "B", "C", "D", "E", "F"})
            writeLang(d, QString::fromLatin1(l));
    });
    f.options([](TFSoftOptions &o) {
        QCOMPARE(o.size(), QSize(509, 373));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(o.minimumSize(), o.maximumSize());
        QCOMPARE(o.windowTitle(), u"Software Options"_s);
        QCOMPARE(o.L_SW_Code->text(), u"CX9137"_s);
        QCOMPARE(o.L_SW_Desc->text(), u"Software Options"_s);
        QTabWidget *tabs = o.PC_Options;
        QVERIFY(tabs->isTabVisible(tabs->indexOf(o.TS_Language)));
        QVERIFY(tabs->isTabVisible(tabs->indexOf(o.TS_Con_Options)));
        // Only the Language and Connection Options tabs are offered. The software-settings and
        // advanced tabs stay hidden.
        QVERIFY(!tabs->isTabVisible(tabs->indexOf(o.TS_Soft_Settings)));
        QVERIFY(!tabs->isTabVisible(tabs->indexOf(o.TS_AdvanceFunctions)));
        QCOMPARE(tabs->tabText(tabs->indexOf(o.TS_Language)), u"Language"_s);
        QCOMPARE(tabs->tabText(tabs->indexOf(o.TS_Con_Options)), u"Connection Options"_s);
        QCOMPARE(o.Btn_OK->geometry(), QRect(16, 6, 110, 28));
        QCOMPARE(o.Btn_Cancel->geometry(), QRect(134, 6, 110, 28));
        QCOMPARE(o.I_L[4]->geometry(), QRect(254, 94, 48, 48));
        QCOMPARE(o.L_L[5]->pos(), QPoint(310, 164));
        QCOMPARE(o.Btn_Next->geometry(), QRect(379, 205, 110, 28));
        // Every control of both pages lies inside its page.
        for (QWidget *page : {o.TS_Language, o.TS_Con_Options}) {
            // Only direct children are checked, since the geometry of nested widgets is relative
            // to their own parents.
            for (QWidget *c : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                QVERIFY2(page->rect().contains(c->geometry()), qPrintable(c->objectName()));
        }
        QVERIFY(o.Btn_Prev->isHidden());
        QVERIFY(o.Btn_Next->isHidden());
    });
}

// The first opening leaves the dialog on the connection tab with a check result shown. The second
// opening must start again on the language tab with the result line hidden.
void TestSoftOptions::alwaysOpensOnLanguageTab()
{
    Fixture f([](const QDir &d) { writeSettings(d, internetFlags(true, true)); });
    f.server.body = "VER. 1.000";
    f.options([](TFSoftOptions &o) {
        o.PC_Options->setCurrentWidget(o.TS_Con_Options);
        QTest::mouseClick(o.Btn_Check_Update, Qt::LeftButton);
        // The check runs asynchronously, so the test polls until the result line appears.
        QTRY_VERIFY(!o.LL_Check_Update->isHidden());
        o.Btn_Cancel->click();
    });
    f.options([](TFSoftOptions &o) {
        QCOMPARE(o.PC_Options->currentWidget(), o.TS_Language);
        QVERIFY(o.LL_Check_Update->isHidden());
    });
}

// Six languages fit on a page. With 13 files there are three pages holding 6, 6 and 1, so page 3
// starts with Lang12 and page 2 with Lang06.
void TestSoftOptions::paging_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("clicks"); // ">" next, "<" previous
    QTest::addColumn<QString>("pageLine");
    QTest::addColumn<int>("slotsShown");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");
    QTest::addColumn<QString>("firstLabel");
    // clang-format off
    QTest::addRow("13 files, first page")  << 13 << u""_s    << u"Page 1 / 3"_s << 6 << false << true  << u"Lang00"_s;
    QTest::addRow("13 files, last page")   << 13 << u">>"_s  << u"Page 3 / 3"_s << 1 << true  << false << u"Lang12"_s;
    // A third Next click on the last page has no effect, because Next is already hidden there.
    QTest::addRow("next past the last")    << 13 << u">>>"_s << u"Page 3 / 3"_s << 1 << true  << false << u"Lang12"_s;
    QTest::addRow("there and back")        << 13 << u">><"_s << u"Page 2 / 3"_s << 6 << true  << true  << u"Lang06"_s;
    QTest::addRow("exactly six")           << 6  << u""_s    << u"Page 1 / 1"_s << 6 << false << false << u"Lang00"_s;
    QTest::addRow("seven")                 << 7  << u">"_s   << u"Page 2 / 2"_s << 1 << true  << false << u"Lang06"_s;
    // With no files the page line reads "Page 1 / 0", every slot is hidden, Next stays visible,
    // and clicking it changes nothing.
    QTest::addRow("no file, next clicked") << 0  << u">"_s   << u"Page 1 / 0"_s << 0 << false << true  << QString();
    // clang-format on
}

void TestSoftOptions::paging()
{
    QFETCH(int, files);
    QFETCH(QString, clicks);
    QFETCH(QString, pageLine);
    QFETCH(int, slotsShown);
    QFETCH(bool, prev);
    QFETCH(bool, next);
    QFETCH(QString, firstLabel);
    Fixture f([&](const QDir &d) {
        // Names are zero-padded, as in Lang00 to Lang12, so name order and number order agree.
        for (int i = 0; i < files; ++i)
            writeLang(d, u"Lang%1"_s.arg(i, 2, 10, QLatin1Char('0')));
    });
    f.options([&](TFSoftOptions &o) {
        // Any character other than '>' clicks Previous.
        for (QChar c : clicks)
            QTest::mouseClick(c == u'>' ? o.Btn_Next : o.Btn_Prev, Qt::LeftButton);
        QCOMPARE(o.L_Page_Lang->text(), pageLine);
        int shown = 0;
        // Slots below slotsShown must be visible and the rest hidden, filling from slot 0 with no
        // gaps.
        for (int k = 0; k < 6; ++k) {
            QCOMPARE(o.L_L[k]->isHidden(), k >= slotsShown);
            shown += o.L_L[k]->isHidden() ? 0 : 1;
        }
        QCOMPARE(shown, slotsShown);
        QCOMPARE(!o.Btn_Prev->isHidden(), prev);
        QCOMPARE(!o.Btn_Next->isHidden(), next);
        if (slotsShown > 0)
            QCOMPARE(o.L_L[0]->text(), firstLabel);
        // Paging never changes the selection. With no settings file the language in use is
        // English.
        QCOMPARE(o.L_Sel_Lang->text(), u"Selected Language : English"_s);
    });
}

// A language's own flag is shown in preference to DefaultFlag. DefaultFlag is used only when the
// own flag is missing, and with neither flag the picture is hidden.
void TestSoftOptions::flags_data()
{
    QTest::addColumn<bool>("ownFlag");
    QTest::addColumn<bool>("defaultFlag");
    QTest::addColumn<QColor>("shown"); // invalid: no picture
    // clang-format off
    QTest::addRow("own flag")     << true  << true  << QColor(Qt::red);
    QTest::addRow("default flag") << false << true  << QColor(Qt::blue);
    QTest::addRow("no flag")      << false << false << QColor();
    // clang-format on
}

// Red marks the language's own flag and blue the default, so the centre pixel shows which one was
// chosen.
void TestSoftOptions::flags()
{
    QFETCH(bool, ownFlag);
    QFETCH(bool, defaultFlag);
    QFETCH(QColor, shown);
    Fixture f([&](const QDir &d) {
        writeLang(d, u"Italiano"_s);
        if (ownFlag)
            writeFlag(d, u"Italiano"_s, Qt::red);
        if (defaultFlag)
            writeFlag(d, u"DefaultFlag"_s, Qt::blue);
    });
    f.options([&](TFSoftOptions &o) {
        QVERIFY(!o.L_L[0]->isHidden());
        QCOMPARE(o.L_L[0]->text(), u"Italiano"_s);
        QCOMPARE(o.I_L[0]->isHidden(), !shown.isValid());
        if (shown.isValid())
            QCOMPARE(o.I_L[0]->pixmap().toImage().pixelColor(24, 24), shown);
    });
}

// The Locked file is readable but not writable by its owner, and it is left out of the list. Only
// Italiano remains, so slot 1 stays empty.
void TestSoftOptions::readOnlyNotOffered()
{
    Fixture f([](const QDir &d) {
        writeLang(d, u"Italiano"_s);
        writeLang(d, u"Locked"_s);
        QVERIFY(QFile::setPermissions(d.filePath(u"LANGUAGE/Locked.lng"_s), QFileDevice::ReadOwner));
    });
    f.options([](TFSoftOptions &o) {
        QCOMPARE(o.SL_Languages, QStringList{u"Italiano.lng"_s});
        QVERIFY(o.L_L[1]->isHidden());
    });
}

// The user declines the confirmation, so the dialog, the main window and the settings all stay in
// English even after OK.
void TestSoftOptions::answerNoChangesNothing()
{
    Fixture f([](const QDir &d) { writeLang(d, u"Italiano"_s, kItaliano); });
    // The one queued answer is the reply to the change-language question.
    f.desktop.answers << false;
    f.options([](TFSoftOptions &o) {
        QTest::mouseClick(o.L_L[0], Qt::LeftButton);
        QCOMPARE(o.Language_In_Use, u"English"_s);
        QCOMPARE(o.L_Sel_Lang->text(), u"Selected Language : English"_s);
        o.Btn_OK->click();
    });
    // Exactly one question is asked, naming both the current language and the chosen one.
    QCOMPARE(f.desktop.questions,
             QStringList{u"Do you want to change the Language from English to Italiano?"_s});
    QCOMPARE(f.window->Btn_New->text(), u"New Configuration"_s);
    QCOMPARE(f.app.settings.language, u"English"_s);
}

// Accepting the switch re-captions every window at once, but Cancel keeps the switch out of the
// settings. No settings file is written, and a restart comes back in English.
void TestSoftOptions::switchThenCancel()
{
    Fixture f([](const QDir &d) { writeLang(d, u"Italiano"_s, kItaliano); });
    // A dialog made before the switch is re-captioned with the others.
    f.window->newProjectDialog();
    f.desktop.answers << true;
    f.options([](TFSoftOptions &o) {
        // Clicks the flag if one is shown, otherwise the label. Either one picks the language.
        QTest::mouseClick(o.I_L[0]->isHidden() ? o.L_L[0] : o.I_L[0], Qt::LeftButton);
        QCOMPARE(o.Language_In_Use, u"Italiano"_s);
        QCOMPARE(o.L_Sel_Lang->text(), u"Lingua selezionata : Italiano"_s);
        QCOMPARE(o.windowTitle(), u"Opzioni software"_s);
        QCOMPARE(o.Btn_OK->text(), u"Conferma"_s);
        o.Btn_Cancel->click();
    });
    QCOMPARE(f.window->Btn_New->text(), u"Nuova configurazione"_s);
    QCOMPARE(f.window->newProjectDialog().windowTitle(), u"Crea configurazione"_s);
    QCOMPARE(f.app.settings.language, u"English"_s);
    QVERIFY(!QFile::exists(f.settingsFile()));
    // The next start comes up in the language of the settings.
    f.window->close();
    // A second AppState over the same workspace stands for the next start of the application.
    AppState next(f.dir.path());
    next.startUp();
    QCOMPARE(next.settings.language, u"English"_s);
    // Text 17 is the New Configuration caption, which the Italian file overrides.
    QCOMPARE(next.texts[17], u"New Configuration"_s);
}

// English is written as well, so the list is English then Italiano, and Italiano sits in slot 1.
void TestSoftOptions::switchThenOk()
{
    Fixture f([](const QDir &d) {
        writeLang(d, u"English"_s);
        writeLang(d, u"Italiano"_s, kItaliano);
    });
    f.desktop.answers << true;
    f.options([](TFSoftOptions &o) {
        QCOMPARE(o.L_L[1]->text(), u"Italiano"_s);
        QTest::mouseClick(o.L_L[1], Qt::LeftButton);
        o.Btn_OK->click();
    });
    QCOMPARE(f.app.settings.language, u"Italiano"_s);
    // OK stores the new language both in memory and in the settings file.
    QCOMPARE(loadSettingsFile(f.settingsFile()).language, u"Italiano"_s);
    // And back again.
    f.desktop.answers << true;
    f.options([](TFSoftOptions &o) {
        QCOMPARE(o.L_Sel_Lang->text(), u"Lingua selezionata : Italiano"_s);
        QTest::mouseClick(o.L_L[0], Qt::LeftButton);
        o.Btn_OK->click();
    });
    QCOMPARE(f.desktop.questions.last(), u"Do you want to change the Language from Italiano to English?"_s);
    QCOMPARE(loadSettingsFile(f.settingsFile()).language, u"English"_s);
    QCOMPARE(f.window->Btn_New->text(), u"New Configuration"_s);
}

// There are eight files, Lang0 to Lang7. Page 1 holds Lang0 to Lang5, and page 2 holds Lang6 and
// Lang7, which puts Lang7 in slot 1.
void TestSoftOptions::switchKeepsPage()
{
    Fixture f([](const QDir &d) {
        for (int i = 0; i < 7; ++i)
            writeLang(d, u"Lang%1"_s.arg(i));
        writeLang(d, u"Lang7"_s, kItaliano);
    });
    f.desktop.answers << true;
    f.options([](TFSoftOptions &o) {
        QTest::mouseClick(o.Btn_Next, Qt::LeftButton);
        QCOMPARE(o.L_L[1]->text(), u"Lang7"_s);
        QTest::mouseClick(o.L_L[1], Qt::LeftButton);
        // The page line stays on the page shown, in the new language.
        QCOMPARE(o.L_Page_Lang->text(), u"Pagina 2 / 2"_s);
        QCOMPARE(o.L_L[0]->text(), u"Lang6"_s);
    });
}

// Every default English text is re-emitted with a tilde after its first character. Any caption
// that does not start with a tilde after the switch was left in English.
void TestSoftOptions::switchRecaptionsEveryWindow()
{
    // A language that marks every text, so that any caption left in English shows.
    Fixture f([](const QDir &d) {
        TextTable english;
        english.Load_Default_Lang();
        QByteArray marked;
        for (int n = 0; n < TextTable::Count; ++n)
            marked += u"STR%1 = \u00B6~%2\u00B6\n"_s.arg(n).arg(english[n]).toUtf8();
        writeLang(d, u"Marked"_s, marked);
    });
    TFTessaroFirmWare &w = *f.window;
    // Opens each dialog the window owns, so all of them exist before the switch.
    w.newProjectDialog();
    w.openConfDialog();
    w.updateDialog();
    w.parGenDialog();
    w.aboutDialog();
    // A download link on show keeps its meaning in the new language.
    f.server.body = "VER. 1.001";
    w.Timer_UpdateTimer();
    QTRY_VERIFY(!w.LL_Update->isHidden());
    f.desktop.answers << true;
    f.options([](TFSoftOptions &o) {
        QTest::mouseClick(o.L_L[0], Qt::LeftButton);
        o.Btn_Cancel->click();
    });
    // The link is rebuilt from the new language's text while keeping its target.
    QCOMPARE(w.LL_Update->text(), downloadLink(u"~New Version Available. Click Here for more Details"_s));
    QVERIFY(w.Btn_New->text().startsWith(u'~'));
    QVERIFY(w.L_Name_Conf->text().startsWith(u'~'));
    const QList<QDialog *> dialogs = w.findChildren<QDialog *>();
    QVERIFY(dialogs.size() >= 6);
    for (QDialog *d : dialogs) {
        // The about dialog keeps its fixed English captions.
        const bool fixed = d->objectName() == u"TFAbout";
        // The about dialog must not start with a tilde, and every other dialog must.
        QVERIFY2(d->windowTitle().startsWith(u'~') != fixed, qPrintable(d->objectName()));
    }
}

// The chosen file is deleted after the list was built. Clicking its slot then falls back to
// English and switches nothing, even with a yes answer queued.
void TestSoftOptions::vanishedLanguageFallsBack()
{
    Fixture f([](const QDir &d) { writeLang(d, u"Italiano"_s, kItaliano); });
    f.desktop.answers << true;
    f.options([&](TFSoftOptions &o) {
        QVERIFY(QFile::remove(f.languageDir() + u"/Italiano.lng"_s));
        QTest::mouseClick(o.L_L[0], Qt::LeftButton);
        QCOMPARE(o.Language_In_Use, u"English"_s);
        QCOMPARE(o.L_Sel_Lang->text(), u"Selected Language : English"_s);
        o.Btn_OK->click();
    });
    QCOMPARE(f.app.settings.language, u"English"_s);
    QCOMPARE(f.window->Btn_New->text(), u"New Configuration"_s);
}

// The update box is enabled only while internet is ticked, and unticking internet keeps the update
// tick. Check Update needs both boxes ticked, and after OK the timer runs only when both are on.
void TestSoftOptions::connectionBoxes_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("updateEnabled");
    QTest::addColumn<bool>("updateTicked");
    QTest::addColumn<bool>("checkEnabled");
    QTest::addColumn<bool>("timer");
    // These are the object names findChild uses to find the boxes.
    const QString en = u"CB_En_Con"_s, up = u"CB_Update"_s;
    // clang-format off
    QTest::addRow("internet unticked keeps the update tick")
        << internetFlags(true, true)   << QStringList{en}     << false << true  << false << false;
    QTest::addRow("both ticked by the user")
        << internetFlags(false, false) << QStringList{en, up} << true  << true  << true  << true;
    QTest::addRow("internet only")
        << internetFlags(false, false) << QStringList{en}     << true  << false << false << false;
    QTest::addRow("update unticked")
        << internetFlags(true, true)   << QStringList{up}     << true  << false << false << false;
    QTest::addRow("nothing clicked, both set")
        << internetFlags(true, true)   << QStringList{}       << true  << true  << true  << true;
    QTest::addRow("update set, internet not")
        << internetFlags(false, true)  << QStringList{}       << false << true  << false << false;
    // clang-format on
}

void TestSoftOptions::connectionBoxes()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, clicks);
    QFETCH(bool, updateEnabled);
    QFETCH(bool, updateTicked);
    QFETCH(bool, checkEnabled);
    QFETCH(bool, timer);
    Fixture f([&](const QDir &d) { writeSettings(d, settings); });
    f.options([&](TFSoftOptions &o) {
        // Switches tabs by clicking the tab in the tab bar, as a user would, instead of setting
        // the current widget.
        QTest::mouseClick(o.PC_Options->tabBar(), Qt::LeftButton, {},
                          o.PC_Options->tabBar()->tabRect(o.PC_Options->indexOf(o.TS_Con_Options)).center());
        QCOMPARE(o.PC_Options->currentWidget(), o.TS_Con_Options);
        for (const QString &box : clicks)
            QTest::mouseClick(o.findChild<QCheckBox *>(box), Qt::LeftButton, {}, QPoint(6, 6));
        QCOMPARE(o.CB_Update->isEnabled(), updateEnabled);
        QCOMPARE(o.CB_Update->isChecked(), updateTicked);
        QCOMPARE(o.Btn_Check_Update->isEnabled(), checkEnabled);
        o.Btn_OK->click();
    });
    const AppSettings written = loadSettingsFile(f.settingsFile());
    QCOMPARE(written.enableUpdate, updateTicked);
    // The saved internet flag matches the update box's enabled state, because that state follows
    // the internet tick.
    QCOMPARE(written.enableInternet, updateEnabled);
    QCOMPARE(f.window->Timer_Update.isActive(), timer);
    // The interval is reset to the first-check delay whether or not the timer was started.
    QCOMPARE(f.window->Timer_Update.interval(), kFirstUpdateCheckMs);
}

// The jump-table and auto-size boxes sit on a hidden tab. They must still load from the settings
// and be saved back unchanged on OK.
void TestSoftOptions::hiddenFlagsPassThrough_data()
{
    QTest::addColumn<bool>("jump");
    QTest::addColumn<bool>("autoSize");
    QTest::addRow("jump only") << true << false;
    QTest::addRow("auto-size only") << false << true;
}

void TestSoftOptions::hiddenFlagsPassThrough()
{
    QFETCH(bool, jump);
    QFETCH(bool, autoSize);
    Fixture f([&](const QDir &d) { writeSettings(d, internetFlags(false, false, jump, autoSize)); });
    f.options([&](TFSoftOptions &o) {
        QCOMPARE(o.CB_Soft_Set_Jump_Table->isChecked(), jump);
        QCOMPARE(o.CB_DoubleClick_Auto_Size->isChecked(), autoSize);
        o.Btn_OK->click();
    });
    const AppSettings written = loadSettingsFile(f.settingsFile());
    QCOMPARE(written.jumpFieldTables, jump);
    QCOMPARE(written.doubleClickAutoSize, autoSize);
}

// Cancel after changing boxes must leave the settings file byte for byte the same, keep the
// in-memory settings, and leave the update timer running.
void TestSoftOptions::cancelTouchesNothing()
{
    Fixture f([](const QDir &d) { writeSettings(d, internetFlags(true, true)); });
    const QByteArray before = readFile(f.settingsFile());
    QVERIFY(f.window->Timer_Update.isActive());
    f.options([](TFSoftOptions &o) {
        o.CB_En_Con->click();
        o.CB_Soft_Set_Jump_Table->setChecked(true);
        o.Btn_Cancel->click();
    });
    QCOMPARE(readFile(f.settingsFile()), before);
    QVERIFY(f.app.settings.enableInternet);
    QVERIFY(!f.app.settings.jumpFieldTables);
    QVERIFY(f.window->Timer_Update.isActive());
}

// The settings path is a folder, so saving on OK fails. It must produce exactly one error message.
void TestSoftOptions::okWithUnwritableSettings()
{
    // A folder where the settings file should be: the write fails and is reported.
    Fixture f([](const QDir &d) { d.mkpath(u"Tessaro.xml"_s); });
    f.options([](TFSoftOptions &o) { o.Btn_OK->click(); });
    QCOMPARE(f.desktop.errors.size(), 1);
    QVERIFY(f.desktop.errors.first().startsWith(u"The settings could not be saved."_s));
}

// A lowercase "ver." answer counts as no update, the same as an equal version. When nothing is
// listening, the connection error is shown in the result line.
void TestSoftOptions::manualCheck_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QString>("shown"); // the result line when no newer version is offered
    const QString none = u"No Update Available"_s;
    // clang-format off
    QTest::addRow("newer version")   << QByteArray("VER. 1.001") << true  << true  << QString();
    QTest::addRow("same version")    << QByteArray("VER. 1.000") << true  << false << none;
    QTest::addRow("server unknown")  << QByteArray("ver. 0.000") << true  << false << none;
    QTest::addRow("nothing listens") << QByteArray()             << false << false << u"The update server could not be reached: Connection refused"_s;
    // clang-format on
}

void TestSoftOptions::manualCheck()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, reachable);
    QFETCH(bool, newer);
    QFETCH(QString, shown);
    Fixture f([](const QDir &d) { writeSettings(d, internetFlags(true, true)); });
    f.server.body = answer;
    // With hold set, the server keeps the request unanswered until release(), so the test can see
    // the dialog while it waits.
    f.server.hold = true;
    if (!reachable)
        f.server.close();
    f.options([&](TFSoftOptions &o) {
        o.PC_Options->setCurrentWidget(o.TS_Con_Options);
        QTest::mouseClick(o.Btn_Check_Update, Qt::LeftButton);
        // While the server is asked the button waits and the cursor says so; the window still answers.
        QVERIFY(o.checking());
        QVERIFY(!o.Btn_Check_Update->isEnabled());
        QVERIFY(busyCursor());
        if (reachable) {
            // Waits until the request has actually arrived, so release() has something to answer.
            QTRY_COMPARE(f.server.requests, 1);
            QVERIFY(o.checking());
            f.server.release();
        }
        QTRY_VERIFY(!o.checking());
        QVERIFY(!busyCursor());
        QVERIFY(o.Btn_Check_Update->isEnabled());
        QVERIFY(!o.LL_Check_Update->isHidden());
        if (newer) {
            QVERIFY(o.LL_Check_Update->text().contains(
                u">New Version Available. Click Here for more Details</a>"_s));
            // Clicks near the left edge at mid height, on the link text, which makes the fake
            // desktop record the opened URL.
            QTest::mouseClick(o.LL_Check_Update, Qt::LeftButton, {},
                              QPoint(4, o.LL_Check_Update->height() / 2));
        } else {
            QCOMPARE(o.LL_Check_Update->text(), shown);
            QVERIFY(o.TS_Con_Options->rect().contains(o.LL_Check_Update->geometry()));
            // Saves a screenshot only for the unreachable case, and only when the environment
            // variable names a folder.
            if (const QByteArray shots = qgetenv("TESSARO_SCREENSHOTS"); !shots.isEmpty() && !reachable)
                o.grab().save(QString::fromLocal8Bit(shots) + u"/options-unreachable.png"_s);
        }
    });
    const QList<QUrl> opened{QUrl(u"https://www.velmora.example/Home/download/download.asp#GX9137"_s)};
    // A URL is opened only when a newer version was offered and its link clicked.
    QCOMPARE(f.desktop.urls, newer ? opened : QList<QUrl>{});
}

void TestSoftOptions::timerCheck_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<bool>("newer");
    // clang-format off
    QTest::addRow("newer version")   << QByteArray("VER. 1.001") << true  << true;
    QTest::addRow("same version")    << QByteArray("VER. 1.000") << true  << false;
    QTest::addRow("error page")      << QByteArray("<html>500</html>") << true << false;
    QTest::addRow("nothing listens") << QByteArray()             << false << false;
    // clang-format on
}

// The first check is due 60000 ms (one minute) after start. After any check result the timer
// restarts at 7200000 ms, which is two hours. The link from an earlier newer version stays only if
// this check finds a newer version again.
void TestSoftOptions::timerCheck()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, reachable);
    QFETCH(bool, newer);
    Fixture f([](const QDir &d) { writeSettings(d, internetFlags(true, true)); });
    TFTessaroFirmWare &w = *f.window;
    QVERIFY(w.Timer_Update.isActive());
    QCOMPARE(w.Timer_Update.interval(), 60000);
    // An earlier check found a newer version; this one decides whether the link stays.
    f.server.body = "VER. 1.001";
    // Calls the timer slot directly instead of waiting a minute for it.
    w.Timer_UpdateTimer();
    QTRY_VERIFY(!w.updateCheckRunning());
    QVERIFY(!w.LL_Update->isHidden());

    f.server.body = answer;
    f.server.hold = true;
    if (!reachable)
        f.server.close();
    w.Timer_UpdateTimer();
    // The timer stays off until the answer is in, so a slow server never starts a second check.
    QVERIFY(!w.Timer_Update.isActive());
    if (reachable) {
        // Two requests in all: the earlier check and this held one.
        QTRY_COMPARE(f.server.requests, 2);
        QVERIFY(w.updateCheckRunning());
        QVERIFY(!w.Timer_Update.isActive());
        f.server.release();
    }
    QTRY_VERIFY(!w.updateCheckRunning());
    QCOMPARE(!w.LL_Update->isHidden(), newer);
    QVERIFY(w.Timer_Update.isActive());
    QCOMPARE(w.Timer_Update.interval(), 7200000);
    if (newer) {
        // The link text comes from text 16 of the loaded texts.
        QCOMPARE(w.LL_Update->text(), downloadLink(f.app.texts[16]));
        QTest::mouseClick(w.LL_Update, Qt::LeftButton, {}, QPoint(4, w.LL_Update->height() / 2));
        QCOMPARE(f.desktop.urls,
                 QList<QUrl>{QUrl(u"https://www.velmora.example/Home/download/download.asp#GX9137"_s)});
    }
}

// A timed check is held at the server while the dialog is confirmed twice. The first OK must not
// restart the timer under the running check. The second, with the connection off, keeps the timer
// off when the answer arrives, though its interval is still reset.
void TestSoftOptions::timerSwitchedOffDuringCheck()
{
    Fixture f([](const QDir &d) { writeSettings(d, internetFlags(true, true)); });
    TFTessaroFirmWare &w = *f.window;
    f.server.body = "VER. 1.000";
    f.server.hold = true;
    w.Timer_UpdateTimer();
    QTRY_COMPARE(f.server.requests, 1);
    // OK with the options still on leaves the timer to the check under way.
    f.options([](TFSoftOptions &o) { o.Btn_OK->click(); });
    QVERIFY(!w.Timer_Update.isActive());
    // The user switches the check off while the server is still being asked.
    f.options([](TFSoftOptions &o) {
        o.CB_En_Con->click();
        o.Btn_OK->click();
    });
    f.server.release();
    QTRY_VERIFY(!w.updateCheckRunning());
    QVERIFY(!w.Timer_Update.isActive());
    QCOMPARE(w.Timer_Update.interval(), 7200000);
    // Only the held check ever reached the server, and no second check started.
    QCOMPARE(f.server.requests, 1);
}

// Creates the QApplication and runs every private slot in order, with rows from the matching _data
// slot.
QTEST_MAIN(TestSoftOptions)
#include "tst_softoptions.moc"
