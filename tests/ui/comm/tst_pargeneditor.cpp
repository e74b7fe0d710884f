/*
 * Tests for the communication-settings dialog TFParGen, driven the way a user would through a
 * scripted FakeDesktop. Each test builds a Fixture: a temporary workspace whose configuration
 * "Plant" is open, plus one editor window that is shown modally as often as the test needs. What
 * the user does is queued as a modal step, and runModal performs it while the dialog is up.
 * Afterwards the par-gen file is read back with readParGen and compared with CommSettings values.
 * Errors and questions the dialog raises are collected by the desktop and matched against entries
 * of app.texts, and layout checks compare widget geometry with parGenLayout and the screen area.
 */
#include "core/comm/CommSettings.h"
#include "core/comm/CommValidation.h"
#include "core/comm/ParGenLayout.h"
#include "core/image/ConfigImage.h"
#include "core/shell/AppState.h"
#include "mock/FakeDesktop.h"
#include "ui/comm/UParGen.h"
#include "ui/common/WindowLook.h"
#include "ui/shell/UTessaroFirmWare.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "common/TestFiles.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

using Step = std::function<void(TFParGen &)>;

// The editor on a temporary workspace with the configuration "Plant" open.
struct Fixture
{
    // Members are built in declaration order, and `app` takes dir.path(), so `dir` has to come
    // first. They are destroyed in reverse order, so the window goes before the desktop and the
    // app it refers to.
    QTemporaryDir dir;
    AppState app{dir.path()};
    FakeDesktop desktop;
    std::unique_ptr<TFParGen> window;

    // The configuration is created and opened before the window is built. The window is the last
    // member set up, once the app and the desktop it is given exist.
    Fixture()
    {
        app.startUp();
        createConfiguration(app.workspace.projectsDir(), QStringLiteral("Plant"));
        app.openConfiguration(QStringLiteral("Plant"));
        window = std::make_unique<TFParGen>(app, desktop);
    }
    // The file OK writes to. Several tests check that it does not exist to prove that nothing was
    // saved.
    QString file() const { return app.configuration.parGenPath; }
    // Shows the editor modally; `step` is what the user does in it. Answers the dialog's result.
    int show(const Step &step = {})
    {
        // Exactly one step is queued on every call, even an empty one, so each showing uses its
        // own step. A showing with no step, or one whose step leaves the dialog open, ends with
        // runModal closing it as Rejected.
        desktop.modalSteps << [step](QDialog &d) {
            if (step)
                step(static_cast<TFParGen &>(d));
        };
        return desktop.runModal(*window);
    }
};

// The user picks an entry of a selector with the keyboard.
void choose(QComboBox *combo, int index)
{
    // Home goes to the first entry and each Down moves one further: index 2 is Home, Down, Down.
    // The comparison fails if the keys did not reach the wanted entry.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), index);
}

// The old text is deleted and the new one typed key by key, so it passes through the field's own
// input limits as a user's typing would.
void retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

CommSettings fileSettings(const QString &path)
{
    // Only the value is used; whether the read reported a problem is not checked here.
    return readParGen(readFile(path)).value;
}

} // namespace

class TestParGenEditor : public QObject
{
    Q_OBJECT
private slots:
    void missingFileShowsFallbacks();
    void okWritesFileTheImageBuildsFrom();
    void heights_data();
    void heights();
    void versionOneKeepsSnmpV3Values();
    void privacyFieldFollowsAesAndHex();
    void dotKeyMovesToNextOctet();
    void collapseLastsAcrossShowings();
    void cancelAsks_data();
    void cancelAsks();
    void closeBoxAndEscapeAsk();
    void staysInsideTheScreen_data();
    void staysInsideTheScreen();
    void refusalOpensACollapsedSection();
    void sectionButtonKeepsFocus();
    void fieldsRefuseWhatTheFileCannotHold();
    void refusalKeepsValues_data();
    void refusalKeepsValues();
    void inputLimits_data();
    void inputLimits();
    void longTextFromFileNotCut();
    void secretsHiddenWithShowToggle();
    void malformedFileGivesFallbacks();
    void unwritableFileKeepsWindow_data();
    void unwritableFileKeepsWindow();
    void indexOutsideListKept();
    void languageSwitch();
    void labelsClearOfFields_data();
    void labelsClearOfFields();
    void mainWindowStep2();
};

void TestParGenEditor::missingFileShowsFallbacks()
{
    // No par-gen file exists yet, so every field shows its fallback. Cancel without a change
    // closes with no question and writes nothing.
    Fixture f;
    QCOMPARE(f.show([](TFParGen &w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("Set Communication"));
        QCOMPARE(w.L_SW_Code->text(), QStringLiteral("CX9137"));
        QCOMPARE(w.L_SW_Desc->text(), QStringLiteral("Set Communication Setting"));
        QCOMPARE(w.palette().color(QPalette::Window), QColor(248, 247, 237));
        QCOMPARE(w.font().family(), QStringLiteral("Verdana"));
        // A minimum size equal to the maximum size means the window cannot be resized.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        const QStringList octets{w.E_IP1->text(),  w.E_IP2->text(),  w.E_IP3->text(),  w.E_IP4->text(),
                                 w.E_SM1->text(),  w.E_SM2->text(),  w.E_SM3->text(),  w.E_SM4->text(),
                                 w.E_GAT1->text(), w.E_GAT2->text(), w.E_GAT3->text(), w.E_GAT4->text()};
        QCOMPARE(octets.join(u'.'), QStringLiteral("192.168.0.5.255.255.255.0.192.168.0.1"));
        QVERIFY(!w.CB_EN_GAT->isChecked());
        QCOMPARE(w.E_Profinet_Name_Station->text(), QStringLiteral("devicename1"));
        QCOMPARE(w.CB_PROFI_SNMP_Version->currentText(), QStringLiteral("3"));
        QVERIFY(w.E_PROFI_SNMP_User->text().isEmpty());
        QCOMPARE(w.CB_PROFI_SNMP_Secure_Lev->currentText(), QStringLiteral("NoAuth NoPriv"));
        QCOMPARE(w.CB_Serial_Modbus_Slave->currentText(), QStringLiteral("RS232"));
        QCOMPARE(w.CB_Baud_Modbus_Slave->currentText(), QStringLiteral("115200"));
        QCOMPARE(w.CB_Par_Modbus_Slave->currentText(), QStringLiteral("NONE"));
        QCOMPARE(w.E_ID_Modbus_Slave->text(), QStringLiteral("10"));
        QVERIFY(!w.CB_ModSlave_SwapBytes->isChecked());
        QVERIFY(w.E_SNMP_PROFINET_Contact->text().isEmpty() && w.E_SNMP_PROFINET_Location->text().isEmpty());
        // This model offers no stop bits.
        QVERIFY(!w.findChild<QWidget *>(QStringLiteral("CB_Stop_Modbus_Slave")));
        // Merely showing the window, with its fallbacks filled in, does not count as a change.
        QVERIFY(!w.Is_Change);
        QTest::mouseClick(w.Btn_Cancel, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }),
             int(QDialog::Rejected));
    QVERIFY(f.desktop.questions.isEmpty());
    QVERIFY(!QFile::exists(f.file()));
}

void TestParGenEditor::okWritesFileTheImageBuildsFrom()
{
    Fixture f;
    // OK with the untouched fallbacks writes a file equal to default CommSettings except for
    // mapType, which is 1.
    QCOMPARE(f.show([](TFParGen &w) { QTest::mouseClick(w.Btn_OK, Qt::LeftButton); }),
             int(QDialog::Accepted));
    QVERIFY(f.desktop.errors.isEmpty());
    CommSettings expected;
    expected.mapType = 1;
    QCOMPARE(fileSettings(f.file()), expected);
    // The written settings pass checkCommSettings, and the image builder accepts the file together
    // with the configuration's SNMP trap file.
    QVERIFY(!checkCommSettings(fileSettings(f.file())));
    ImageBuilder builder;
    QCOMPARE(builder.Build_Image(f.file(), f.app.configuration.snmpTrapPath).error, QString());
}

// The window lays itself out as the core's layout rule says (its own test holds every state); two
// states, the fewest rows and the most, show that the selections reach the rule and its answer the
// controls.
void TestParGenEditor::heights_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    // The columns are selector indexes: version index 0 is SNMP version 1, which is why the layout
    // state gets version + 1. Level 2 is Auth Priv.
    QTest::addRow("version 1") << 0 << 0;
    QTest::addRow("3, Auth Priv") << 2 << 2;
}

void TestParGenEditor::heights()
{
    QFETCH(int, version);
    QFETCH(int, level);
    Fixture f;
    f.show([&](TFParGen &w) {
        // The level is chosen first, while the fallback version 3 is still selected, and the
        // version after it.
        choose(w.CB_PROFI_SNMP_Secure_Lev, level);
        choose(w.CB_PROFI_SNMP_Version, version);
        ParGenLayoutState state;
        state.snmpVersion = version + 1;
        state.securityLevel = level;
        state.privMode = w.CB_PROFI_SNMP_Priv_Mode->currentIndex();
        state.privHex = w.CB_PROFI_SNMP_Priv_Pass_Hex->isChecked();
        const ParGenLayout expected = parGenLayout(state);
        QCOMPARE(w.GB_PROFINET->geometry(), expected.snmpSection);
        QCOMPARE(w.GB_Modbus_Slave->geometry(), expected.modbusSection);
        QCOMPARE(w.Btn_OK->y(), expected.buttonsTop);
        QCOMPARE(w.size(), expected.client);
        QCOMPARE(w.minimumSize(), w.maximumSize());
        const QWidget *rows[SnmpRowCount] = {w.CB_PROFI_SNMP_Version,    w.E_PROFI_SNMP_User,
                                             w.CB_PROFI_SNMP_Secure_Lev, w.E_PROFI_SNMP_Auth_Pass,
                                             w.CB_PROFI_SNMP_Auth_Mode,  w.E_PROFI_SNMP_Priv_Pass,
                                             w.CB_PROFI_SNMP_Priv_Mode};
        for (int r = 0; r < SnmpRowCount; ++r) {
            // For each SNMP row, the field's visibility must match the layout rule, and a visible
            // field must also match its geometry.
            const RowPlace &place = expected.rows[std::size_t(r)];
            QCOMPARE(rows[r]->isVisible(), place.visible);
            if (place.visible)
                QCOMPARE(rows[r]->geometry(), place.field);
        }
        // Everything shown lies inside its section and the window.
        for (QGroupBox *box : {w.GB_PROFINET, w.GB_Modbus_Slave}) {
            for (QWidget *c : box->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                if (c->isVisible())
                    QVERIFY2(box->rect().contains(c->geometry()), qPrintable(c->objectName()));
            }
        }
        QVERIFY(w.rect().contains(w.Btn_Cancel->geometry()));
        // Each row changes the version or the level away from its fallback, so the window counts
        // as changed.
        QVERIFY(w.Is_Change);
    });
}

void TestParGenEditor::versionOneKeepsSnmpV3Values()
{
    Fixture f;
    CommSettings s;
    s.v3User = QStringLiteral("operator");
    s.securityLevel = 2;
    s.authPass = QStringLiteral("authpass1");
    s.privPass = QStringLiteral("privpass");
    QVERIFY(saveParGen(s, f.file()).ok());
    f.show([](TFParGen &w) {
        // The section's height with version 3 and Auth Priv, and then with version 1.
        QCOMPARE(w.GB_PROFINET->height(), 551);
        choose(w.CB_PROFI_SNMP_Version, 0);
        QCOMPARE(w.GB_PROFINET->height(), 349);
        QVERIFY(!w.E_PROFI_SNMP_User->isVisible());
        QTest::mouseClick(w.Btn_OK, Qt::LeftButton);
    });
    // The saved file differs from `s` only in the version and mapType: the v3 user and passwords,
    // though hidden, are written back unchanged.
    s.snmpVersion = 1;
    s.mapType = 1;
    QCOMPARE(fileSettings(f.file()), s);
}

void TestParGenEditor::privacyFieldFollowsAesAndHex()
{
    Fixture f;
    f.show([](TFParGen &w) {
        choose(w.CB_PROFI_SNMP_Secure_Lev, 2);
        QLineEdit *priv = w.E_PROFI_SNMP_Priv_Pass;
        // Without AES the hex box is hidden, and the password field starts further left and is
        // wider.
        QVERIFY(!w.CB_PROFI_SNMP_Priv_Pass_Hex->isVisible());
        QCOMPARE(priv->geometry(), QRect(82, 480, 192, 21));
        choose(w.CB_PROFI_SNMP_Priv_Mode, 1); // AES
        QVERIFY(w.CB_PROFI_SNMP_Priv_Pass_Hex->isVisible());
        QCOMPARE(w.CB_PROFI_SNMP_Priv_Pass_Hex->geometry(), QRect(64, 482, 41, 17));
        QCOMPARE(priv->geometry(), QRect(110, 480, 164, 21));
        const QString digits = QStringLiteral("00112233445566778899aabbccddeeff0011");
        QTest::keyClicks(priv, digits);
        // Of the 36 hex digits typed, only 16 are taken while the box is unticked. Once it is
        // ticked, the field takes up to 32.
        QCOMPARE(priv->text(), digits.left(16));
        QTest::mouseClick(w.CB_PROFI_SNMP_Priv_Pass_Hex, Qt::LeftButton);
        QTest::keyClicks(priv, digits.mid(16));
        QCOMPARE(priv->text(), digits.left(32));
        choose(w.CB_PROFI_SNMP_Priv_Mode, 0); // DES: the box hides, its tick stays
        QVERIFY(!w.CB_PROFI_SNMP_Priv_Pass_Hex->isVisible());
        QVERIFY(w.CB_PROFI_SNMP_Priv_Pass_Hex->isChecked());
        QCOMPARE(priv->geometry(), QRect(82, 480, 192, 21));
        // Back at 16, the 32 characters already typed are kept (and refused by the check on OK).
        QCOMPARE(priv->text(), digits.left(32));
        // With DES chosen, the still-ticked hex box does not make OK refuse a text that is not
        // hex. The errors stay empty, and the file keeps privHex true with "notahex!".
        retype(priv, QStringLiteral("notahex!"));
        retype(w.E_PROFI_SNMP_Auth_Pass, QStringLiteral("authpass1"));
        retype(w.E_PROFI_SNMP_User, QStringLiteral("ops"));
        QTest::mouseClick(w.Btn_OK, Qt::LeftButton);
    });
    QVERIFY(f.desktop.errors.isEmpty());
    const CommSettings s = fileSettings(f.file());
    QVERIFY(s.privHex);
    QCOMPARE(s.privMode, 0);
    QCOMPARE(s.privPass, QStringLiteral("notahex!"));
}

void TestParGenEditor::dotKeyMovesToNextOctet()
{
    Fixture f;
    f.show([](TFParGen &w) {
        // The dot typed after "10" is not inserted; it moves the focus to the second octet.
        retype(w.E_IP1, QStringLiteral("10."));
        QCOMPARE(w.focusWidget(), w.E_IP2);
        // Focus arrives at the end of the fallback "168" without selecting it, so "1" is appended
        // and gives "1681". The same happens to "0" in the third octet, which becomes "02".
        QTest::keyClicks(w.focusWidget(), QStringLiteral("1"));
        QTest::keyClick(w.focusWidget(), Qt::Key_Period);
        QTest::keyClicks(w.focusWidget(), QStringLiteral("2"));
        QCOMPARE(w.E_IP1->text(), QStringLiteral("10"));
        QCOMPARE(w.E_IP2->text(), QStringLiteral("1681"));
        QCOMPARE(w.E_IP3->text(), QStringLiteral("02"));
        // From the last address octet on to the mask, and nowhere from the last gateway octet.
        w.E_IP4->setFocus();
        QTest::keyClick(w.E_IP4, Qt::Key_Period);
        QCOMPARE(w.focusWidget(), w.E_SM1);
        w.E_GAT4->setFocus();
        QTest::keyClick(w.E_GAT4, Qt::Key_Period);
        QCOMPARE(w.focusWidget(), w.E_GAT4);
        // In the last gateway octet the dot does nothing at all: the focus stays and the fallback
        // "1" keeps its text.
        QCOMPARE(w.E_GAT4->text(), QStringLiteral("1"));
        // Tab follows the rows: from the last mask octet to the gateway box, then its octets.
        QCOMPARE(w.E_SM4->nextInFocusChain(), w.CB_EN_GAT);
        QCOMPARE(w.CB_EN_GAT->nextInFocusChain(), w.E_GAT1);
        // Other fields take the dot.
        QTest::keyClicks(w.E_SNMP_PROFINET_Contact, QStringLiteral("a.b"));
        QCOMPARE(w.E_SNMP_PROFINET_Contact->text(), QStringLiteral("a.b"));
    });
}

void TestParGenEditor::collapseLastsAcrossShowings()
{
    Fixture f;
    f.show([](TFParGen &w) {
        QVERIFY(w.Btn_PROFINET_Collapse->isVisible() && !w.Btn_PROFINET_Expande->isVisible());
        QCOMPARE(w.Btn_PROFINET_Collapse->geometry(), QRect(280, 10, 11, 11));
        QCOMPARE(w.Btn_PROFINET_Collapse->toolTip(), QStringLiteral("Collapse"));
        QTest::mouseClick(w.Btn_PROFINET_Collapse, Qt::LeftButton);
        // A collapsed section is 26 high and hides its labels.
        QCOMPARE(w.GB_PROFINET->height(), 26);
        QVERIFY(!w.L_PROFINET_IP_Add->isVisible());
        // Nothing of a collapsed section takes the keyboard focus.
        QVERIFY(!w.E_IP1->isVisible() && !w.CB_PROFI_SNMP_Version->isVisible());
        QVERIFY(w.Btn_PROFINET_Expande->isVisible() && !w.Btn_PROFINET_Collapse->isVisible());
        QCOMPARE(w.Btn_PROFINET_Expande->toolTip(), QStringLiteral("Expand"));
        QCOMPARE(w.GB_Modbus_Slave->y(), 102);
        // Collapsing the Modbus section shrinks its part of the window height from 226 to 26, so
        // the window goes from 102 + 226 + 54 to 102 + 26 + 54.
        QCOMPARE(w.height(), 102 + 226 + 54);
        QTest::mouseClick(w.Btn_Modbus_Slave_Collapse, Qt::LeftButton);
        QVERIFY(!w.CB_Serial_Modbus_Slave->isVisible() && !w.L_ModSlave_Serial->isVisible());
        QVERIFY(!w.E_ID_Modbus_Slave->isVisible());
        QCOMPARE(w.height(), 102 + 26 + 54);
        // Collapsing is not a change of the settings.
        QVERIFY(!w.Is_Change);
        QTest::mouseClick(w.Btn_Cancel, Qt::LeftButton);
    });
    // The same window object is shown again, and both sections are still collapsed from the first
    // showing.
    f.show([](TFParGen &w) {
        QCOMPARE(w.GB_PROFINET->height(), 26);
        QCOMPARE(w.GB_Modbus_Slave->height(), 26);
        QTest::mouseClick(w.Btn_PROFINET_Expande, Qt::LeftButton);
        QTest::mouseClick(w.Btn_Modbus_Slave_Expande, Qt::LeftButton);
        // Expanded again, with the fallback NoAuth NoPriv level: the auth password row stays
        // hidden. 771 is also the unscrolled NoAuth NoPriv height in staysInsideTheScreen.
        QCOMPARE(w.GB_PROFINET->height(), 415);
        QVERIFY(w.L_PROFINET_IP_Add->isVisible() && w.CB_Serial_Modbus_Slave->isVisible());
        QVERIFY(w.E_IP1->isVisible() && w.E_PROFI_SNMP_User->isVisible() && w.E_ID_Modbus_Slave->isVisible());
        QVERIFY(!w.E_PROFI_SNMP_Auth_Pass->isVisible());
        QCOMPARE(w.height(), 771);
    });
}

void TestParGenEditor::cancelAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addRow("Yes closes, file unchanged") << true;
    QTest::addRow("No keeps the window and the edit") << false;
}

void TestParGenEditor::cancelAsks()
{
    QFETCH(bool, yes);
    Fixture f;
    CommSettings saved;
    saved.contact = QStringLiteral("ops");
    QVERIFY(saveParGen(saved, f.file()).ok());
    const QByteArray before = readFile(f.file());
    // The answer to the Cancel question is queued before the window opens.
    f.desktop.answers << yes;
    f.show([&](TFParGen &w) {
        QTest::keyClicks(w.E_SNMP_PROFINET_Contact, QStringLiteral("-x"));
        QTest::mouseClick(w.Btn_Cancel, Qt::LeftButton);
        // Cancel after an edit asks exactly one question, the text numbered 187.
        QCOMPARE(f.desktop.questions, QStringList{f.app.texts[187]});
        QCOMPARE(w.isVisible(), !yes);
        // After No, the window stays open and still holds the edit. runModal then closes it
        // without a second question.
        QCOMPARE(w.E_SNMP_PROFINET_Contact->text(), QStringLiteral("ops-x"));
    });
    QCOMPARE(readFile(f.file()), before);
    // The next showing reloads "ops" from the unchanged file, so the discarded edit is gone.
    f.show([](TFParGen &w) { QCOMPARE(w.E_SNMP_PROFINET_Contact->text(), QStringLiteral("ops")); });
}

void TestParGenEditor::refusalOpensACollapsedSection()
{
    Fixture f;
    f.show([&](TFParGen &w) {
        // Slave address 0 is refused on OK with the text numbered 177, even though its section has
        // been collapsed.
        retype(w.E_ID_Modbus_Slave, QStringLiteral("0"));
        QTest::mouseClick(w.Btn_Modbus_Slave_Collapse, Qt::LeftButton);
        QVERIFY(!w.E_ID_Modbus_Slave->isVisible());
        QTest::mouseClick(w.Btn_OK, Qt::LeftButton);
        QCOMPARE(f.desktop.errors, QStringList{f.app.texts[177]});
        // The refusal expands the section again and puts the cursor in the named field.
        QVERIFY(w.E_ID_Modbus_Slave->isVisible());
        QCOMPARE(w.focusWidget(), w.E_ID_Modbus_Slave);
    });
}

// Space on a section button collapses the section; a second Space expands it again (the focus stays
// on the button that took the pressed one's place, never on OK).
void TestParGenEditor::sectionButtonKeepsFocus()
{
    Fixture f;
    f.show([&](TFParGen &w) {
        w.Btn_PROFINET_Collapse->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.Btn_PROFINET_Collapse, Qt::Key_Space);
        QVERIFY(!w.GB_PROFINET_Visible);
        QCOMPARE(w.focusWidget(), w.Btn_PROFINET_Expande);
        QTest::keyClick(w.focusWidget(), Qt::Key_Space);
        QVERIFY(w.GB_PROFINET_Visible);
        QCOMPARE(w.focusWidget(), w.Btn_PROFINET_Collapse);
        QVERIFY(w.isVisible());
    });
    // The section buttons save nothing, so no file is written.
    QVERIFY(!QFile::exists(f.file()));
}

// The window never runs off the screen: grown, it moves up; on a screen shorter than it, the sections
// scroll and OK/Cancel stay in sight.
void TestParGenEditor::staysInsideTheScreen_data()
{
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("level"); // security level chosen once the window is up (version 3)
    QTest::addColumn<bool>("scrolls");
    // clang-format off
    QTest::addRow("1024 lines, grown to Auth Priv: moved up") << 1024 << 2 << false;
    QTest::addRow("1024 lines, NoAuth NoPriv")                << 1024 << 0 << false;
    QTest::addRow("768 lines, NoAuth NoPriv: scrolls")        << 768  << 0 << true;
    QTest::addRow("768 lines, Auth Priv: scrolls")            << 768  << 2 << true;
    QTest::addRow("600 lines, Auth Priv: scrolls")            << 600  << 2 << true;
    // clang-format on
}

void TestParGenEditor::staysInsideTheScreen()
{
    QFETCH(int, screenHeight);
    QFETCH(int, level);
    QFETCH(bool, scrolls);
    Fixture f;
    const QRect area(0, 0, 1366, screenHeight);
    // The screen the window must fit on is replaced by a fixed area 1366 wide and `screenHeight`
    // high.
    f.window->availableArea = [area] { return area; };
    f.show([&](TFParGen &w) {
        choose(w.CB_PROFI_SNMP_Secure_Lev, level);
        const QRect frame = w.frameGeometry();
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())));
        // A scroll bar whose maximum is above 0 means the sections do not fit and scroll.
        QCOMPARE(w.SB_Sections->verticalScrollBar()->maximum() > 0, scrolls);
        // OK and Cancel lie inside the window, below the sections.
        QVERIFY(w.rect().contains(w.Btn_OK->geometry()) && w.rect().contains(w.Btn_Cancel->geometry()));
        QVERIFY(w.Btn_OK->y() >= w.SB_Sections->geometry().bottom());
        // Without scrolling, the window is 907 high at Auth Priv and 771 at NoAuth NoPriv.
        if (!scrolls)
            QCOMPARE(w.height(), level == 2 ? 907 : 771);
        // A field below the visible part is scrolled into view when the check names it.
        if (level == 2) {
            // At Auth Priv, the user and both passwords are filled in validly so that the slave
            // address is the field the check refuses.
            retype(w.E_PROFI_SNMP_User, QStringLiteral("ops"));
            retype(w.E_PROFI_SNMP_Auth_Pass, QStringLiteral("12345678"));
            retype(w.E_PROFI_SNMP_Priv_Pass, QStringLiteral("privpass"));
        }
        // Scrolled back to the top, the Modbus slave address lies below the visible part on the
        // shorter screens.
        w.SB_Sections->verticalScrollBar()->setValue(0);
        retype(w.E_ID_Modbus_Slave, QStringLiteral("0"));
        QTest::mouseClick(w.Btn_OK, Qt::LeftButton);
        QWidget *viewport = w.SB_Sections->viewport();
        // The field's rectangle in viewport coordinates must lie inside the viewport after the
        // refusal.
        const QRect field(w.E_ID_Modbus_Slave->mapTo(viewport, QPoint(0, 0)), w.E_ID_Modbus_Slave->size());
        QVERIFY(viewport->rect().contains(field));
        QCOMPARE(w.focusWidget(), w.E_ID_Modbus_Slave);
    });
}

// Escape and the close box are Cancel: both ask when something changed, and No keeps the window.
void TestParGenEditor::closeBoxAndEscapeAsk()
{
    Fixture f;
    // The first answer, No, goes to Escape; the second, Yes, goes to the close box.
    f.desktop.answers << false << true;
    f.show([&](TFParGen &w) {
        QTest::keyClicks(w.E_ID_Modbus_Slave, QStringLiteral("7"));
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(f.desktop.questions.size(), 1);
        QVERIFY(w.isVisible());
        w.close();
        QCOMPARE(f.desktop.questions.size(), 2);
        QVERIFY(!w.isVisible());
    });
    // The edit was dropped, so no file is written.
    QVERIFY(!QFile::exists(f.file()));
    // Unchanged, the close box closes without a word.
    f.show([&](TFParGen &w) {
        w.close();
        QVERIFY(!w.isVisible());
    });
    // Unchanged, the close box closes without asking, so the count of questions stays at two.
    QCOMPARE(f.desktop.questions.size(), 2);
}

// A control character pasted into a text field would make a file its reader refuses: it never gets in.
void TestParGenEditor::fieldsRefuseWhatTheFileCannotHold()
{
    Fixture f;
    f.show([&](TFParGen &w) {
        for (QLineEdit *e : {w.E_SNMP_PROFINET_Contact, w.E_SNMP_PROFINET_Location, w.E_Profinet_Name_Station,
                             w.E_PROFI_SNMP_User}) {
            e->setText(QStringLiteral("ok"));
            // The cursor is moved to the end, so the paste lands after "ok".
            e->end(false);
            e->insert(QStringLiteral("pasted\u0001")); // a paste: refused whole
            QCOMPARE(e->text(), QStringLiteral("ok"));
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier); // typed control keys insert nothing
            QTest::keyClicks(e, QStringLiteral("x"));
        }
        QTest::mouseClick(w.Btn_OK, Qt::LeftButton);
    });
    QVERIFY(f.desktop.errors.isEmpty());
    // After OK, the file written with all four fields edited must read back without a problem.
    QVERIFY(readParGen(readFile(f.file())).ok());
}

void TestParGenEditor::refusalKeepsValues_data()
{
    // `textNo` is the index in app.texts of the one error OK must show.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("textNo");
    // clang-format off
    QTest::addRow("IP octet 256")       << QStringLiteral("E_IP3")             << QStringLiteral("256") << 867;
    QTest::addRow("mask octet letters") << QStringLiteral("E_SM1")             << QStringLiteral("ab")  << 869;
    QTest::addRow("slave address 0")    << QStringLiteral("E_ID_Modbus_Slave") << QStringLiteral("0")   << 177;
    QTest::addRow("slave address empty")<< QStringLiteral("E_ID_Modbus_Slave") << QString()             << 177;
    QTest::addRow("mask not contiguous")<< QStringLiteral("E_SM3")             << QStringLiteral("7")   << 2112;
    // clang-format on
}

void TestParGenEditor::refusalKeepsValues()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, textNo);
    Fixture f;
    f.show([&](TFParGen &w) {
        QTest::keyClicks(w.E_SNMP_PROFINET_Location, QStringLiteral("Hall 2"));
        auto *edit = w.findChild<QLineEdit *>(field);
        retype(edit, text);
        QTest::mouseClick(w.Btn_OK, Qt::LeftButton);
        QCOMPARE(f.desktop.errors, QStringList{f.app.texts[textNo]});
        QVERIFY(w.isVisible());
        QCOMPARE(edit->text(), text);
        QCOMPARE(w.E_SNMP_PROFINET_Location->text(), QStringLiteral("Hall 2"));
        // The cursor goes where the fault is, its text selected (the first mask octet for the mask).
        QLineEdit *named = textNo == 2112 ? w.E_SM1 : edit;
        QCOMPARE(w.focusWidget(), named);
        QCOMPARE(named->selectedText(), named->text());
    });
    // A refused OK writes nothing.
    QVERIFY(!QFile::exists(f.file()));
}

void TestParGenEditor::inputLimits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::addRow("station: lower case, 15") << QStringLiteral("E_Profinet_Name_Station") << QStringLiteral("Station-NAME-1234") << QStringLiteral("station-name-12");
    QTest::addRow("contact 16")              << QStringLiteral("E_SNMP_PROFINET_Contact")  << QStringLiteral("Maintenance Team A") << QStringLiteral("Maintenance Team");
    QTest::addRow("location 16")             << QStringLiteral("E_SNMP_PROFINET_Location") << QStringLiteral("Building 7, Hall 3") << QStringLiteral("Building 7, Hall");
    QTest::addRow("user 19")                 << QStringLiteral("E_PROFI_SNMP_User")        << QStringLiteral("Administrator-North-1") << QStringLiteral("Administrator-North");
    QTest::addRow("authority 15")            << QStringLiteral("E_PROFI_SNMP_Auth_Pass")   << QStringLiteral("0123456789abcdefg") << QStringLiteral("0123456789abcde");
    QTest::addRow("slave address no limit")  << QStringLiteral("E_ID_Modbus_Slave")        << QStringLiteral("1234567890123456789012") << QStringLiteral("1234567890123456789012");
    // clang-format on
}

void TestParGenEditor::inputLimits()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Fixture f;
    f.show([&](TFParGen &w) {
        // Security level 1 shows the auth password field, which the "authority" row types into.
        choose(w.CB_PROFI_SNMP_Secure_Lev, 1);
        auto *edit = w.findChild<QLineEdit *>(field);
        retype(edit, typed);
        QCOMPARE(edit->text(), shown);
        // A paste is cut to what fits, as typing would have been.
        edit->clear();
        edit->insert(typed);
        QCOMPARE(edit->text(), shown);
        // The slave address row has no limit, so there is no full field whose selection could be
        // replaced.
        if (shown == typed)
            return;
        // At the limit, a selection can still be replaced.
        edit->setSelection(1, 2);
        edit->insert(QStringLiteral("WXYZ"));
        QCOMPARE(edit->text().size(), shown.size());
        QCOMPARE(edit->text().mid(1, 2),
                 field == u"E_Profinet_Name_Station" ? QStringLiteral("wx") : QStringLiteral("WX"));
    });
}

void TestParGenEditor::longTextFromFileNotCut()
{
    Fixture f;
    CommSettings s;
    s.securityLevel = 2;
    s.authPass = QStringLiteral("authpass1");
    s.privPass = QStringLiteral("seventeen-chars-x");
    s.nameOfStation = QStringLiteral("A-Name-Longer-Than-Fifteen");
    QVERIFY(saveParGen(s, f.file()).ok());
    f.show([&](TFParGen &w) {
        QCOMPARE(w.E_PROFI_SNMP_Priv_Pass->text(), s.privPass);
        QCOMPARE(w.E_Profinet_Name_Station->text(), s.nameOfStation);
        // The user may shorten a long text but not lengthen it; what is kept is not lower-cased.
        QTest::keyClick(w.E_Profinet_Name_Station, Qt::Key_End);
        QTest::keyClick(w.E_Profinet_Name_Station, Qt::Key_Backspace);
        QTest::keyClicks(w.E_Profinet_Name_Station, QStringLiteral("NX"));
        // The 26-character name from the file is kept. After Backspace it is 25 long, and "NX" is
        // refused because the field is still over its limit of 15.
        QCOMPARE(w.E_Profinet_Name_Station->text(), QStringLiteral("A-Name-Longer-Than-Fiftee"));
        QTest::mouseClick(w.Btn_OK, Qt::LeftButton);
        // OK then refuses the over-long name with the text numbered 1803.
        QCOMPARE(f.desktop.errors, QStringList{f.app.texts[1803]});
    });
    // A short name with capitals is shown as stored too; only what the user types is lower-cased.
    s.nameOfStation = QStringLiteral("Plant-A");
    s.privPass.clear();
    QVERIFY(saveParGen(s, f.file()).ok());
    f.show([](TFParGen &w) {
        QCOMPARE(w.E_Profinet_Name_Station->text(), QStringLiteral("Plant-A"));
        QTest::keyClicks(w.E_Profinet_Name_Station, QStringLiteral("B"));
        // Only the typed "B" becomes "b"; "Plant-A" from the file keeps its capitals.
        QCOMPARE(w.E_Profinet_Name_Station->text(), QStringLiteral("Plant-Ab"));
    });
}

void TestParGenEditor::secretsHiddenWithShowToggle()
{
    Fixture f;
    CommSettings s;
    s.securityLevel = 2;
    s.authPass = QStringLiteral("authpass1");
    s.privPass = QStringLiteral("privpass");
    QVERIFY(saveParGen(s, f.file()).ok());
    // Both showings must start hidden, even though the first one turned both secrets visible.
    for (int showing = 0; showing < 2; ++showing) {
        f.show([&](TFParGen &w) {
            for (auto [edit, toggle] : {std::pair{w.E_PROFI_SNMP_Auth_Pass, w.A_Show_Auth_Pass},
                                        std::pair{w.E_PROFI_SNMP_Priv_Pass, w.A_Show_Priv_Pass}}) {
                QCOMPARE(edit->echoMode(), QLineEdit::Password);
                QVERIFY(!edit->displayText().contains(edit->text()));
                toggle->trigger();
                QCOMPARE(edit->echoMode(), QLineEdit::Normal);
                QCOMPARE(edit->displayText(), edit->text());
            }
            // Showing or hiding a secret is not a change.
            QVERIFY(!w.Is_Change);
        });
    }
    // The file keeps the texts as they are.
    f.show([](TFParGen &w) { QTest::mouseClick(w.Btn_OK, Qt::LeftButton); });
    QCOMPARE(fileSettings(f.file()).authPass, QStringLiteral("authpass1"));
}

void TestParGenEditor::malformedFileGivesFallbacks()
{
    Fixture f;
    // An earlier showing had other values.
    CommSettings other;
    other.contact = QStringLiteral("other plant");
    other.ip[3] = QStringLiteral("77");
    QVERIFY(saveParGen(other, f.file()).ok());
    f.show([](TFParGen &w) { QCOMPARE(w.E_IP4->text(), QStringLiteral("77")); });
    const QByteArray broken("<Par_Gen>\n<PROFINET_IP1>10</PROFINET_IP1>\n<SNMP_Contact>x</Par_Gen>\n");
    QVERIFY(writeFile(f.file(), broken));
    f.show([&](TFParGen &w) {
        // QTRY waits until the error has been reported to the desktop.
        QTRY_COMPARE(f.desktop.errors.size(), 1);
        const QString message = f.desktop.errors.first();
        QVERIFY2(message.contains(QStringLiteral("(line 3)")), qPrintable(message));
        QVERIFY(message.contains(QDir::toNativeSeparators(f.file())));
        QVERIFY(w.isVisible());
        // The fields show the fallbacks, not the values of the earlier file such as the fourth
        // octet 77.
        QCOMPARE(w.E_IP1->text(), QStringLiteral("192"));
        QCOMPARE(w.E_IP4->text(), QStringLiteral("5"));
        QVERIFY(w.E_SNMP_PROFINET_Contact->text().isEmpty());
        QVERIFY(!w.Is_Change);
        QTest::mouseClick(w.Btn_Cancel, Qt::LeftButton);
    });
    // Cancel leaves the broken file exactly as it was.
    QCOMPARE(readFile(f.file()), broken);
    // OK replaces it with a file that reads back without a problem.
    f.show([](TFParGen &w) { QTest::mouseClick(w.Btn_OK, Qt::LeftButton); });
    QVERIFY(readParGen(readFile(f.file())).ok());
}

void TestParGenEditor::unwritableFileKeepsWindow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("read-only file") << QStringLiteral("read-only");
    QTest::addRow("configuration folder gone") << QStringLiteral("gone");
}

void TestParGenEditor::unwritableFileKeepsWindow()
{
    QFETCH(QString, how);
    Fixture f;
    CommSettings saved;
    QVERIFY(saveParGen(saved, f.file()).ok());
    const QByteArray before = readFile(f.file());
    if (how == u"read-only") {
        QVERIFY(QFile::setPermissions(f.file(), QFile::ReadOwner | QFile::ReadUser));
        // Where this user can still write the read-only file, for example with administrator
        // rights, the row is skipped.
        if (QFileInfo(f.file()).isWritable())
            QSKIP("this user may write read-only files");
    }
    f.show([&](TFParGen &w) {
        // The configuration folder is removed while the window is open, so saving has nowhere to
        // write.
        if (how == u"gone")
            QVERIFY(QDir(f.app.configuration.folder).removeRecursively());
        retype(w.E_SNMP_PROFINET_Contact, QStringLiteral("new contact"));
        QTest::mouseClick(w.Btn_OK, Qt::LeftButton);
        QCOMPARE(f.desktop.errors.size(), 1);
        QVERIFY(f.desktop.errors.first().startsWith(
            QStringLiteral("The communication settings could not be saved.")));
        QVERIFY(f.desktop.errors.first().contains(QDir::toNativeSeparators(f.file())));
        QVERIFY(w.isVisible());
        QCOMPARE(w.E_SNMP_PROFINET_Contact->text(), QStringLiteral("new contact"));
    });
    if (how == u"read-only")
        QCOMPARE(readFile(f.file()), before);
    else
        QVERIFY(!QFile::exists(f.file()));
}

void TestParGenEditor::indexOutsideListKept()
{
    Fixture f;
    // A parity of 5 lies outside the selector's entries, so no entry is selected (index -1), yet
    // OK writes the 5 back unchanged.
    QVERIFY(writeFile(f.file(), "<Par_Gen><MODBUS_SLAVE_PARITY>5</MODBUS_SLAVE_PARITY></Par_Gen>"));
    f.show([](TFParGen &w) {
        QCOMPARE(w.CB_Par_Modbus_Slave->currentIndex(), -1);
        QTest::mouseClick(w.Btn_OK, Qt::LeftButton);
    });
    QCOMPARE(fileSettings(f.file()).parity, 5);
}

void TestParGenEditor::languageSwitch()
{
    Fixture f;
    QDir(f.app.workspace.languageDir()).mkpath(QStringLiteral("."));
    // A language file holds "STRn = text" lines for text number n.
    QVERIFY(
        writeFile(QDir(f.app.workspace.languageDir()).filePath(QStringLiteral("Italiano.lng")),
                  "STR86 = Comunicazione\nSTR983 = tre\nSTR863 = \xC2\xB6 SNMP \xC2\xB6\nSTR978 = Chiudi\n"));
    QVERIFY(writeFile(f.file(), "<Par_Gen><SNMP_VERSION1>1</SNMP_VERSION1></Par_Gen>"));
    f.show([](TFParGen &w) { QCOMPARE(w.CB_PROFI_SNMP_Version->currentIndex(), 0); });
    f.app.setLanguage(QStringLiteral("Italiano"));
    // Set_Lang retranslates the already built window without showing it.
    f.window->Set_Lang();
    TFParGen &w = *f.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Comunicazione"));
    QCOMPARE(w.CB_PROFI_SNMP_Version->currentText(), QStringLiteral("tre"));
    QCOMPARE(w.Btn_PROFINET_Collapse->toolTip(), QStringLiteral("Chiudi"));
    // Texts the language file does not list keep their English wording.
    QCOMPARE(w.CB_PROFI_SNMP_Secure_Lev->itemText(2), QStringLiteral("Auth Priv"));
    // Switching the language does not change the chosen version.
    f.show([](TFParGen &w) { QCOMPARE(w.CB_PROFI_SNMP_Version->currentIndex(), 0); });
}

void TestParGenEditor::labelsClearOfFields_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addRow("English") << QByteArray();
    QTest::addRow("long captions") << QByteArray(
        "STR984 = Benutzerkennung\nSTR987 = Authentifizierungsverfahren\n"
        "STR988 = Verschl\xC3\xBCsselung\nSTR124 = Slave-Adresse\n"
        "STR91 = STANDARD-GATEWAY\nSTR1804 = Bytes jedes Registers tauschen\n");
    // Every .lng file in the source language directory becomes a row of its own.
    const QDir shipped(QStringLiteral(TESSARO_LANG_SOURCE_DIR));
    for (const QString &file : shipped.entryList({QStringLiteral("*.lng")}, QDir::Files))
        QTest::addRow("%s", qPrintable(file)) << readFile(shipped.filePath(file));
}

void TestParGenEditor::labelsClearOfFields()
{
    QFETCH(QByteArray, language);
    Fixture f;
    if (!language.isEmpty()) {
        QDir(f.app.workspace.languageDir()).mkpath(QStringLiteral("."));
        QVERIFY(
            writeFile(QDir(f.app.workspace.languageDir()).filePath(QStringLiteral("Test.lng")), language));
        // setLanguage answers the language's name once it has been switched.
        QCOMPARE(f.app.setLanguage(QStringLiteral("Test")), QStringLiteral("Test"));
        f.window->Set_Lang();
    }
    CommSettings s;
    s.securityLevel = 2;
    s.privMode = 1;
    // Auth Priv with AES shows every SNMP row, including the hex box.
    QVERIFY(saveParGen(s, f.file()).ok());
    f.show([](TFParGen &w) {
        for (QGroupBox *box : {w.GB_PROFINET, w.GB_Modbus_Slave}) {
            const QList<QWidget *> children =
                box->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            for (QWidget *label : children) {
                if (!qobject_cast<QLabel *>(label) || !label->isVisible())
                    continue;
                QVERIFY2(box->rect().contains(label->geometry()), qPrintable(label->objectName()));
                // Each visible label is compared with every other visible child of its box that is
                // not a label.
                for (QWidget *field : children) {
                    if (field == label || qobject_cast<QLabel *>(field) || !field->isVisible())
                        continue;
                    const QRect text = label->geometry();
                    QVERIFY2(!text.intersects(field->geometry()),
                             qPrintable(label->objectName() + QStringLiteral(" runs into ") +
                                        field->objectName()));
                }
            }
        }
        // The two check boxes with translated texts widen to show them whole.
        for (QCheckBox *c : {w.CB_EN_GAT, w.CB_ModSlave_SwapBytes})
            QVERIFY2(c->width() >= c->sizeHint().width(), qPrintable(c->objectName()));
    });
}

void TestParGenEditor::mainWindowStep2()
{
    Fixture f;
    TFTessaroFirmWare main(f.app, f.desktop);
    main.show();
    // The step is queued before the click, because the button opens the editor modally through the
    // desktop.
    f.desktop.modalSteps << [](QDialog &d) {
        auto &w = static_cast<TFParGen &>(d);
        retype(w.E_ID_Modbus_Slave, QStringLiteral("42"));
        QTest::mouseClick(w.Btn_OK, Qt::LeftButton);
    };
    QTest::mouseClick(main.Btn_Prm_Gen, Qt::LeftButton);
    // Exactly one modal dialog is shown, and its object name is "TFParGen".
    QCOMPARE(f.desktop.modalShown, QStringList{QStringLiteral("TFParGen")});
    QVERIFY(f.desktop.errors.isEmpty());
    QCOMPARE(fileSettings(f.file()).modbusId, QStringLiteral("42"));
    // The editor follows a language switch of the main window.
    QDir(f.app.workspace.languageDir()).mkpath(QStringLiteral("."));
    QVERIFY(writeFile(QDir(f.app.workspace.languageDir()).filePath(QStringLiteral("Italiano.lng")),
                      "STR86 = Comunicazione\n"));
    f.app.setLanguage(QStringLiteral("Italiano"));
    // Change_Language on the main window also retranslates the editor it owns.
    main.Change_Language();
    QCOMPARE(main.parGenDialog().windowTitle(), QStringLiteral("Comunicazione"));
}

QTEST_MAIN(TestParGenEditor)
#include "tst_pargeneditor.moc"
