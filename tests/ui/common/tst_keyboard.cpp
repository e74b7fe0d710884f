// The windows as a keyboard user meets them: Enter presses each dialog's default button, the Open list
// opens by Enter and double-click.
#include "core/shell/AppState.h"
#include "mock/FakeDesktop.h"
#include "ui/comm/UParGen.h"
#include "ui/shell/UNew_Project.h"
#include "ui/shell/UOpenConf.h"
#include "ui/shell/UTessaroFirmWare.h"
#include "ui/text/USoftOptions.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "ui/common/MainWindowFixture.h"

using namespace tessaro;
using namespace Qt::StringLiterals;

using Keys = std::function<void(QDialog &)>;

// Each slot builds its own Fixture, so no workspace, window or queued dialog step carries over
// from one data row to the next.
class TestKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void enterPressesTheDefault_data();
    void enterPressesTheDefault();
    void openByDoubleClick();
};

namespace {

// The configurator on a temporary workspace with the configurations "Alpha" and "Plant".
struct Fixture : tessaro::test::MainWindowFixture
{
    // The folders are made inside `prepare`, before `startUp`, so the configuration list already
    // holds both names; "Alpha" sorts before "Plant", which the Up-key and double-click rows rely
    // on.
    Fixture()
        : MainWindowFixture([](const QDir &d) {
              d.mkpath(u"PROJECTS/Alpha/bin"_s);
              d.mkpath(u"PROJECTS/Plant/bin"_s);
          })
    {
    }
    // Finds the button by object name; a misspelt name in the data gives null, and the click then
    // tests nothing useful.
    QAbstractButton *button(const QString &name) const { return window->findChild<QAbstractButton *>(name); }
};

} // namespace

// Each row names the main-window button that opens a dialog, the keystrokes made while that dialog
// is modal, the configuration expected afterwards, and whether the dialog must close with
// Accepted.
void TestKeyboard::enterPressesTheDefault_data()
{
    QTest::addColumn<QString>("opener");        // the main window's button that shows the dialog
    QTest::addColumn<Keys>("keys");             // what the user types there, ending with Enter
    QTest::addColumn<QString>("configuration"); // open afterwards
    QTest::addColumn<bool>("accepted");
    // clang-format off
    QTest::addRow("New: Enter in the name")
        << u"Btn_New"_s << Keys([](QDialog &d) {
               auto &n = static_cast<TFNew_Project &>(d);
               QTest::keyClicks(n.E_New_Proj, u"Line 5"_s);
               QTest::keyClick(n.E_New_Proj, Qt::Key_Return);
           }) << u"Line 5"_s << true;
    // "plant" differs from the existing "Plant" only in case and is refused, and this row presses
    // the keypad Enter rather than Return; the dialog must stay open, and "Plant", opened before
    // the click, stays the configuration.
    QTest::addRow("New: Enter on a refused name keeps the dialog")
        << u"Btn_New"_s << Keys([](QDialog &d) {
               auto &n = static_cast<TFNew_Project &>(d);
               QTest::keyClicks(n.E_New_Proj, u"plant"_s);
               QTest::keyClick(n.E_New_Proj, Qt::Key_Enter, Qt::KeypadModifier);
               QVERIFY(n.isVisible());
           }) << u"Plant"_s << false;
    // "Plant" is preselected as the open configuration, so one Up moves to "Alpha" and Return
    // accepts it, making "Alpha" the open configuration.
    QTest::addRow("Open: Enter on a name")
        << u"Btn_Open"_s << Keys([](QDialog &d) {
               auto &o = static_cast<TFOpenConf &>(d);
               o.ListBox1->setFocus();
               QTest::keyClick(o.ListBox1, Qt::Key_Up);
               QTest::keyClick(o.ListBox1, Qt::Key_Return);
           }) << u"Alpha"_s << true;
    QTest::addRow("Step 2: Enter in a field")
        << u"Btn_Prm_Gen"_s << Keys([](QDialog &d) {
               auto &p = static_cast<TFParGen &>(d);
               QTest::keyClicks(p.E_SNMP_PROFINET_Contact, u"ops"_s);
               QTest::keyClick(p.E_SNMP_PROFINET_Contact, Qt::Key_Return);
           }) << u"Plant"_s << true;
    QTest::addRow("Options: Enter")
        << u"Btn_Opz"_s << Keys([](QDialog &d) { QTest::keyClick(&d, Qt::Key_Return); }) << u"Plant"_s << true;
    // The IP field is selected first so that the typed "300" replaces its contents instead of
    // being appended; the value is refused and the dialog stays open.
    QTest::addRow("Step 2: Enter on a refused value keeps it open")
        << u"Btn_Prm_Gen"_s << Keys([](QDialog &d) {
               auto &p = static_cast<TFParGen &>(d);
               p.E_IP1->selectAll();
               QTest::keyClicks(p.E_IP1, u"300"_s);
               QTest::keyClick(p.E_IP1, Qt::Key_Return);
               QVERIFY(p.isVisible());
           }) << u"Plant"_s << false;
    // clang-format on
}

// Opens "Plant" before the click so that the step buttons are not refused for lack of a
// configuration; the queued step runs while the dialog is modal and records -1 if it is still
// showing, otherwise its result code.
void TestKeyboard::enterPressesTheDefault()
{
    QFETCH(QString, opener);
    QFETCH(Keys, keys);
    QFETCH(QString, configuration);
    QFETCH(bool, accepted);
    Fixture f;
    f.app.openConfiguration(u"Plant"_s);
    int result = -1;
    f.desktop.modalSteps << [&](QDialog &d) {
        keys(d);
        result = d.isVisible() ? -1 : d.result();
    };
    QTest::mouseClick(f.button(opener), Qt::LeftButton);
    QCOMPARE(result, accepted ? int(QDialog::Accepted) : -1);
    if (accepted) // pressed once: a second OK would have refused the name it had just made
        QCOMPARE(f.desktop.errors, QStringList());
    // For the refused rows this is still "Plant", because the dialog never accepted anything.
    QCOMPARE(f.app.configuration.name, configuration);
}

// No configuration is open here, and row 1 of the sorted list is "Plant", which the first check
// confirms before double-clicking at the centre of its row.
void TestKeyboard::openByDoubleClick()
{
    Fixture f;
    f.desktop.modalSteps << [](QDialog &d) {
        auto &o = static_cast<TFOpenConf &>(d);
        QListWidgetItem *item = o.ListBox1->item(1);
        QCOMPARE(item->text(), u"Plant"_s);
        const QPoint at = o.ListBox1->visualItemRect(item).center();
        QTest::mouseClick(o.ListBox1->viewport(), Qt::LeftButton, {}, at); // the first click of the two
        QTest::mouseDClick(o.ListBox1->viewport(), Qt::LeftButton, {}, at);
    };
    QTest::mouseClick(f.window->Btn_Open, Qt::LeftButton);
    // The double-click alone must open the configuration; no OK button is pressed.
    QCOMPARE(f.app.configuration.name, u"Plant"_s);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
