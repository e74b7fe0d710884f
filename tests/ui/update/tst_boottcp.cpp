/*
 * Drives the firmware-update dialog TFBootTCP, and the main window action that opens it, through
 * Qt Test, checking its two pages: the address page with Ping and the Hello verdict, then the
 * options page whose check boxes become operations in the updater's XML job. Folders builds a
 * temporary workspace with one opened configuration and a firmware file in MASTER. DialogFixture
 * adds the scripted echo client and device link that the dialog is built with, while MainFixture
 * shows the main window instead. Every test builds its own fixture, so only the network services
 * set in initTestCase are shared. Results are read from widgets, from the errors and modal dialogs
 * the desktop records, and from files the updater script leaves beside itself.
 */
#include "core/image/ConfigImage.h"
#include "core/shell/AppState.h"
#include "core/shell/ModelIdentity.h"
#include "core/update/UpdaterJob.h"
#include "core/update/UpdaterLaunch.h"
#include "mock/FakeDesktop.h"
#include "mock/FakeDeviceLink.h"
#include "mock/FakeEchoClient.h"
#include "net/DeviceRead.h"
#include "net/NetworkServices.h"
#include "ui/shell/UTessaroFirmWare.h"
#include "ui/update/UBootTCP.h"
#include "ui/update/UCompareDevice.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/DeviceProcess.h"
#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace Qt::StringLiterals;

namespace {

// Name of the configuration every fixture creates and opens; configFile and bankFile resolve
// against that opened configuration's folder.
const QString kConfiguration = u"Plant"_s;

// Returns the four octet edits' raw text in order E_IP1 to E_IP4, so blanks and leading zeros stay
// visible to the comparisons.
QStringList addressEdits(const TFBootTCP &d)
{
    return {d.E_IP1->text(), d.E_IP2->text(), d.E_IP3->text(), d.E_IP4->text()};
}

// A workspace with one open configuration; `exeDir` is also where the job file and the updater live.
struct Folders
{
    // Declared before app because members are built in declaration order: the temporary folder
    // must exist before app takes its path, and it is removed only after app is destroyed.
    QTemporaryDir dir;
    AppState app{dir.path()};
    FakeDesktop desktop;

    // The order matters: the workspace starts first, the configuration is created in its projects
    // folder, and only then opened, so app.configuration points at it before configFile or
    // bankFile are used.
    Folders()
    {
        app.startUp();
        createConfiguration(app.workspace.projectsDir(), kConfiguration);
        app.openConfiguration(kConfiguration);
        // The installation's firmware lies in MASTER.
        writeFile(firmwareFile(), "firmware");
    }
    // The firmware file lies in the workspace's master folder under the name ModelIdentity gives;
    // firmwareMissing deletes it to see the firmware box disabled.
    QString firmwareFile() const
    {
        return QDir(app.workspace.masterDir()).filePath(ModelIdentity::firmwareFile());
    }
    // Paths in the temporary folder's root; runs and job-seen.xml are read from here.
    QString path(const QString &name) const { return dir.filePath(name); }
    QString configFile(const QString &name) const { return QDir(app.configuration.folder).filePath(name); }
    // The image that the create-bin step writes and that the job names for the configuration
    // operation.
    QString bankFile() const { return configFile(u"bin/bank.bin"_s); }

    // A stand-in updater beside the executable: it notes each run and keeps a copy of the job it found.
    void addUpdater(const QByteArray &more = {})
    {
        // The script appends a line "run" to runs beside itself at each start and copies
        // Ethernet_Update.xml to job-seen.xml, so a test sees the job as it stood when the updater
        // started. The optional `more` adds shell lines at the end, e.g. "sleep 1" in
        // busyWhileUpdating to keep the run going while a timer fires.
        const QString program = updaterProgramPath(app.workspace.exeDir());
        QVERIFY(writeFile(program, "#!/bin/sh\nd=$(dirname \"$0\")\necho run >> \"$d/runs\"\n"
                                   "cp \"$d/Ethernet_Update.xml\" \"$d/job-seen.xml\"\n" +
                                       more + "\n"));
        // Only the owner may read, write and execute, and without the execute bit the program
        // could not be started. As with every QVERIFY in a void helper, a failure marks the test
        // failed and returns from this function only.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Counts the word "run" in the root's runs file; this agrees with the script, which writes
    // beside itself in exeDir, only because exeDir is the temporary folder's root. Tests expect 0
    // before any start.
    int updaterRuns() const { return int(readFile(path(u"runs"_s)).count("run")); }
};

// The dialog alone, with a scripted echo client and a short ping budget.
struct DialogFixture : Folders
{
    // The dialog holds pointers to echo and link; members are destroyed in reverse order, so
    // dialog, declared last, goes first while both are still alive.
    FakeEchoClient echo;
    FakeDeviceLink link;
    std::unique_ptr<TFBootTCP> dialog;

    // realLink lets a test hand in a NetworkDeviceLink that talks to a simulated device; otherwise
    // the scripted link is used. show is false only where settings must change before the first
    // showing.
    explicit DialogFixture(bool show = true, DeviceLink *realLink = nullptr)
    {
        dialog = std::make_unique<TFBootTCP>(app, desktop, nullptr, &echo, realLink ? realLink : &link);
        // A 200 ms budget keeps pings that get no answer short.
        dialog->pingSettings.budgetMs = 200;
        if (show)
            dialog->show();
    }
    TFBootTCP &d() { return *dialog; }
    QStringList edits() const { return addressEdits(*dialog); }
    // Selects each edit's text and types over it, so the dialog gets keyboard input as from a user
    // rather than a setText. parts needs at least four entries.
    void setAddress(const QStringList &parts)
    {
        QLineEdit *e[] = {dialog->E_IP1, dialog->E_IP2, dialog->E_IP3, dialog->E_IP4};
        for (int i = 0; i < 4; ++i) {
            e[i]->selectAll();
            QTest::keyClicks(e[i], parts[i]);
        }
    }
    // The pages are told apart by visibility: E_IP1 shows only on the address page and L_Options
    // only on the options page. Both tests return false while the dialog is hidden.
    bool onAddressPage() const { return dialog->E_IP1->isVisible() && !dialog->L_Options->isVisible(); }
    bool onOptionsPage() const { return dialog->L_Options->isVisible() && !dialog->E_IP1->isVisible(); }
    // Script "R" gives an answered echo, so after Ping the Next button moves on; the QVERIFY fails
    // the calling test if the page did not change.
    void toOptionsPage(const QString &script = u"R"_s)
    {
        echo.script = script;
        QTest::mouseClick(dialog->Btn_Ping, Qt::LeftButton);
        QTest::mouseClick(dialog->Btn_Next, Qt::LeftButton);
        QVERIFY(onOptionsPage());
    }
    // Clicks only when the state differs, so it sets rather than toggles; a disabled box does not
    // change and the QCOMPARE then fails.
    void choose(QCheckBox *box, bool checked)
    {
        if (box->isChecked() != checked)
            QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(box->isChecked(), checked);
    }
};

// Types into whichever edit has the focus, key by key, as the keyboard would.
void typeIntoFocus(QWidget &window, const QString &text)
{
    // focusWidget is read again for each key so that focus moves made by the dialog, such as on a
    // dot, are followed; characters outside Latin-1 become 0.
    for (const QChar c : text)
        QTest::keyClick(window.focusWidget(), c.toLatin1());
}

// The job file's operations as "bank type:read back:go to application after", joined with "|".
QString operations(const QByteArray &job)
{
    // Unparsable input gives "not XML" and a job without Operation elements gives an empty string,
    // which is what the "neither" row expects.
    QDomDocument doc;
    if (!doc.setContent(job))
        return u"not XML"_s;
    QStringList ops;
    const QDomNodeList list = doc.elementsByTagName(u"Operation"_s);
    for (int i = 0; i < list.size(); ++i) {
        const QDomElement op = list.at(i).toElement();
        // One entry per Operation in document order; for example firmware and configuration with
        // read-back give "1:1:0|2:1:1", the last field being 1 only on the final operation.
        ops << op.firstChildElement(u"Ope_Bank_Type"_s).text() + u':' +
                   op.firstChildElement(u"Ope_Read_Back"_s).text() + u':' +
                   op.firstChildElement(u"Ope_GoToApp_After"_s).text();
    }
    return ops.join(u'|');
}

QString jobAddress(const QByteArray &job)
{
    // The parse result is not checked: on bad XML the document element is null and the text comes
    // back empty.
    QDomDocument doc;
    doc.setContent(job);
    return doc.documentElement().firstChildElement(u"IP_Address_Dev"_s).text();
}

} // namespace

// Each private slot is one test; the _data slots feed rows to the test of the same name.
class TestBootTcp : public QObject
{
    Q_OBJECT
private slots:
    // The windows reach the network through the network library, linked here.
    void initTestCase() { useNetServices(networkServices()); }
    void layoutOfBothPages();
    void prefill_data();
    void prefill();
    void dotKeyMovesOn();
    void pingResult_data();
    void pingResult();
    void zeroPaddedAddress();
    void busyWhilePinging();
    void nextRefused_data();
    void nextRefused();
    void nextStoresAddress();
    void secondOpening();
    void optionsReachJob_data();
    void optionsReachJob();
    void executeFailures_data();
    void executeFailures();
    void busyWhileUpdating();
    void updateDeviceEndToEnd();
    void malformedSettingsStopStep_data();
    void malformedSettingsStopStep();
    void unwritableBank_data();
    void unwritableBank();
    void enterIsNextThenExecute();
    void checksStopStep_data();
    void checksStopStep();
    void languageSwitch();
    void helloVerdicts_data();
    void helloVerdicts();
    void executeNeedsAChoice();
    void firmwareMissing();
    void compareWithDevice_data();
    void compareWithDevice();
    void busyWhileComparing();
    void compareWithRealDevice();
};

// Checks the fixed geometry of both pages and that no visible widget lies outside its parent.
void TestBootTcp::layoutOfBothPages()
{
    DialogFixture f;
    TFBootTCP &d = f.d();
    // The dialog cannot be resized because its minimum and maximum sizes are equal.
    QCOMPARE(d.size(), QSize(350, 233));
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QCOMPARE(d.windowTitle(), u"Update Firmware from Etherner (UDP)"_s);
    QCOMPARE(d.L_SW_Code->text(), u"CX9137"_s);
    QCOMPARE(d.L_SW_Desc->text(), u"Update Firmware from Etherner (UDP)"_s);
    QCOMPARE(d.L_IP_Address->text(), u"Insert the IP Address of GX9137"_s);
    QCOMPARE(d.E_IP1->pos(), QPoint(35, 97));
    QCOMPARE(d.E_IP4->geometry().topLeft(), QPoint(203, 97));
    QCOMPARE(d.E_IP2->width(), 41);
    QCOMPARE(d.Label3->pos(), QPoint(139, 105));
    QCOMPARE(d.Btn_Ping->pos(), QPoint(35, 155));
    QCOMPARE(d.LPing->pos(), QPoint(151, 163));
    QVERIFY(f.onAddressPage());
    QVERIFY(!d.Btn_Update->isVisible());
    // The default last address fills the edits.
    QCOMPARE(f.edits(), (QStringList{u"192"_s, u"168"_s, u"2"_s, u"205"_s}));
    // Checks only visible widgets: direct children of the dialog against its rect, and everything
    // inside P_Button against P_Button's own rect, since those geometries are relative to it. A
    // failed QVERIFY2 returns from the lambda only.
    auto allInside = [&] {
        for (QWidget *w : d.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w->isVisible())
                QVERIFY2(d.rect().contains(w->geometry()), qPrintable(w->objectName()));
        }
        for (QWidget *w : d.P_Button->findChildren<QWidget *>()) {
            if (w->isVisible())
                QVERIFY2(d.P_Button->rect().contains(w->geometry()), qPrintable(w->objectName()));
        }
    };
    allInside();
    // Moves to the options page with an answered ping so the second layout can be measured.
    f.toOptionsPage();
    QCOMPARE(d.L_Options->pos(), QPoint(16, 75));
    QCOMPARE(d.CB_Firmware->pos(), QPoint(36, 96));
    QCOMPARE(d.CB_Read_Firm->pos(), QPoint(56, 119));
    QCOMPARE(d.CB_Conf->pos(), QPoint(36, 142));
    QCOMPARE(d.CB_Read_Conf->pos(), QPoint(56, 165));
    QCOMPARE(d.Btn_Update->x(), 16);
    // On the options page Cancel and Next are hidden and Update takes their place.
    QVERIFY(!d.Btn_Cancel->isVisible());
    QVERIFY(!d.Btn_Next->isVisible());
    // All four boxes are checked at the first use of a run.
    for (QCheckBox *box : {d.CB_Firmware, d.CB_Read_Firm, d.CB_Conf, d.CB_Read_Conf})
        QVERIFY(box->isChecked());
    allInside();
}

// Each row shows the dialog once with `first` stored, then again with `second`, and expects the
// edits after the second showing.
void TestBootTcp::prefill_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("edits");
    const QStringList zeros(4, u"0"_s);
    const QStringList first{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
    // clang-format off
    QTest::addRow("blanks around")            << u"  10.0.0.7 "_s  << u"  10.0.0.7 "_s  << QStringList{u"10"_s, u"0"_s, u"0"_s, u"7"_s};
    QTest::addRow("blanks inside")            << u"10 . 0. 0 .7"_s << u"10 . 0. 0 .7"_s << QStringList{u"10"_s, u"0"_s, u"0"_s, u"7"_s};
    // An unusable stored address on the first showing leaves all four edits at 0.
    QTest::addRow("three numbers, first use") << u"10.0.7"_s       << u"10.0.7"_s       << zeros;
    QTest::addRow("above 255, first use")     << u"10.0.0.256"_s   << u"10.0.0.256"_s   << zeros;
    QTest::addRow("empty, first use")         << QString()         << QString()         << zeros;
    QTest::addRow("three numbers keep edits") << u"1.2.3.4"_s      << u"10.0.7"_s       << first;
    QTest::addRow("above 255 keeps edits")    << u"1.2.3.4"_s      << u"300.1.1.1"_s    << first;
    QTest::addRow("letters keep edits")       << u"1.2.3.4"_s      << u"a.b.c.d"_s      << first;
    QTest::addRow("a new valid one replaces") << u"1.2.3.4"_s      << u"192.168.2.205"_s << QStringList{u"192"_s, u"168"_s, u"2"_s, u"205"_s};
    // clang-format on
}

// Built hidden so the stored address can be set before the first showing; the show, hide, show
// sequence proves the edits are refilled from settings.ipAddress at every showing.
void TestBootTcp::prefill()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, edits);
    DialogFixture f(false);
    f.app.settings.ipAddress = first;
    f.dialog->show();
    f.dialog->hide();
    f.app.settings.ipAddress = second;
    f.dialog->show();
    QCOMPARE(f.edits(), edits);
}

void TestBootTcp::dotKeyMovesOn()
{
    DialogFixture f;
    TFBootTCP &d = f.d();
    // The first edit has the focus with its text selected, so typing replaces it.
    QCOMPARE(d.focusWidget(), d.E_IP1);
    typeIntoFocus(d, u"192.168.1.5"_s);
    QCOMPARE(f.edits(), (QStringList{u"192"_s, u"168"_s, u"1"_s, u"5"_s}));
    QCOMPARE(d.focusWidget(), d.E_IP4);
    // The last edit takes the dot as typed.
    typeIntoFocus(d, u".9"_s);
    QCOMPARE(d.E_IP4->text(), u"5.9"_s);
}

// The ping's rules (attempts, replies without data, addresses that are not pinged) and the verdicts
// are the core's, tested there; these rows show each verdict reaching the label in its colour, and Hello
// asked only after an answered echo.
void TestBootTcp::pingResult_data()
{
    // Rows name the echo script ("R" answered, "-" no answer, "!" echo error), the text number
    // shown in LPing and its colour, whether Next may go on, and what answers Hello.
    QTest::addColumn<QStringList>("address");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("textNo");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("found");    // Next may go on
    QTest::addColumn<QString>("hello"); // C: the converter answers Hello, -: nothing does, X: another device
    const QStringList good{u"192"_s, u"168"_s, u"2"_s, u"205"_s};
    const QColor green(0, 128, 0), red(255, 0, 0), amber(176, 96, 0);
    // clang-format off
    QTest::addRow("answers")                 << good << u"R"_s   << 82 << green << true << u"C"_s;
    QTest::addRow("only the echo answers")   << good << u"R"_s   << 2200 << amber << true << u"-"_s;
    QTest::addRow("another device answers")  << good << u"R"_s   << 2200 << amber << true << u"X"_s;
    QTest::addRow("no answer")               << good << u"-"_s   << 83 << red   << false << u"C"_s;
    QTest::addRow("echo fails")              << good << u"!"_s   << 84 << red   << false << u"C"_s;
    // clang-format on
}

void TestBootTcp::pingResult()
{
    QFETCH(QStringList, address);
    QFETCH(QString, script);
    QFETCH(int, textNo);
    QFETCH(QColor, colour);
    QFETCH(bool, found);
    QFETCH(QString, hello);
    DialogFixture f;
    f.setAddress(address);
    f.echo.script = script;
    // "-" makes the link give no identity; "X" makes it answer with a device code other than the
    // GX9137 the dialog asks for.
    f.link.identity.answered = hello != u"-";
    if (hello == u"X")
        f.link.identity.deviceCode = u"GX1234"_s;
    QTest::mouseClick(f.d().Btn_Ping, Qt::LeftButton);
    // Hello follows an answered echo only.
    QCOMPARE(f.link.identifies.load(), textNo == 82 || textNo == 2200 ? 1 : 0);
    QCOMPARE(f.d().LPing->text(), f.app.texts[textNo]);
    QCOMPARE(f.d().LPing->palette().color(QPalette::WindowText), colour);
    QCOMPARE(f.d().session().pingSucceeded(), found);
    QVERIFY(f.d().Btn_Ping->isEnabled());
    // The ping restores the cursor and re-enables Ping before returning.
    QVERIFY(!QApplication::overrideCursor());
}

void TestBootTcp::zeroPaddedAddress()
{
    // 010 is ten wherever the edits are read: the ping, Hello and the comparison reach the device that
    // the updater's job names (QHostAddress alone would take 010 as eight and refuse 09).
    DialogFixture f;
    // Each edit is read as decimal with leading zeros dropped: "010" is 10, "001" is 1, "09" is 9.
    f.setAddress({u"010"_s, u"001"_s, u"0"_s, u"09"_s});
    f.toOptionsPage();
    const QString ten = u"10.1.0.9"_s;
    QCOMPARE(f.echo.lastAddress, ten);
    QCOMPARE(f.link.lastHost, ten);
    // Cleared so the next check proves the comparison itself set the host.
    f.link.lastHost.clear();
    QTest::mouseClick(f.d().Btn_Compare, Qt::LeftButton);
    QCOMPARE(f.link.reads.load(), 1);
    QCOMPARE(f.link.lastHost, ten);
}

void TestBootTcp::busyWhilePinging()
{
    DialogFixture f;
    TFBootTCP &d = f.d();
    // No answer makes the run take its whole ping budget, giving the during callback time to act.
    f.echo.script = u"-"_s;
    bool checked = false;
    // Runs inside the echo; the flag limits the checks to the first call. Every attempt to
    // re-enter or leave (a click, a direct slot call, reject, close) must be ignored while the run
    // lasts.
    f.echo.during = [&] {
        if (checked)
            return;
        checked = true;
        // While the run lasts: a wait cursor, nothing to press, and the dialog cannot be left.
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        for (QWidget *w : {static_cast<QWidget *>(d.Btn_Ping), static_cast<QWidget *>(d.Btn_Next),
                           static_cast<QWidget *>(d.Btn_Cancel), static_cast<QWidget *>(d.E_IP1)})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QTest::mouseClick(d.Btn_Ping, Qt::LeftButton);
        d.Btn_PingClick();
        d.reject();
        d.close();
    };
    QTest::mouseClick(d.Btn_Ping, Qt::LeftButton);
    QVERIFY(checked);
    // deepest 1 shows the echo was never entered again from inside itself.
    QCOMPARE(f.echo.deepest, 1);
    // The dialog is still visible, so the reject and close made during the run had no effect.
    QVERIFY(d.isVisible());
    QCOMPARE(d.LPing->text(), f.app.texts[83]);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(d.Btn_Ping->isEnabled());
    QVERIFY(d.Btn_Cancel->isEnabled());
    // After the run the focus is back on Ping.
    QCOMPARE(d.focusWidget(), d.Btn_Ping);
}

void TestBootTcp::nextRefused_data()
{
    // Rows give the echo script (empty: no ping), whether E_IP4 is edited after the ping, E_IP4's
    // text, the single expected error, and which edit gets the focus.
    QTest::addColumn<QString>("script"); // empty: no ping
    QTest::addColumn<bool>("editAfterPing");
    QTest::addColumn<QString>("last"); // what E_IP4 holds
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focusField"); // the edit with the cursor afterwards, 0: not moved
    const QString askPing = u"Press Ping first: the device must answer before you go on"_s;
    const QString notFound = u"Device not found in network"_s;
    // clang-format off
    QTest::addRow("before any ping")          << QString() << false << u"9"_s   << askPing  << 0;
    QTest::addRow("after a failed ping")      << u"-"_s    << false << u"9"_s   << notFound << 0;
    QTest::addRow("after an echo error")      << u"!"_s    << false << u"9"_s   << notFound << 0;
    // A ping answered, then E_IP4 edited back to the same text: the edit forgets the ping, so Next
    // asks for a new one although the address is unchanged.
    QTest::addRow("address changed after it") << u"R"_s    << true  << u"9"_s   << askPing  << 0;
    // A number above 255 is reported with its position (4 here) whether or not a ping ran, and the
    // focus goes to that edit.
    QTest::addRow("octet above 255, no ping") << QString() << false << u"256"_s << u"Error! Number 4 of the IP Address must be from 0 to 255"_s << 4;
    QTest::addRow("octet above 255, pinged")  << u"R"_s    << false << u"300"_s << u"Error! Number 4 of the IP Address must be from 0 to 255"_s << 4;
    // The ping refuses a blank: Next names the edit rather than a device that was not found.
    QTest::addRow("blank in a number, pinged") << u"R"_s   << false << u" 9"_s  << u"Error! Number 4 of the IP Address must be from 0 to 255"_s << 4;
    // clang-format on
}

void TestBootTcp::nextRefused()
{
    QFETCH(QString, script);
    QFETCH(bool, editAfterPing);
    QFETCH(QString, last);
    QFETCH(QString, message);
    QFETCH(int, focusField);
    DialogFixture f;
    // A refused Next must leave the stored address untouched.
    const QString stored = f.app.settings.ipAddress;
    f.setAddress({u"10"_s, u"1"_s, u"1"_s, last});
    if (!script.isEmpty()) {
        f.echo.script = script;
        QTest::mouseClick(f.d().Btn_Ping, Qt::LeftButton);
    }
    if (editAfterPing) {
        // Backspace then retyping the last character changes the edit twice; the first change
        // already clears LPing.
        QTest::keyClick(f.d().E_IP4, Qt::Key_Backspace);
        QVERIFY(f.d().LPing->text().isEmpty());
        QTest::keyClicks(f.d().E_IP4, last.right(1));
    }
    QTest::mouseClick(f.d().Btn_Next, Qt::LeftButton);
    QCOMPARE(f.desktop.errors, QStringList{message});
    QVERIFY(f.onAddressPage());
    QCOMPARE(f.app.settings.ipAddress, stored);
    if (focusField > 0) {
        QCOMPARE(f.d().focusWidget(), f.d().E_IP4);
        // The offending edit gets the focus with all its text selected, ready to be typed over.
        QCOMPARE(f.d().E_IP4->selectedText(), last);
    }
}

void TestBootTcp::nextStoresAddress()
{
    DialogFixture f;
    // " 1" carries a blank: the ping is refused with text 84, as after a failed echo.
    f.setAddress({u"10"_s, u" 1"_s, u"1"_s, u"9"_s});
    f.echo.script = u"R"_s;
    // The echo client cannot use a blank: the address is pinged and stored exactly as typed.
    QTest::mouseClick(f.d().Btn_Ping, Qt::LeftButton);
    QCOMPARE(f.d().LPing->text(), f.app.texts[84]);
    f.setAddress({u"10"_s, u"1"_s, u"1"_s, u"9"_s});
    QTest::mouseClick(f.d().Btn_Ping, Qt::LeftButton);
    QCOMPARE(f.echo.lastAddress, u"10.1.1.9"_s);
    // Next stores the address exactly as pinged and moves to the options page without an error.
    QTest::mouseClick(f.d().Btn_Next, Qt::LeftButton);
    QVERIFY(f.desktop.errors.isEmpty());
    QVERIFY(f.onOptionsPage());
    QCOMPARE(f.app.settings.ipAddress, u"10.1.1.9"_s);
    // It reaches Tessaro.xml with the next save of the settings.
    QVERIFY(f.app.saveSettings().ok());
    QCOMPARE(loadSettingsFile(f.app.workspace.settingsFile()).ipAddress, u"10.1.1.9"_s);
}

void TestBootTcp::secondOpening()
{
    DialogFixture f;
    TFBootTCP &d = f.d();
    f.toOptionsPage();
    f.choose(d.CB_Firmware, false);
    f.choose(d.CB_Read_Conf, false);
    // Closing and showing again returns to the address page: the ping result and LPing are
    // cleared, and Next is refused until a new ping.
    d.close();
    QVERIFY(!d.isVisible());
    d.show();
    QVERIFY(f.onAddressPage());
    QVERIFY(!d.session().pingSucceeded());
    QVERIFY(d.LPing->text().isEmpty());
    QVERIFY(d.Btn_Cancel->isVisible() && d.Btn_Next->isVisible());
    QTest::mouseClick(d.Btn_Next, Qt::LeftButton);
    QCOMPARE(f.desktop.errors, QStringList{f.app.texts[2202]});
    f.desktop.errors.clear();
    f.toOptionsPage();
    // The check boxes keep their states across showings of the same dialog; only the first use has
    // all four ticked.
    QVERIFY(!d.CB_Firmware->isChecked());
    QVERIFY(d.CB_Read_Firm->isChecked());
    QVERIFY(d.CB_Conf->isChecked());
    QVERIFY(!d.CB_Read_Conf->isChecked());
}

void TestBootTcp::optionsReachJob_data()
{
    // Rows give the four box states and the expected operations string, each entry "bank type:read
    // back:go to application after".
    QTest::addColumn<bool>("firmware");
    QTest::addColumn<bool>("readFirmware");
    QTest::addColumn<bool>("configuration");
    QTest::addColumn<bool>("readConfiguration");
    QTest::addColumn<QString>("operations");
    // clang-format off
    QTest::addRow("both, first use")          << true  << true  << true  << true  << u"1:1:0|2:1:1"_s;
    QTest::addRow("both, no read-back")       << true  << false << true  << false << u"1:0:0|2:0:1"_s;
    // With one write box ticked its operation is the last and so carries 1 in the third field.
    QTest::addRow("firmware alone")           << true  << true  << false << true  << u"1:1:1"_s;
    QTest::addRow("configuration alone")      << false << true  << true  << true  << u"2:1:1"_s;
    // Neither write box ticked: Update is disabled, the click does nothing and no job is written.
    QTest::addRow("neither")                  << false << true  << false << true  << QString();
    // A read-back box counts only with its write box: Read_Firm alone adds nothing, giving
    // "2:0:1".
    QTest::addRow("read firmware, no firmware") << false << true << true << false << u"2:0:1"_s;
    // clang-format on
}

void TestBootTcp::optionsReachJob()
{
    QFETCH(bool, firmware);
    QFETCH(bool, readFirmware);
    QFETCH(bool, configuration);
    QFETCH(bool, readConfiguration);
    QFETCH(QString, operations);
    DialogFixture f;
    f.addUpdater();
    TFBootTCP &d = f.d();
    f.setAddress({u"10"_s, u"0"_s, u"0"_s, u"7"_s});
    f.toOptionsPage();
    f.choose(d.CB_Firmware, firmware);
    f.choose(d.CB_Read_Firm, readFirmware);
    f.choose(d.CB_Conf, configuration);
    f.choose(d.CB_Read_Conf, readConfiguration);
    // With nothing chosen Execute waits: there is nothing to send.
    QCOMPARE(d.Btn_Update->isEnabled(), firmware || configuration);
    QTest::mouseClick(d.Btn_Update, Qt::LeftButton);
    QVERIFY2(f.desktop.errors.isEmpty(), qPrintable(f.desktop.errors.join(u'\n')));
    if (!firmware && !configuration) {
        QCOMPARE(f.updaterRuns(), 0);
        return;
    }
    // The updater found the job beside it when it started.
    QCOMPARE(f.updaterRuns(), 1);
    const QByteArray job = readFile(f.path(u"job-seen.xml"_s));
    // The job file stays in exeDir after the run, identical to the copy the updater saw at its
    // start.
    QCOMPARE(job, readFile(updaterJobPath(f.app.workspace.exeDir())));
    QCOMPARE(::operations(job), operations);
    QCOMPARE(jobAddress(job), u"10.0.0.7"_s);
    // The job may name the bank file with native or forward separators; either is accepted.
    if (configuration)
        QVERIFY(job.contains(QDir::toNativeSeparators(f.bankFile()).toUtf8()) ||
                job.contains(f.bankFile().toUtf8()));
    // The dialog stays on the options page, and Execute may run again.
    QVERIFY(f.onOptionsPage());
    QVERIFY(d.Btn_Update->isEnabled());
    QVERIFY(d.isVisible());
}

void TestBootTcp::executeFailures_data()
{
    // Rows give whether the updater exists, whether a folder blocks the job path, the text the
    // message must name, and whether a job file ends up written.
    QTest::addColumn<bool>("updater");
    QTest::addColumn<bool>("jobBlocked");
    QTest::addColumn<QString>("named"); // what the message names
    QTest::addColumn<bool>("jobWritten");
    // clang-format off
    QTest::addRow("updater missing")        << false << false << u"Ethernet_Update"_s     << true;
    // A folder named Ethernet_Update.xml blocks writing the job, so the updater is never started.
    QTest::addRow("job file not writable")  << true  << true  << u"Ethernet_Update.xml"_s << false;
    // clang-format on
}

void TestBootTcp::executeFailures()
{
    QFETCH(bool, updater);
    QFETCH(bool, jobBlocked);
    QFETCH(QString, named);
    QFETCH(bool, jobWritten);
    DialogFixture f;
    if (updater)
        f.addUpdater();
    if (jobBlocked)
        QVERIFY(QDir(f.app.workspace.exeDir()).mkdir(u"Ethernet_Update.xml"_s)); // a folder in its place
    f.toOptionsPage();
    QTest::mouseClick(f.d().Btn_Update, Qt::LeftButton);
    QCOMPARE(f.desktop.errors.size(), 1);
    QVERIFY2(f.desktop.errors.first().contains(named), qPrintable(f.desktop.errors.first()));
    QCOMPARE(QFileInfo(updaterJobPath(f.app.workspace.exeDir())).isFile(), jobWritten);
    QCOMPARE(f.updaterRuns(), 0);
    QVERIFY(f.onOptionsPage());
    QVERIFY(f.d().Btn_Update->isEnabled());
}

void TestBootTcp::busyWhileUpdating()
{
    DialogFixture f;
    // The updater sleeps for a second, long enough for the 300 ms timer below to fire during the
    // run.
    f.addUpdater("sleep 1");
    TFBootTCP &d = f.d();
    f.toOptionsPage();
    bool checked = false;
    // Timers still run while the updater is waited for; this one plays a user pressing again.
    QTimer::singleShot(300, &d, [&] {
        checked = true;
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QVERIFY(!d.Btn_Update->isEnabled());
        QVERIFY(!d.CB_Conf->isEnabled());
        // The click, the direct slot call and the close must all be ignored while the updater
        // runs: runs stays 1 and the dialog stays visible.
        QTest::mouseClick(d.Btn_Update, Qt::LeftButton);
        d.Btn_UpdateClick();
        d.close();
    });
    QTest::mouseClick(d.Btn_Update, Qt::LeftButton);
    QVERIFY(checked);
    QCOMPARE(f.updaterRuns(), 1);
    QVERIFY(d.isVisible());
    QVERIFY(f.onOptionsPage());
    QVERIFY(d.Btn_Update->isEnabled());
    // Once the run ends the focus returns to Update and the wait cursor is gone.
    QCOMPARE(d.focusWidget(), d.Btn_Update);
    QVERIFY(!QApplication::overrideCursor());
    // Once the wait is over, a new press starts the updater again with a new job.
    QTest::mouseClick(d.Btn_Update, Qt::LeftButton);
    QCOMPARE(f.updaterRuns(), 2);
}

namespace {

// The configurator's main window on a workspace with an open configuration.
struct MainFixture : Folders
{
    // The main window that opens the update dialog from Btn_CreateBin; built with the same app and
    // desktop as Folders.
    std::unique_ptr<TFTessaroFirmWare> window;
    MainFixture()
    {
        window = std::make_unique<TFTessaroFirmWare>(app, desktop);
        window->show();
    }
};

} // namespace

void TestBootTcp::updateDeviceEndToEnd()
{
    MainFixture f;
    f.addUpdater();
    QString pingShown;
    QColor pingColour;
    bool stayedOnOptions = false;
    // Runs when the window shows the dialog modally: it pings, goes to the options page and
    // executes as a user would, then closes the dialog so the modal call returns.
    f.desktop.modalSteps << [&](QDialog &dialog) {
        auto &d = static_cast<TFBootTCP &>(dialog);
        // The image is on disk before the dialog shows.
        QCOMPARE(QFileInfo(f.bankFile()).size(), 26624);
        QCOMPARE(addressEdits(d), (QStringList{u"192"_s, u"168"_s, u"2"_s, u"205"_s}));
        // E_IP1 has the focus with its text selected, so typing the loopback address key by key
        // replaces all four edits through the dot key.
        typeIntoFocus(d, u"127.0.0.1"_s);
        QTest::mouseClick(d.Btn_Ping, Qt::LeftButton);
        pingShown = d.LPing->text();
        pingColour = d.LPing->palette().color(QPalette::WindowText);
        QTest::mouseClick(d.Btn_Next, Qt::LeftButton);
        QTest::mouseClick(d.Btn_Update, Qt::LeftButton);
        stayedOnOptions = d.isVisible() && d.L_Options->isVisible();
        d.close();
    };
    // Builds the image, then opens the update dialog; exactly one modal dialog, TFBootTCP, must
    // have been shown.
    QTest::mouseClick(f.window->Btn_CreateBin, Qt::LeftButton);
    QCOMPARE(f.desktop.modalShown, QStringList{u"TFBootTCP"_s});
    QVERIFY2(f.desktop.errors.isEmpty(), qPrintable(f.desktop.errors.join(u'\n')));
    // Any host answers the echo; no converter answers Hello at 127.0.0.1, and Next still goes on.
    QCOMPARE(pingShown, u"A host answers, but no converter"_s);
    QCOMPARE(pingColour, QColor(176, 96, 0));
    QVERIFY(stayedOnOptions);
    QCOMPARE(f.updaterRuns(), 1);
    QCOMPARE(jobAddress(readFile(f.path(u"job-seen.xml"_s))), u"127.0.0.1"_s);
    QCOMPARE(f.app.settings.ipAddress, u"127.0.0.1"_s);
    // The bank must match an image built independently from the same ParGen and SNMP_Trap files.
    ImageBuilder expected;
    QVERIFY(expected.Build_Image(f.app.configuration.parGenPath, f.app.configuration.snmpTrapPath).ok());
    QCOMPARE(readFile(f.bankFile()), expected.image());
}

// Each row writes one settings file that cannot be parsed.
void TestBootTcp::malformedSettingsStopStep_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    // clang-format off
    QTest::addRow("ParGen.xml not XML")    << u"ParGen.xml"_s    << QByteArray("<ParGen><Baud>9600</ParGen>");
    QTest::addRow("SNMP_Trap.xml not XML") << u"SNMP_Trap.xml"_s << QByteArray("<SNMP_Trap><row name=\"a\"");
    // clang-format on
}

void TestBootTcp::malformedSettingsStopStep()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    MainFixture f;
    // An earlier image is written so the test can prove a failed step leaves the bank untouched.
    QVERIFY(writeFile(f.configFile(file), content));
    QVERIFY(writeFile(f.bankFile(), "earlier image"));
    QTest::mouseClick(f.window->Btn_CreateBin, Qt::LeftButton);
    QCOMPARE(f.desktop.errors.size(), 1);
    // The parser's message, naming the file.
    QVERIFY2(f.desktop.errors.first().startsWith(file + u':'), qPrintable(f.desktop.errors.first()));
    QVERIFY(f.desktop.modalShown.isEmpty());
    QCOMPARE(readFile(f.bankFile()), QByteArray("earlier image"));
}

void TestBootTcp::unwritableBank_data()
{
    // What stands where the image should go: nothing (no bin folder), a file named bin, or a
    // folder named bank.bin.
    QTest::addColumn<QString>("blocker"); // what stands where the image should go
    // clang-format off
    QTest::addRow("bin folder missing")   << QString();
    QTest::addRow("bin is a file")        << u"bin"_s;
    QTest::addRow("bank.bin is a folder") << u"bin/bank.bin/"_s;
    // clang-format on
}

void TestBootTcp::unwritableBank()
{
    QFETCH(QString, blocker);
    MainFixture f;
    // bin is removed first so each row starts without the folder; a trailing slash in the row
    // means a folder is made, otherwise a file.
    QVERIFY(QDir(f.configFile(u"bin"_s)).removeRecursively());
    if (blocker.endsWith(u'/'))
        QVERIFY(QDir().mkpath(f.configFile(blocker)));
    else if (!blocker.isEmpty())
        QVERIFY(writeFile(f.configFile(blocker), "not a folder"));
    QTest::mouseClick(f.window->Btn_CreateBin, Qt::LeftButton);
    QCOMPARE(f.desktop.errors.size(), 1);
    const QString message = f.desktop.errors.first();
    // The message names the file and says why it could not be written.
    QVERIFY2(message.contains(QDir::toNativeSeparators(f.bankFile()) + u": "_s), qPrintable(message));
    QVERIFY2(!message.endsWith(u": "_s), qPrintable(message));
    QVERIFY(f.desktop.modalShown.isEmpty());
    // No file named bank.bin is left where the image should have gone.
    QVERIFY(!QFileInfo(f.bankFile()).isFile());
}

// Enter presses the page's default button: Next on the address page, Execute on the options page.
void TestBootTcp::enterIsNextThenExecute()
{
    DialogFixture f;
    f.echo.script = u"R"_s;
    QTest::mouseClick(f.dialog->Btn_Ping, Qt::LeftButton);
    // Return in an edit presses the default button, which on the address page is Next.
    QTest::keyClick(f.dialog->E_IP4, Qt::Key_Return);
    QVERIFY(f.onOptionsPage());
    // On the options page Update becomes the default button and Next loses that role.
    QVERIFY(f.dialog->Btn_Update->isDefault());
    QVERIFY(!f.dialog->Btn_Next->isDefault());
    // Nothing ticked: Execute is disabled, and Enter starts nothing.
    f.choose(f.dialog->CB_Firmware, false);
    f.choose(f.dialog->CB_Conf, false);
    QVERIFY(!f.dialog->Btn_Update->isEnabled());
    // With Update disabled, Return starts nothing: the page and the error list stay as they were.
    QTest::keyClick(f.dialog->CB_Conf, Qt::Key_Return);
    QVERIFY(f.onOptionsPage());
    QVERIFY(f.desktop.errors.isEmpty());
}

// A hand-edited file that the editors would refuse never reaches the device as something else.
void TestBootTcp::checksStopStep_data()
{
    // Rows give the file, content that parses but breaks a rule, the step number and the rule's
    // text number.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("rule");
    // clang-format off
    QTest::addRow("octet 256 in ParGen.xml") << u"ParGen.xml"_s << QByteArray("<Par_Gen><PROFINET_IP4>256</PROFINET_IP4></Par_Gen>") << 2 << 868;
    QTest::addRow("broken mask")             << u"ParGen.xml"_s << QByteArray("<Par_Gen><PROFINET_SM2>0</PROFINET_SM2></Par_Gen>") << 2 << 2112;
    QTest::addRow("row without a type")      << u"SNMP_Trap.xml"_s
                                             << QByteArray("<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Community_Name=\"public\"/></SNMP_Trap_Read></SNMP_Trap>") << 3 << 1061;
    // clang-format on
}

void TestBootTcp::checksStopStep()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, step);
    QFETCH(int, rule);
    MainFixture f;
    QVERIFY(writeFile(f.configFile(file), content));
    QVERIFY(writeFile(f.bankFile(), "earlier image"));
    QTest::mouseClick(f.window->Btn_CreateBin, Qt::LeftButton);
    const TextTable &t = f.app.texts;
    // The expected message is text 2116 filled with the step's text, a newline, then the rule
    // text; for step 3 the rule text is preceded by text 1060 and "1".
    const QString ruleText = step == 3 ? t[1060] + u"1"_s + t[rule] : t[rule];
    QCOMPARE(f.desktop.errors, QStringList{t[2116].arg(t[step]) + u'\n' + ruleText});
    QVERIFY(f.desktop.modalShown.isEmpty());
    QCOMPARE(readFile(f.bankFile()), QByteArray("earlier image"));
    // The check stops the step before the dialog opens, so the bank keeps its earlier content and
    // the updater never runs.
    QCOMPARE(f.updaterRuns(), 0);
}

void TestBootTcp::languageSwitch()
{
    MainFixture f;
    // Written into the temporary folder's LANGUAGE folder, each line "STRnn = text", so the
    // language can be picked by name.
    QVERIFY(writeFile(f.path(u"LANGUAGE/Italiano.lng"_s),
                      "STR70 = Aggiorna il dispositivo\nSTR71 = \xC2\xB6Indirizzo IP di \xC2\xB6\n"
                      "STR73 = Prova\nSTR81 = Esegui\n"));
    TFBootTCP &d = f.window->updateDialog();
    QCOMPARE(d.Btn_Ping->text(), u"Ping"_s);
    f.app.setLanguage(u"Italiano"_s);
    // Change_Language passes the new texts to the already built update dialog.
    f.window->Change_Language();
    QCOMPARE(d.windowTitle(), u"Aggiorna il dispositivo"_s);
    QCOMPARE(d.L_SW_Desc->text(), u"Aggiorna il dispositivo"_s);
    QCOMPARE(d.Btn_Ping->text(), u"Prova"_s);
    QCOMPARE(d.Btn_Update->text(), u"Esegui"_s);
    QCOMPARE(d.Btn_Next->text(), u"Next"_s);
    // The prompt is set at every showing.
    d.show();
    QCOMPARE(d.L_IP_Address->text(), u"Indirizzo IP di GX9137"_s);
}

void TestBootTcp::helloVerdicts_data()
{
    // Rows give a loopback test address, the simulated device's options and the expected verdict.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("device"); // the simulated device's options; none: nothing listens
    QTest::addColumn<int>("textNo");
    // clang-format off
    QTest::addRow("device runs its application") << testAddress(u"17.1"_s) << QStringList{u"--memory"_s} << 82;
    // The application port is moved to 10999, leaving only the boot loader ports at their usual
    // numbers; Hello still gets text 82.
    QTest::addRow("only boot loader ports")      << testAddress(u"17.2"_s) << QStringList{u"--memory"_s, u"--app-port"_s, u"10999"_s} << 82;
    QTest::addRow("nothing listens")             << testAddress(u"17.9"_s) << QStringList{} << 2200;
    // clang-format on
}

// The echo is scripted; Hello goes to a simulated device on loopback, or to nothing.
void TestBootTcp::helloVerdicts()
{
    QFETCH(QString, address);
    QFETCH(QStringList, device);
    QFETCH(int, textNo);
    NetworkDeviceLink link;
    // Two tries per port keeps Hello short where nothing listens.
    link.hello.triesPerPort = 2;
    DialogFixture f(true, &link);
    std::unique_ptr<DeviceProcess> process;
    if (!device.isEmpty()) {
        // The first option is dropped: the process gets the mem folder as its memory and only the
        // remaining options.
        process = std::make_unique<DeviceProcess>(address, f.path(u"mem"_s), device.mid(1));
        QVERIFY(process->ready());
    }
    f.setAddress(address.split(u'.'));
    QTest::mouseClick(f.d().Btn_Ping, Qt::LeftButton);
    QCOMPARE(f.d().LPing->text(), f.app.texts[textNo]);
    // Every row is found, whatever Hello says, so Next goes on in all of them.
    QVERIFY(f.d().session().pingSucceeded());
    if (process) // asking who is there stops nothing
        QCOMPARE(process->registers().value(u"mode"_s).toString(), u"application"_s);
    // Screenshots are saved only when TESSARO_SCREENSHOTS names a folder, and here only for the
    // amber verdict.
    if (const QByteArray shots = qgetenv("TESSARO_SCREENSHOTS"); !shots.isEmpty() && textNo == 2200)
        f.d().grab().save(QString::fromLocal8Bit(shots) + u"/boottcp-host-only.png"_s);
    // The verdict's label must fit in the dialog even with the longer text.
    QVERIFY(f.d().rect().contains(f.d().LPing->geometry()));
    QTest::mouseClick(f.d().Btn_Next, Qt::LeftButton);
    QVERIFY(f.onOptionsPage());
}

void TestBootTcp::executeNeedsAChoice()
{
    DialogFixture f;
    f.addUpdater();
    TFBootTCP &d = f.d();
    f.toOptionsPage();
    QVERIFY(d.Btn_Update->isEnabled());
    // Unticking only the firmware leaves the configuration to send, so Update stays enabled.
    f.choose(d.CB_Firmware, false);
    QVERIFY(d.Btn_Update->isEnabled());
    f.choose(d.CB_Conf, false);
    // Nothing chosen: nothing to send, and Execute waits.
    QVERIFY(!d.Btn_Update->isEnabled());
    // A click on the disabled Update starts nothing.
    QTest::mouseClick(d.Btn_Update, Qt::LeftButton);
    QCOMPARE(f.updaterRuns(), 0);
    f.choose(d.CB_Firmware, true);
    QVERIFY(d.Btn_Update->isEnabled());
    QTest::mouseClick(d.Btn_Update, Qt::LeftButton);
    QCOMPARE(f.updaterRuns(), 1);
}

void TestBootTcp::firmwareMissing()
{
    DialogFixture f;
    f.addUpdater();
    TFBootTCP &d = f.d();
    // Removed before the first showing, which is when the dialog checks for the file.
    QVERIFY(QFile::remove(f.firmwareFile()));
    f.toOptionsPage();
    // The box says why it cannot be ticked; the configuration alone goes.
    QVERIFY(!d.CB_Firmware->isChecked());
    QVERIFY(!d.CB_Firmware->isEnabled());
    QVERIFY(d.L_No_Firmware->isVisible());
    QCOMPARE(d.L_No_Firmware->text(), u"(no firmware file in MASTER)"_s);
    QVERIFY(d.rect().contains(d.L_No_Firmware->geometry()));
    QVERIFY(!d.L_No_Firmware->geometry().intersects(d.CB_Firmware->geometry()));
    if (const QByteArray shots = qgetenv("TESSARO_SCREENSHOTS"); !shots.isEmpty())
        d.grab().save(QString::fromLocal8Bit(shots) + u"/boottcp-no-firmware.png"_s);
    QTest::mouseClick(d.Btn_Update, Qt::LeftButton);
    // Only the configuration operation reaches the job.
    QCOMPARE(::operations(readFile(f.path(u"job-seen.xml"_s))), u"2:1:1"_s);
    // The file is back at the next showing: the box may be ticked again.
    d.close();
    QVERIFY(writeFile(f.firmwareFile(), "firmware"));
    // Showing again checks for the file anew, so the box is enabled and the note hidden.
    d.show();
    f.toOptionsPage();
    QVERIFY(d.CB_Firmware->isEnabled());
    QVERIFY(!d.L_No_Firmware->isVisible());
}

namespace {

// Builds the opened configuration's image from its ParGen and SNMP_Trap files; on failure it logs
// the error and returns whatever the builder holds.
QByteArray configurationImage(const AppState &app)
{
    ImageBuilder b;
    if (const Result<> built = b.Build_Image(app.configuration.parGenPath, app.configuration.snmpTrapPath);
        !built.ok())
        qWarning() << built.error;
    return b.image();
}

} // namespace

void TestBootTcp::compareWithDevice_data()
{
    // Rows give the device state, the result text of the comparison window (empty: none shown) and
    // the first line of an error (empty: none).
    QTest::addColumn<QString>("device"); // same, differs, erased, silent, broken
    QTest::addColumn<QString>("window"); // what the window says; empty: no window
    QTest::addColumn<QString>("error");  // the message's first line; empty: none
    // clang-format off
    QTest::addRow("holds this configuration") << u"same"_s    << u"The device holds this configuration."_s << QString();
    QTest::addRow("holds another one")        << u"differs"_s << u"Differences between the open configuration and the device:"_s << QString();
    QTest::addRow("holds no image")           << u"erased"_s  << QString() << u"The device holds no configuration image."_s;
    QTest::addRow("does not answer")          << u"silent"_s  << QString() << u"The device does not answer, so it could not be read."_s;
    QTest::addRow("read breaks off")          << u"broken"_s  << QString() << u"The device could not be compared:"_s;
    // clang-format on
}

void TestBootTcp::compareWithDevice()
{
    QFETCH(QString, device);
    QFETCH(QString, window);
    QFETCH(QString, error);
    DialogFixture f;
    QByteArray image = configurationImage(f.app);
    // The device gets an image built from an SNMP table with one read row, then the table is
    // restored, so the open configuration differs by that row.
    if (device == u"differs") {
        // The device holds the image of the same configuration with one read object more.
        const QByteArray table = readFile(f.app.configuration.snmpTrapPath);
        QVERIFY(
            writeFile(f.app.configuration.snmpTrapPath,
                      "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Community_Name=\"public\" Type=\"Int\" "
                      "Position=\"10\" Bit=\"0\" NumBits=\"16\" On_Change=\"Y\" Description=\"temp1\" "
                      "IP_Address=\"192.168.1.5\"/></SNMP_Trap_Read></SNMP_Trap>"));
        image = configurationImage(f.app);
        // An empty table is taken to mean the file was absent, so it is removed rather than
        // written back empty.
        if (table.isEmpty())
            QVERIFY(QFile::remove(f.app.configuration.snmpTrapPath));
        else
            QVERIFY(writeFile(f.app.configuration.snmpTrapPath, table));
    }
    if (device == u"erased")
        image.fill(char(0xFF));
    f.link.read.image = image;
    // A device that does not answer and a read that breaks off each come with their own kind and
    // error text.
    if (device == u"silent") {
        f.link.read.kind = DeviceImageRead::NoAnswer;
        f.link.read.error = u"The device at 10.0.0.7 does not answer (ports 10000, 2008, 2007)."_s;
    } else if (device == u"broken") {
        f.link.read.kind = DeviceImageRead::Failed;
        f.link.read.error = u"block 3 of 19"_s;
    }
    QString said, shown;
    // Runs when the comparison window shows: it records the result text and, if visible, the
    // differences, then closes the window.
    f.desktop.modalSteps << [&](QDialog &dialog) {
        auto &w = static_cast<TFCompareDevice &>(dialog);
        said = w.L_Result->text();
        shown = w.M_Differences->isVisible() ? w.M_Differences->toPlainText() : QString();
        if (const QByteArray shots = qgetenv("TESSARO_SCREENSHOTS"); !shots.isEmpty())
            w.grab().save(QString::fromLocal8Bit(shots) + u"/compare-"_s + device + u".png"_s);
        QTest::mouseClick(w.Btn_Close, Qt::LeftButton);
    };
    f.setAddress({u"10"_s, u"0"_s, u"0"_s, u"7"_s});
    f.toOptionsPage();
    QVERIFY(f.d().Btn_Compare->isVisible());
    QTest::mouseClick(f.d().Btn_Compare, Qt::LeftButton);
    QCOMPARE(f.link.reads.load(), 1);
    // An error appears exactly when the row expects one.
    QVERIFY2(error.isEmpty() == f.desktop.errors.isEmpty(), qPrintable(f.desktop.errors.join(u'\n')));
    QCOMPARE(f.desktop.modalShown, window.isEmpty() ? QStringList() : QStringList{u"TFCompareDevice"_s});
    QCOMPARE(said, window);
    // The differences box is visible only for the "differs" row, and then it mentions the device
    // side.
    QCOMPARE(shown.isEmpty(), device != u"differs");
    if (device == u"differs")
        QVERIFY2(shown.contains(u"on the device"_s), qPrintable(shown));
    QCOMPARE(f.desktop.errors.size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty())
        QVERIFY2(f.desktop.errors.first().startsWith(error + u'\n'), qPrintable(f.desktop.errors.first()));
    // After any outcome the dialog stays on the options page with Compare enabled again.
    QVERIFY(f.onOptionsPage());
    QVERIFY(f.d().Btn_Compare->isEnabled());
}

void TestBootTcp::busyWhileComparing()
{
    DialogFixture f;
    TFBootTCP &d = f.d();
    f.link.read.image = configurationImage(f.app);
    // The read takes 400 ms, so the 100 ms timer fires while it runs.
    f.link.delayMs = 400;
    f.toOptionsPage();
    bool checked = false;
    QTimer::singleShot(100, &d, [&] {
        checked = true;
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QVERIFY(!d.Btn_Compare->isEnabled());
        QVERIFY(!d.Btn_Update->isEnabled());
        // Clicks and direct calls to Compare and Update, and a close, must all be ignored during
        // the read: one read, never nested, no updater run, dialog still visible.
        QTest::mouseClick(d.Btn_Compare, Qt::LeftButton);
        d.Btn_CompareClick();
        d.Btn_UpdateClick();
        d.close();
    });
    QTest::mouseClick(d.Btn_Compare, Qt::LeftButton);
    QVERIFY(checked);
    QCOMPARE(f.link.reads.load(), 1);
    QCOMPARE(f.link.deepest.load(), 1);
    QCOMPARE(f.updaterRuns(), 0);
    QVERIFY(d.isVisible());
    QVERIFY(!QApplication::overrideCursor());
    // The read started before the timer still finishes and shows its comparison window once.
    QCOMPARE(f.desktop.modalShown, QStringList{u"TFCompareDevice"_s});
}

// The whole road on loopback: the simulated device holds the configuration's image in its bank.
void TestBootTcp::compareWithRealDevice()
{
    NetworkDeviceLink link;
    link.hello.triesPerPort = 2;
    DialogFixture f(true, &link);
    const QString address = testAddress(u"17.3"_s);
    // A bank of 0x80000 bytes, all 0xFF except the configuration image placed at offset 0x68000,
    // written as bank2.bin in the simulated device's memory folder.
    QByteArray bank(0x80000, char(0xFF));
    bank.replace(0x68000, 26624, configurationImage(f.app));
    QVERIFY(QDir().mkpath(f.path(u"mem"_s)));
    QVERIFY(writeFile(f.path(u"mem/bank2.bin"_s), bank));
    DeviceProcess device(address, f.path(u"mem"_s));
    QVERIFY(device.ready());
    QString said;
    f.desktop.modalSteps <<
        [&](QDialog &dialog) { said = static_cast<TFCompareDevice &>(dialog).L_Result->text(); };
    f.setAddress(address.split(u'.'));
    // Ping goes over the real link to the simulated device, which must answer Hello.
    QTest::mouseClick(f.d().Btn_Ping, Qt::LeftButton);
    QCOMPARE(f.d().LPing->text(), u"Device Found!"_s);
    QTest::mouseClick(f.d().Btn_Next, Qt::LeftButton);
    QTest::mouseClick(f.d().Btn_Compare, Qt::LeftButton);
    QVERIFY2(f.desktop.errors.isEmpty(), qPrintable(f.desktop.errors.join(u'\n')));
    QCOMPARE(said, u"The device holds this configuration."_s);
    // The read stopped the application for its transfer; it runs again.
    QCOMPARE(device.registers().value(u"mode"_s).toString(), u"application"_s);
}

// QTEST_MAIN creates the application object the widgets need and runs the private slots in
// declaration order, each test after its data function.
QTEST_MAIN(TestBootTcp)
#include "tst_boottcp.moc"
