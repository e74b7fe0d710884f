#pragma once

#include "core/update/DeviceLink.h"
#include "core/update/DevicePing.h"
#include "core/update/UpdateSession.h"
#include "core/update/UpdaterJob.h"
#include "core/update/UpdaterLaunch.h"
#include "ui/common/FamilyDialog.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaro {

class AppState;
class Desktop;
class EchoClient;

// Update Device, after the image was written: the device's address and a ping that finds it, then
// the options page whose Execute writes the updater's job and starts the updater. The two pages are
// two groups of controls on one form.
class TFBootTCP : public FamilyDialog
{
    Q_OBJECT
public:
    // `echo` answers the pings; without one the dialog sends ICMP echo requests through the network
    // library. `link` asks the device Hello and reads its image; without one the network library does.
    TFBootTCP(AppState &app, Desktop &desktop, QWidget *parent = nullptr, EchoClient *echo = nullptr,
              DeviceLink *link = nullptr);
    ~TFBootTCP() override;

    void Set_Lang();
    void FormShow() override;
    void Btn_PingClick();
    void Btn_NextClick();
    void Btn_UpdateClick();
    void Btn_CompareClick();

    const UpdateSession &session() const { return m_session; }
    // The four address texts as typed.
    std::array<QString, 4> address() const;
    // What Execute sends: the address, the four option boxes and the two folders.
    UpdaterJobInput jobInput() const;

    // The ping run's time-outs and budget, and how long Execute waits for the updater.
    PingSettings pingSettings;
    int updaterTimeoutMs = UpdaterWaitMs;

    QLabel *L_IP_Address, *Label2, *Label3, *Label4, *L_Ping, *LPing, *L_Options;
    QLineEdit *E_IP1, *E_IP2, *E_IP3, *E_IP4;
    QPushButton *Btn_Ping, *Btn_Cancel, *Btn_Next, *Btn_Update, *Btn_Compare;
    QCheckBox *CB_Firmware, *CB_Read_Firm, *CB_Conf, *CB_Read_Conf;
    QLabel *L_No_Firmware; // beside CB_Firmware when MASTER holds no firmware file

public slots:
    // Nothing closes the dialog while a ping or the updater runs.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showAddressPage();
    void showOptionsPage();
    void showPingResult(const PingVerdict &verdict);
    // After the echo: does this model's converter answer Hello there?
    bool converterAnswers();
    // The firmware box as MASTER allows it: unticked, disabled and noted when the file is missing.
    void checkFirmwareFile();
    void showCompareResult(const DeviceImageRead &read);
    // Enables exactly what the session lets the user use now.
    void applyEnabling();
    QList<QWidget *> addressPage() const;
    QList<QWidget *> optionsPage() const;

    AppState &m_app;
    Desktop &m_desktop;
    std::unique_ptr<EchoClient> m_ownEcho;
    EchoClient &m_echo;
    std::unique_ptr<DeviceLink> m_ownLink;
    DeviceLink &m_link;
    UpdateSession m_session;
    bool m_firmwarePresent = true;
};

} // namespace tessaro
