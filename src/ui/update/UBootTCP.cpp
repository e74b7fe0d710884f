/*
 * Builds and drives the two-page Update Device dialog: an address page with four number edits and
 * a ping, and an options page whose Execute starts the updater and whose Compare reads the
 * device's image. Both pages' controls sit on one form, and showAddressPage and showOptionsPage
 * hide one group, put the other back in place and show it. The ping, Execute and Compare handlers
 * each ask the UpdateSession to start, call applyEnabling so the controls follow the session, run
 * their blocking work under a wait cursor while the windows stay painted, then end the session
 * step and apply enabling again. The session's canClose holds the dialog open while such work
 * runs.
 */
#include "ui/update/UBootTCP.h"

#include "core/common/DottedAddress.h"
#include "core/common/NetServices.h"
#include "core/image/ImageCompare.h"
#include "core/image/ImageDecoder.h"
#include "core/shell/AppState.h"
#include "core/shell/ModelIdentity.h"
#include "core/text/TextNames.h"
#include "core/update/EchoClient.h"
#include "core/update/UpdaterLaunch.h"
#include "ui/common/WindowLook.h"
#include "ui/platform/Desktop.h"
#include "ui/update/UCompareDevice.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

namespace tessaro {

namespace {

// The client size; kClientWidth also bounds the ping verdict label, so its text wraps inside the
// window.
constexpr int kClientWidth = 350;
constexpr int kClientHeight = 233;
// With a width of 41 and a pitch of 56 the edits sit at x 35, 91, 147 and 203, leaving 15-pixel
// gaps whose dots are the labels at 83, 139 and 195.
constexpr int kEditTop = 97;
constexpr int kEditWidth = 41;
constexpr int kEditPitch = 56; // one address edit every 56 pixels, from 35

// The wait cursor for as long as the guard lives.
class BusyCursor
{
public:
    // The cursor is restored in the destructor, so leaving the scope by any path undoes the
    // override.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // Copying is barred so each override is undone exactly once.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Each edit starts at "0"; index runs 0 to 3, e.g. index 2 gives x 35 + 2 * 56 = 147.
QLineEdit *addAddressEdit(QWidget *parent, const char *objectName, int index)
{
    QLineEdit *edit = addEdit(parent, objectName, QRect(35 + index * kEditPitch, kEditTop, kEditWidth, 21));
    edit->setText(QStringLiteral("0"));
    return edit;
}

// Runs `work` on a worker thread while this thread keeps its windows painted and its timers running
// (input reaches only what the caller left enabled), and answers its result.
template <typename Work> auto runAway(Work work)
{
    // The worker writes into this local through a reference capture, so `result` and `work` must
    // outlive the thread, which the wait below ensures.
    decltype(work()) result{};
    QEventLoop loop;
    QThread *thread = QThread::create([&] { result = work(); });
    // The thread's finished signal ends the local loop; it is connected before start, so a quick
    // job cannot finish unnoticed.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // The loop returns on the finished signal; waiting makes sure the thread has fully ended
    // before it is deleted.
    thread->wait();
    delete thread;
    return result;
}

// Every option box starts ticked.
QCheckBox *addOption(QWidget *parent, const char *objectName, int x, int y)
{
    QCheckBox *box = addCheckBox(parent, objectName, x, y);
    box->setChecked(true);
    return box;
}

} // namespace

// Without an injected client the dialog takes one from the network services and owns it; the
// reference member then points at the owned one, which works because each owning pointer is
// declared before its reference.
TFBootTCP::TFBootTCP(AppState &app, Desktop &desktop, QWidget *parent, EchoClient *echo, DeviceLink *link)
    : FamilyDialog("TFBootTCP", parent), m_app(app), m_desktop(desktop),
      m_ownEcho(echo ? nullptr : netServices().echoClient()), m_echo(echo ? *echo : *m_ownEcho),
      m_ownLink(link ? nullptr : netServices().deviceLink()), m_link(link ? *link : *m_ownLink)
{
    setClientSize(kClientWidth, kClientHeight);
    addTitleBand(32);

    L_IP_Address = addLabel(this, "L_IP_Address", 16, 75);
    E_IP1 = addAddressEdit(this, "E_IP1", 0);
    E_IP2 = addAddressEdit(this, "E_IP2", 1);
    E_IP3 = addAddressEdit(this, "E_IP3", 2);
    E_IP4 = addAddressEdit(this, "E_IP4", 3);
    Label2 = addLabel(this, "Label2", 83, 105);
    Label3 = addLabel(this, "Label3", 139, 105);
    Label4 = addLabel(this, "Label4", 195, 105);
    for (QLabel *dot : {Label2, Label3, Label4}) {
        dot->setText(QStringLiteral("."));
        dot->adjustSize();
    }
    L_Ping = addLabel(this, "L_Ping", 16, 136);
    Btn_Ping = addButton(this, "Btn_Ping", 35, 155, 110, 28);
    Btn_Ping->setAutoDefault(false);
    LPing = addLabel(this, "LPing", 151, 163);
    // A longer verdict wraps inside the window.
    LPing->setWordWrap(true);

    // The options page reuses the address page's area: L_Options takes L_IP_Address's place, and
    // only one group is shown at a time.
    L_Options = addLabel(this, "L_Options", 16, 75);
    CB_Firmware = addOption(this, "CB_Firmware", 36, 96);
    CB_Read_Firm = addOption(this, "CB_Read_Firm", 56, 119);
    CB_Conf = addOption(this, "CB_Conf", 36, 142);
    CB_Read_Conf = addOption(this, "CB_Read_Conf", 56, 165);
    L_No_Firmware = addLabel(this, "L_No_Firmware", 120, 98);
    // Hidden until checkFirmwareFile finds no firmware file.
    L_No_Firmware->hide();

    addButtonBand();
    Btn_Cancel = addBandButton("Btn_Cancel", Picture::Cancel, 106);
    // Next and Compare share x 224 on the band; they belong to different pages.
    Btn_Next = addBandButton("Btn_Next", Picture::Ok, 224);
    Btn_Update = addBandButton("Btn_Update", Picture::Update, 16);
    // A second action beside Execute in the band: without a picture, so that both fit the window.
    Btn_Compare = addBandButton("Btn_Compare", Picture::Open, 224);
    Btn_Compare->setIcon(QIcon());

    // The dot key moves on to the next number; the last edit takes it as typed.
    for (QLineEdit *edit : {E_IP1, E_IP2, E_IP3})
        edit->installEventFilter(this);
    for (QLineEdit *edit : {E_IP1, E_IP2, E_IP3, E_IP4}) {
        // Any edited number tells the session the address changed; the old verdict stays only
        // while the session still reports a successful ping.
        connect(edit, &QLineEdit::textEdited, this, [this] {
            m_session.addressEdited();
            if (!m_session.pingSucceeded())
                LPing->clear();
        });
    }
    connect(Btn_Ping, &QPushButton::clicked, this, &TFBootTCP::Btn_PingClick);
    connect(Btn_Next, &QPushButton::clicked, this, &TFBootTCP::Btn_NextClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFBootTCP::reject);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBootTCP::Btn_UpdateClick);
    connect(Btn_Compare, &QPushButton::clicked, this, &TFBootTCP::Btn_CompareClick);
    // Execute waits for something to send.
    for (QCheckBox *box : {CB_Firmware, CB_Conf})
        connect(box, &QCheckBox::toggled, this, &TFBootTCP::applyEnabling);

    // The dialog starts on the address page.
    showAddressPage();
    Set_Lang();
}

TFBootTCP::~TFBootTCP() = default;

void TFBootTCP::Set_Lang()
{
    // Every caption comes from the application's text table, then the captioned widgets are
    // resized to fit.
    const TextTable &t = m_app.texts;
    setWindowTitle(t[Text::UpdateTitle]);
    L_SW_Desc->setText(t[Text::UpdateTitle]);
    L_Ping->setText(t[Text::CheckConnection]);
    Btn_Ping->setText(t[Text::PingButton]);
    Btn_Cancel->setText(t[Text::UpdateCancel]);
    Btn_Next->setText(t[Text::UpdateNext]);
    L_Options->setText(t[Text::UpdateOptions]);
    CB_Firmware->setText(t[Text::FirmwareOption]);
    CB_Read_Firm->setText(t[Text::ReadFirmwareOption]);
    CB_Conf->setText(t[Text::ProjectOption]);
    CB_Read_Conf->setText(t[Text::ReadProjectOption]);
    Btn_Update->setText(t[Text::ExecuteUpdate]);
    Btn_Compare->setText(t[Text::CompareWithDevice]);
    L_No_Firmware->setText(t[Text::NoFirmwareFile]);
    L_No_Firmware->adjustSize();
    // The long captions keep the band button's height: Execute grows to the right, Compare to the left.
    Btn_Update->resize(qMax(110, Btn_Update->sizeHint().width()), Btn_Update->height());
    // Compare is never narrower than 90 pixels.
    const int compareWidth = qMax(90, Btn_Compare->sizeHint().width());
    // Where a language's two captions cannot share the band, Compare takes the room it needs.
    const int compareLeft = qMax(width() - 16 - compareWidth, Btn_Update->geometry().right() + 8);
    Btn_Compare->setGeometry(compareLeft, Btn_Compare->y(), qMin(compareWidth, width() - 8 - compareLeft),
                             Btn_Compare->height());
    // Labels and boxes take the size of their new captions.
    for (QWidget *w : {static_cast<QWidget *>(L_SW_Desc), static_cast<QWidget *>(L_Ping),
                       static_cast<QWidget *>(L_Options), static_cast<QWidget *>(CB_Firmware),
                       static_cast<QWidget *>(CB_Read_Firm), static_cast<QWidget *>(CB_Conf),
                       static_cast<QWidget *>(CB_Read_Conf)})
        w->adjustSize();
}

// Each showing restarts the session and returns to the address page; the stored address fills the
// four edits only when addressPrefill yields its parts.
void TFBootTCP::FormShow()
{
    m_session.begin();
    showAddressPage();
    if (const auto parts = addressPrefill(m_app.settings.ipAddress)) {
        QLineEdit *edits[] = {E_IP1, E_IP2, E_IP3, E_IP4};
        for (std::size_t i = 0; i < 4; ++i)
            edits[i]->setText((*parts)[i]);
    }
    // The prompt ends with the model's device code.
    L_IP_Address->setText(m_app.texts[Text::InsertIpAddressOf] + ModelIdentity::deviceCode());
    L_IP_Address->adjustSize();
    applyEnabling();
    // The first number is selected, so typing replaces it.
    E_IP1->setFocus();
    E_IP1->selectAll();
}

// These lists define which controls each page shows and hides; L_No_Firmware is in neither and is
// handled by the show functions and checkFirmwareFile.
QList<QWidget *> TFBootTCP::addressPage() const
{
    return {L_IP_Address, E_IP1,  E_IP2,    E_IP3, E_IP4,      Label2,  Label3,
            Label4,       L_Ping, Btn_Ping, LPing, Btn_Cancel, Btn_Next};
}

QList<QWidget *> TFBootTCP::optionsPage() const
{
    return {L_Options, CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf, Btn_Update, Btn_Compare};
}

// Positions are set again on every switch, so the address page always returns to its fixed layout.
void TFBootTCP::showAddressPage()
{
    for (QWidget *w : optionsPage())
        w->hide();
    L_No_Firmware->hide();
    L_IP_Address->move(16, 75);
    QLineEdit *edits[] = {E_IP1, E_IP2, E_IP3, E_IP4};
    for (int i = 0; i < 4; ++i)
        edits[i]->move(35 + i * kEditPitch, kEditTop);
    Label2->move(83, 105);
    Label3->move(139, 105);
    Label4->move(195, 105);
    L_Ping->move(16, 136);
    Btn_Ping->move(35, 155);
    LPing->move(151, 163);
    // A verdict from an earlier ping is cleared.
    LPing->clear();
    for (QWidget *w : addressPage())
        w->show();
    setDefaultButton(Btn_Next); // Enter on the address page is Next
}

void TFBootTCP::showOptionsPage()
{
    for (QWidget *w : addressPage())
        w->hide();
    L_Options->move(16, 75);
    CB_Firmware->move(36, 96);
    CB_Read_Firm->move(56, 119);
    CB_Conf->move(36, 142);
    CB_Read_Conf->move(56, 165);
    // Execute goes back to the band's left edge, keeping its height in the band.
    Btn_Update->move(16, Btn_Update->y());
    for (QWidget *w : optionsPage())
        w->show();
    setDefaultButton(Btn_Update); // and Execute on the options page
    // The firmware file is looked for on each entry to the options page, so a file added meanwhile
    // is found.
    checkFirmwareFile();
    CB_Firmware->setFocus();
}

void TFBootTCP::checkFirmwareFile()
{
    // With no firmware file the box is unticked, so Execute cannot send firmware.
    m_firmwarePresent = firmwareFilePresent(m_app.workspace.masterDir());
    if (!m_firmwarePresent)
        CB_Firmware->setChecked(false);
    // The note sits 6 pixels right of the box and 2 lower, in line with the box's caption.
    L_No_Firmware->move(CB_Firmware->geometry().right() + 6, CB_Firmware->y() + 2);
    L_No_Firmware->setVisible(!m_firmwarePresent);
}

void TFBootTCP::applyEnabling()
{
    for (QLineEdit *edit : {E_IP1, E_IP2, E_IP3, E_IP4})
        edit->setEnabled(m_session.canEditAddress());
    Btn_Ping->setEnabled(m_session.canPing());
    Btn_Next->setEnabled(m_session.canNext());
    Btn_Cancel->setEnabled(m_session.canCancel());
    for (QCheckBox *box : {CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
        box->setEnabled(m_session.canChooseOptions());
    // The loop above enabled the firmware box with the others; this also requires the file.
    CB_Firmware->setEnabled(m_session.canChooseOptions() && m_firmwarePresent);
    // Only the two send boxes count for Execute; the read boxes ride along with them.
    Btn_Update->setEnabled(m_session.canUpdate(CB_Firmware->isChecked(), CB_Conf->isChecked()));
    Btn_Compare->setEnabled(m_session.canCompare());
}

std::array<QString, 4> TFBootTCP::address() const
{
    return {E_IP1->text(), E_IP2->text(), E_IP3->text(), E_IP4->text()};
}

UpdaterJobInput TFBootTCP::jobInput() const
{
    UpdaterJobInput in;
    in.address = address();
    in.firmware = CB_Firmware->isChecked();
    in.readFirmware = CB_Read_Firm->isChecked();
    in.configuration = CB_Conf->isChecked();
    in.readConfiguration = CB_Read_Conf->isChecked();
    in.masterDir = m_app.workspace.masterDir();
    in.configFolder = m_app.configuration.folder;
    return in;
}

void TFBootTCP::Btn_PingClick()
{
    // When the session refuses a ping, nothing changes.
    if (!m_session.startPing())
        return;
    LPing->clear();
    applyEnabling();
    // The inner block ends the wait cursor before the verdict is shown.
    PingOutcome outcome = PingOutcome::Error;
    bool converter = false;
    {
        // The run keeps the windows answering between its attempts (about 10 s at most).
        BusyCursor busy;
        EventLoopPingClock clock;
        outcome = runPing(dottedAddress(address()), m_echo, clock, pingSettings);
        // The converter is asked only after an echo answer.
        converter = outcome == PingOutcome::Found && converterAnswers();
    }
    // The session turns the outcome and the converter's answer into the verdict shown.
    showPingResult(m_session.endPing(outcome, converter));
    applyEnabling();
    // Disabling the button took its focus; the keyboard finds it where it was.
    Btn_Ping->setFocus();
}

bool TFBootTCP::converterAnswers()
{
    // Application port first, then the boot loader's: nothing on the device is stopped.
    const QString host = typedDeviceAddress(address());
    // The Hello exchange runs on a worker thread so the windows stay painted; the host is captured
    // by value.
    return runAway([this, host] { return m_link.identify(host); }).isConverter();
}

void TFBootTCP::showPingResult(const PingVerdict &verdict)
{
    LPing->setText(m_app.texts[verdict.textNo]);
    QPalette pal = LPing->palette();
    // Green for the converter, amber for a host that answers the echo alone, red for nothing.
    pal.setColor(QPalette::WindowText, verdict.found         ? QColor(0, 128, 0)
                                       : verdict.nextAllowed ? QColor(176, 96, 0)
                                                             : QColor(255, 0, 0));
    LPing->setPalette(pal);
    // E.g. with LPing at x 151 the label is 350 - 151 - 8 = 191 pixels wide.
    LPing->setFixedWidth(kClientWidth - LPing->x() - 8);
    // The height is the wrapped text's height at that width.
    LPing->setFixedHeight(LPing->heightForWidth(LPing->width()));
}

void TFBootTCP::Btn_NextClick()
{
    const UpdateSession::NextStep step = m_session.next(address());
    // A nonzero text number is a refusal; only the out-of-range text takes the field number as its
    // argument.
    if (step.refusalTextNo != 0) {
        const QString text = m_app.texts[step.refusalTextNo];
        m_desktop.showError(this,
                            step.refusalTextNo == Text::IpNumberOutOfRange ? text.arg(step.field) : text);
        // The edit that the message names takes the cursor.
        if (step.field > 0) {
            QLineEdit *edits[] = {E_IP1, E_IP2, E_IP3, E_IP4};
            edits[step.field - 1]->setFocus();
            edits[step.field - 1]->selectAll();
        }
    }
    // Moving on depends on toOptions alone, checked apart from the refusal.
    if (!step.toOptions)
        return;
    showOptionsPage();
    applyEnabling();
    // The address is stored only once the dialog moves on.
    m_app.storeDeviceAddress(address());
}

void TFBootTCP::Btn_UpdateClick()
{
    // When the session refuses, nothing runs.
    if (!m_session.startUpdate())
        return;
    applyEnabling();
    ExecuteOutcome outcome;
    {
        // The windows stay painted but take no input until the updater ends or the wait gives up.
        BusyCursor busy;
        PaintingClock clock;
        // The updater runs from the executable folder with the job built from the options page,
        // waiting at most updaterTimeoutMs.
        outcome = Execute_Update(m_app.workspace.exeDir(), m_app.workspace.root(), jobInput(), clock,
                                 updaterTimeoutMs);
        // Input held back during the wait arrives now, while nothing can be pressed, and is dropped.
        QCoreApplication::processEvents();
    }
    // The session is ended and the controls enabled before any error appears, so the dialog is
    // usable behind the message.
    m_session.endUpdate();
    applyEnabling();
    Btn_Update->setFocus();
    // The outcome is turned into a text only to report a failure; success shows nothing.
    if (const Result<> started = outcome.result(m_app.texts); !started.ok())
        m_desktop.showError(this, started.error);
}

void TFBootTCP::Btn_CompareClick()
{
    // When the session refuses, nothing is read.
    if (!m_session.startCompare())
        return;
    applyEnabling();
    DeviceImageRead read;
    {
        BusyCursor busy;
        const QString host = typedDeviceAddress(address());
        // The whole image is read on a worker thread while the windows stay painted.
        read = runAway([this, host] { return m_link.readImage(host); });
    }
    m_session.endCompare();
    applyEnabling();
    Btn_Compare->setFocus();
    showCompareResult(read);
}

// Checked in order: no answer, a failed read, data that is no image, a failed comparison; only
// then do the differences appear in their own window.
void TFBootTCP::showCompareResult(const DeviceImageRead &read)
{
    const TextTable &t = m_app.texts;
    if (read.kind == DeviceImageRead::NoAnswer) {
        m_desktop.showError(this, t[Text::DeviceNoAnswerNotRead] + u'\n' + read.error);
        return;
    }
    if (!read.ok()) {
        m_desktop.showError(this, t[Text::NotCompared] + u'\n' + read.error);
        return;
    }
    // An erased region, or anything else that is not an image, is no configuration at all.
    if (const Result<> sound = checkImage(read.image); !sound.ok()) {
        m_desktop.showError(this, t[Text::DeviceNoImage] + u'\n' + sound.error);
        return;
    }
    const Result<QStringList> differences =
        compareConfiguration(m_app.configuration.folder, read.image, QStringLiteral("on the device"));
    if (!differences.ok()) {
        m_desktop.showError(this, t[Text::NotCompared] + u'\n' + differences.error);
        return;
    }
    // The differences window runs modally over this dialog.
    TFCompareDevice window(t, dottedAddress(address()), differences.value, this);
    m_desktop.runModal(window);
}

bool TFBootTCP::eventFilter(QObject *watched, QEvent *event)
{
    // A dot in E_IP1, E_IP2 or E_IP3 moves on to the next edit.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QStringLiteral(".")) {
        QWidget *next = watched == E_IP1   ? E_IP2
                        : watched == E_IP2 ? E_IP3
                        : watched == E_IP3 ? E_IP4
                                           : nullptr;
        if (next) {
            if (next->isEnabled() && next->isVisible()) {
                next->setFocus(Qt::TabFocusReason);
                static_cast<QLineEdit *>(next)->selectAll();
            }
            // The dot is consumed even when the next edit is disabled or hidden, so it never
            // enters the first three numbers.
            return true;
        }
    }
    return FamilyDialog::eventFilter(watched, event);
}

void TFBootTCP::reject()
{
    // Escape and Cancel do nothing while the session cannot close.
    if (m_session.canClose())
        FamilyDialog::reject();
}

void TFBootTCP::closeEvent(QCloseEvent *event)
{
    // The window's close button is ignored in the same case.
    if (!m_session.canClose()) {
        event->ignore();
        return;
    }
    FamilyDialog::closeEvent(event);
}

} // namespace tessaro
