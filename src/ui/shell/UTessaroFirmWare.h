#pragma once

#include "core/shell/VersionCheck.h"
#include "ui/common/OnFirstUse.h"
#include "ui/text/QtTranslations.h"

#include <QTimer>
#include <QWidget>

class QFrame;
class QLabel;

namespace tessaro {

class AppState;
class ClickLabel;
class Desktop;
class PictureButton;
class TFAbout;
class TFBootTCP;
class TFNew_Project;
class TFOpenConf;
class TFParGen;
class TFSoftOptions;
class TFSNMP_Trap_Access;

// The configurator's home: model identity, configuration status and the five numbered steps.
class TFTessaroFirmWare : public QWidget
{
    Q_OBJECT
public:
    TFTessaroFirmWare(AppState &app, Desktop &desktop, QWidget *parent = nullptr);
    ~TFTessaroFirmWare() override;

    // The one click handler of every button of the window.
    void onButtonClicked(QObject *sender); // Btn_SNMP_MIB_Click in the design
    void Create_New_Project();
    void Open_Project();
    // Step 5: builds the image, writes bin/bank.bin and opens the update dialog.
    void Update_Device();
    void Set_Lang();
    void Change_Language();
    void L_VelmoraClick();
    void LL_UpdateLinkClick(const QString &link);
    void Timer_UpdateTimer();
    // Enables the update timer exactly when both internet flags are set (a check under way
    // re-arms it itself when its answer is in).
    void applyUpdateTimerRule();
    // Where the update check asks; tests put a local server here.
    void setVersionChecker(const VersionChecker &checker) { m_versionChecker = checker; }
    bool updateCheckRunning() const { return m_updateCheckRunning; }

    // The dialogs, each made on its first use and kept for the run.
    TFNew_Project &newProjectDialog() { return m_newProject.get(); }
    TFOpenConf &openConfDialog() { return m_openConf.get(); }
    TFAbout &aboutDialog() { return m_about.get(); }
    TFBootTCP &updateDialog() { return m_bootTcp.get(); }
    TFParGen &parGenDialog() { return m_parGen.get(); }
    TFSoftOptions &softOptionsDialog() { return m_softOptions.get(); }
    TFSNMP_Trap_Access &snmpTrapAccessDialog() { return m_snmpTrapAccess.get(); }

    QLabel *L_SW_Code, *L_SW_Desc, *L_Begin, *L_Name_Conf, *L_Name_Conf_L2;
    QLabel *L_Step_1, *L_Step_2, *L_Step_3, *L_Step_4, *L_Step_5;
    QLabel *LL_Update;
    ClickLabel *L_Velmora;
    PictureButton *Btn_Info, *Btn_Opz, *Btn_Close;
    PictureButton *Btn_New, *Btn_Open, *Btn_Prm_Gen, *Btn_SNMP_Trap, *Btn_SNMP_MIB, *Btn_CreateBin;
    QFrame *Shape1, *Shape2;
    QTimer Timer_Update;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showStatus();
    void saveSettings();

    AppState &m_app;
    Desktop &m_desktop;
    OnFirstUse<TFNew_Project> m_newProject;
    OnFirstUse<TFOpenConf> m_openConf;
    OnFirstUse<TFAbout> m_about;
    OnFirstUse<TFBootTCP> m_bootTcp;
    OnFirstUse<TFParGen> m_parGen;
    OnFirstUse<TFSoftOptions> m_softOptions;
    VersionChecker m_versionChecker;
    QtTranslations m_qtTranslations;
    bool m_updateCheckRunning = false;
    OnFirstUse<TFSNMP_Trap_Access> m_snmpTrapAccess;
};

} // namespace tessaro
