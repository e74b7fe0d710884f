/*
 * Builds the main window, a fixed-size panel of five step rows plus info, options and close
 * buttons, and routes every button through onButtonClicked. Each dialog sits in a holder that
 * makes it from its factory when first needed, so Change_Language relabels only dialogs already
 * made. The step 2 to 5 buttons need an active configuration, and the status frame names the open
 * one. A timer starts a background update check, held off while one runs. The settings are written
 * when the options are accepted and when the window closes.
 */
#include "ui/shell/UTessaroFirmWare.h"

#include "core/image/ConfigImage.h"
#include "core/image/ConfigurationCheck.h"
#include "core/shell/AppState.h"
#include "core/shell/ModelIdentity.h"
#include "core/text/TextNames.h"
#include "ui/comm/UParGen.h"
#include "ui/common/WindowLook.h"
#include "ui/platform/Desktop.h"
#include "ui/shell/UAbout.h"
#include "ui/shell/UNew_Project.h"
#include "ui/shell/UOpenConf.h"
#include "ui/snmp/BuildMib.h"
#include "ui/snmp/USNMP_Trap_Access.h"
#include "ui/text/USoftOptions.h"
#include "ui/update/UBootTCP.h"

#include <QCloseEvent>
#include <QFrame>

namespace tessaro {

namespace {
constexpr int kClientWidth = 694;
constexpr int kStepsTop = 112; // top of the Step 1 row
constexpr int kRowPitch = 44;  // one step row every 44 pixels
// The Step 5 row starts at 112 + 4 × 44 = 288, which puts the divider at 339.
constexpr int kLastRowTop = kStepsTop + 4 * kRowPitch;
constexpr int kDividerTop = kLastRowTop + 51;
constexpr int kClientHeight = kLastRowTop + 152; // 440 for this model
constexpr int kStatusWidth = 348 - 10;           // the status frame less the lines' left margin
} // namespace

// Each factory captures this and runs only when its dialog is first needed. The options dialog
// also gets the version checker and a callback that relabels every window.
TFTessaroFirmWare::TFTessaroFirmWare(AppState &app, Desktop &desktop, QWidget *parent)
    : QWidget(parent), m_app(app), m_desktop(desktop),
      m_newProject([this] { return new TFNew_Project(m_app, m_desktop, this); }),
      m_openConf([this] { return new TFOpenConf(m_app, m_desktop, this); }),
      m_about([this] { return new TFAbout(m_app, m_desktop, this); }),
      m_bootTcp([this] { return new TFBootTCP(m_app, m_desktop, this); }),
      m_parGen([this] { return new TFParGen(m_app, m_desktop, this); }), m_softOptions([this] {
          return new TFSoftOptions(
              m_app, m_desktop, m_versionChecker, [this] { Change_Language(); }, this);
      }),
      m_snmpTrapAccess([this] { return new TFSNMP_Trap_Access(m_app, m_desktop, this); })
{
    setObjectName(QStringLiteral("TFTessaroFirmWare"));
    applyWindowLook(this);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Fixed at 694 × 440; everything below is placed at absolute positions.
    setFixedSize(kClientWidth, kClientHeight);
    setWindowTitle(ModelIdentity::windowTitle());

    L_SW_Code = addModelCodeLabel(this, 32);
    L_SW_Desc = addLabel(this, "L_SW_Desc", 16, 42, true, captionGrey());
    L_SW_Desc->setText(ModelIdentity::description());
    L_SW_Desc->adjustSize();

    LL_Update = new QLabel(this);
    LL_Update->setObjectName(QStringLiteral("LL_Update"));
    LL_Update->setGeometry(208, 19, 294, 17);
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Hidden until an update check reports a newer version.
    LL_Update->hide();
    connect(LL_Update, &QLabel::linkActivated, this, &TFTessaroFirmWare::LL_UpdateLinkClick);

    Btn_Info = new PictureButton(this, "Btn_Info", Picture::Info, hotSkyBlue(), 516, 8, 50, 50, true);
    Btn_Opz = new PictureButton(this, "Btn_Opz", Picture::Options, hotSkyBlue(), 574, 8, 50, 50, true);
    Btn_Close = new PictureButton(this, "Btn_Close", Picture::Close, hotSkyBlue(), 632, 8, 50, 50, true);

    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setGeometry(80, 70, 348, 36);
    Shape2->setStyleSheet(
        QStringLiteral("QFrame#Shape2 { border: 1px solid silver; background: transparent; }"));

    L_Begin = addLabel(this, "L_Begin", 16, 84, true, captionGrey());
    L_Name_Conf = addLabel(this, "L_Name_Conf", 87, 75, false, captionGrey());
    L_Name_Conf_L2 = addLabel(this, "L_Name_Conf_L2", 87, 88, false, captionGrey());

    QLabel **headings[] = {&L_Step_1, &L_Step_2, &L_Step_3, &L_Step_4, &L_Step_5};
    const char *headingNames[] = {"L_Step_1", "L_Step_2", "L_Step_3", "L_Step_4", "L_Step_5"};
    // Each heading sits 16 pixels below its row top: y 128, 172, 216, 260 and 304.
    for (int i = 0; i < 5; ++i)
        *headings[i] =
            addLabel(this, headingNames[i], 16, kStepsTop + 16 + i * kRowPitch, true, captionGrey());

    // Step buttons are 170 × 36 at the row top; row 0 holds both New at x 80 and Open at x 258.
    auto step = [this](const char *name, Picture picture, const QColor &hot, int x, int row) {
        return new PictureButton(this, name, picture, hot, x, kStepsTop + row * kRowPitch, 170, 36);
    };
    Btn_New = step("Btn_New", Picture::New, hotSkyBlue(), 80, 0);
    Btn_Open = step("Btn_Open", Picture::Open, hotSkyBlue(), 258, 0);
    Btn_Prm_Gen = step("Btn_Prm_Gen", Picture::Communication, hotYellow(), 80, 1);
    Btn_SNMP_Trap = step("Btn_SNMP_Trap", Picture::SnmpAccess, hotYellow(), 80, 2);
    Btn_SNMP_MIB = step("Btn_SNMP_MIB", Picture::Mib, hotYellow(), 80, 3);
    Btn_CreateBin = step("Btn_CreateBin", Picture::Update, hotSkyBlue(), 80, 4);

    // y is 288 + 16 = 304, level with the Step 5 heading; x stays 565 for a label up to 119 pixels
    // wide.
    L_Velmora = addMakerLink(this, "L_Velmora", LinkLook::GreyBold);
    // The address ends inside the window whatever its length.
    L_Velmora->move(qMin(565, kClientWidth - 10 - L_Velmora->width()), kLastRowTop + 16);
    connect(L_Velmora, &ClickLabel::clicked, this, &TFTessaroFirmWare::L_VelmoraClick);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(10, kDividerTop, 674, 1);
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { background: silver; }"));

    // Every button goes through onButtonClicked, which tells them apart by pointer.
    for (PictureButton *b : {Btn_Info, Btn_Opz, Btn_Close, Btn_New, Btn_Open, Btn_Prm_Gen, Btn_SNMP_Trap,
                             Btn_SNMP_MIB, Btn_CreateBin})
        connect(b, &QToolButton::clicked, this, [this, b] { onButtonClicked(b); });

    Timer_Update.setObjectName(QStringLiteral("Timer_Update"));
    // The first check waits kFirstUpdateCheckMs; once a check finishes, the interval becomes
    // kLaterUpdateChecksMs.
    Timer_Update.setInterval(kFirstUpdateCheckMs);
    connect(&Timer_Update, &QTimer::timeout, this, &TFTessaroFirmWare::Timer_UpdateTimer);

    // Starts the timer only if the settings allow it.
    applyUpdateTimerRule();
    Set_Lang();
    centreOnScreen(this);
}

TFTessaroFirmWare::~TFTessaroFirmWare() = default;

// Called at construction, after the options are accepted and after each check finishes. A check in
// flight blocks a restart, because the check's own callback restarts the timer.
void TFTessaroFirmWare::applyUpdateTimerRule()
{
    // Enabling a running timer leaves its count as it is.
    if (!m_app.settings.updateTimerEnabled())
        Timer_Update.stop();
    else if (!Timer_Update.isActive() && !m_updateCheckRunning)
        Timer_Update.start();
}

void TFTessaroFirmWare::Set_Lang()
{
    const TextTable &t = m_app.texts;
    m_qtTranslations.apply(t.language());
    L_Begin->setText(t[Text::Begin]);
    QLabel *headings[] = {L_Step_1, L_Step_2, L_Step_3, L_Step_4, L_Step_5};
    for (int i = 0; i < 5; ++i)
        headings[i]->setText(t[Text::stepText(1 + i)]);
    for (QLabel *l : {L_Begin, L_Step_1, L_Step_2, L_Step_3, L_Step_4, L_Step_5})
        l->adjustSize();
    Btn_Info->setToolTip(t[Text::InformationTip]);
    Btn_Opz->setToolTip(t[Text::OptionsTip]);
    Btn_Close->setToolTip(t[Text::CloseTip]);
    Btn_New->setText(t[Text::NewConfigurationButton]);
    Btn_Open->setText(t[Text::OpenConfigurationButton]);
    Btn_Prm_Gen->setText(t[Text::SetCommunicationButton]);
    Btn_CreateBin->setText(t[Text::UpdateDeviceButton]);
    Btn_SNMP_Trap->setText(t[Text::SetSnmpAccessButton]);
    Btn_SNMP_MIB->setText(t[Text::SnmpMibButton]);
    // The link text is refreshed only while the link is visible; a hidden link gets its text when
    // a check shows it.
    if (!LL_Update->isHidden())
        LL_Update->setText(downloadLink(t[Text::NewVersionLink]));
    // The status lines hold translated texts too, so they are rebuilt last.
    showStatus();
}

void TFTessaroFirmWare::showStatus()
{
    const TextTable &t = m_app.texts;
    if (m_app.configuration.isActive()) {
        L_Name_Conf->setText(t[Text::OpenedConfiguration]);
        L_Name_Conf_L2->setText(m_app.configuration.name);
    } else {
        L_Name_Conf->setText(t[Text::NoConfigurationOpened]);
        L_Name_Conf_L2->setText(t[Text::NoConfigurationHint]);
    }
    // The status lines stay inside their frame; a name too long for it ends in "…" and shows whole
    // in the tool tip.
    for (QLabel *l : {L_Name_Conf, L_Name_Conf_L2}) {
        const QString full = l->text();
        const QString shown = l->fontMetrics().elidedText(full, Qt::ElideRight, kStatusWidth);
        l->setText(shown);
        // An empty tooltip when nothing was cut removes one left over from a longer name.
        l->setToolTip(shown == full ? QString() : full);
        l->adjustSize();
    }
}

void TFTessaroFirmWare::Change_Language()
{
    // The main window first, then each dialog that exists; TFAbout has no Set_Lang and keeps its
    // fixed captions.
    Set_Lang();
    // A dialog not made yet reads the new texts when it is made.
    if (TFBootTCP *d = m_bootTcp.ifCreated())
        d->Set_Lang();
    if (TFNew_Project *d = m_newProject.ifCreated())
        d->Set_Lang();
    if (TFOpenConf *d = m_openConf.ifCreated())
        d->Set_Lang();
    if (TFParGen *d = m_parGen.ifCreated())
        d->Set_Lang();
    if (TFSoftOptions *d = m_softOptions.ifCreated())
        d->Set_Lang();
    if (TFSNMP_Trap_Access *d = m_snmpTrapAccess.ifCreated())
        d->Set_Lang();
}

void TFTessaroFirmWare::onButtonClicked(QObject *sender)
{
    // New, Open, Close, Info and Options are handled before the active-configuration check, so
    // they work with nothing open.
    if (sender == Btn_New)
        return Create_New_Project();
    if (sender == Btn_Open)
        return Open_Project();
    if (sender == Btn_Close) {
        close();
        return;
    }
    if (sender == Btn_Info) {
        m_desktop.runModal(m_about.get());
        return;
    }
    if (sender == Btn_Opz) {
        // The settings are saved and the timer rule applied again only when the options dialog is
        // accepted.
        if (m_desktop.runModal(m_softOptions.get()) == QDialog::Accepted) {
            saveSettings();
            applyUpdateTimerRule();
        }
        return;
    }
    // The remaining buttons, steps 2 to 5, need an open configuration.
    if (!m_app.configuration.isActive()) {
        m_desktop.showError(this, QStringLiteral("Error! Project not Valid"));
        return;
    }
    if (sender == Btn_CreateBin)
        return Update_Device();
    if (sender == Btn_Prm_Gen) {
        m_desktop.runModal(m_parGen.get());
        return;
    }
    if (sender == Btn_SNMP_Trap) {
        m_desktop.runModal(m_snmpTrapAccess.get());
        return;
    }
    if (sender == Btn_SNMP_MIB)
        return Build_MIB(this, m_app, m_desktop);
}

void TFTessaroFirmWare::Create_New_Project()
{
    // The Step 1 dialog opens the configuration itself on OK, so only the status needs refreshing.
    if (m_desktop.runModal(m_newProject.get()) == QDialog::Accepted)
        showStatus();
}

void TFTessaroFirmWare::Open_Project()
{
    if (m_desktop.runModal(m_openConf.get()) != QDialog::Accepted)
        return;
    // get() returns the dialog just run, so Name_Conf is the name chosen there. An empty name, as
    // left by an empty list, closes the current configuration.
    const QString name = m_openConf.get().Name_Conf;
    if (name.isEmpty())
        m_app.closeConfiguration();
    else
        m_app.openConfiguration(name);
    showStatus();
}

void TFTessaroFirmWare::Update_Device()
{
    // A configuration that fails the editors' checks, a settings file that is not XML, or an image
    // that cannot be written stops the step before the dialog: no job may send a missing, stale or
    // silently changed image.
    const TextTable &t = m_app.texts;
    const ActiveConfiguration &c = m_app.configuration;
    // The step number of a failing check picks the step heading that the message names.
    if (const ConfigurationCheck check = checkConfiguration(c.parGenPath, c.snmpTrapPath, t);
        check.outcome == ConfigurationCheck::Fails)
        return m_desktop.showError(this, t[Text::NothingSentCheckFails].arg(t[Text::stepText(check.step)]) +
                                             u'\n' + check.message);
    ImageBuilder builder;
    // The image is built from the parGen and snmpTrap files, then written into the configuration
    // folder; only then does the update dialog run.
    if (const Result<> built = builder.Build_Image(c.parGenPath, c.snmpTrapPath); !built.ok())
        return m_desktop.showError(this, built.error);
    if (const WriteResult written = builder.Write_Bank_File(c.folder); !written.ok())
        return m_desktop.showError(this, t[Text::ImageNotWritten] + u'\n' + written.error);
    m_desktop.runModal(m_bootTcp.get());
}

void TFTessaroFirmWare::L_VelmoraClick()
{
    m_desktop.openUrl(ModelIdentity::productPage());
}

void TFTessaroFirmWare::LL_UpdateLinkClick(const QString &link)
{
    m_desktop.openUrl(QUrl(link));
}

void TFTessaroFirmWare::Timer_UpdateTimer()
{
    // The timer stays off until the answer or the failure is in, so a slow server never starts a
    // second check; the windows keep answering meanwhile.
    Timer_Update.stop();
    // The flag stops applyUpdateTimerRule from restarting the timer mid-check, for example when
    // the options are accepted meanwhile.
    m_updateCheckRunning = true;
    // An answer of not newer hides any link shown by an earlier check.
    m_versionChecker.checkAsync(this, [this](bool newer) {
        m_updateCheckRunning = false;
        if (newer) {
            LL_Update->setText(downloadLink(m_app.texts[Text::NewVersionLink]));
            LL_Update->show();
        } else {
            LL_Update->hide();
        }
        Timer_Update.setInterval(kLaterUpdateChecksMs);
        // The options may have switched the check off while it ran.
        applyUpdateTimerRule();
    });
}

void TFTessaroFirmWare::saveSettings()
{
    if (const WriteResult r = m_app.saveSettings(); !r.ok())
        m_desktop.showError(this, m_app.texts[Text::SettingsNotSaved] + u'\n' + r.error);
}

void TFTessaroFirmWare::closeEvent(QCloseEvent *event)
{
    // Every close writes the settings; a failed write is reported and the configurator still ends.
    saveSettings();
    event->accept();
    QWidget::closeEvent(event);
}

} // namespace tessaro
