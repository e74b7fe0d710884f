#pragma once

#include "ui/common/FamilyDialog.h"

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace tessaro {

class AppState;
class ClickLabel;
class Desktop;
class VersionChecker;

// Software options: the interface language, chosen on pages of six, and the internet options with
// a manual check for a newer version. Shows the settings' `SoftwareOptions`; OK stores the edited
// ones, Cancel stores nothing.
class TFSoftOptions : public FamilyDialog
{
    Q_OBJECT
public:
    // `changeLanguage` re-captions every window after a language switch (the main window's).
    TFSoftOptions(AppState &app, Desktop &desktop, const VersionChecker &checker,
                  std::function<void()> changeLanguage, QWidget *parent = nullptr);
    ~TFSoftOptions() override;

    void Set_Lang();
    void FormShow() override;
    void Create_Lang_List();
    void Update_Lang_Page(int page);
    void Btn_NextClick(QObject *sender);
    void LangClick(int slot);
    void Update_CheckBox();
    void Btn_OKClick();
    void Btn_Check_UpdateClick();
    void LL_Check_UpdateLinkClick(const QString &link);

    // A manual check is under way.
    bool checking() const { return m_checking; }

    QStringList SL_Languages;
    int Show_Page = 1;
    QString Language_In_Use;

    QTabWidget *PC_Options;
    QWidget *TS_Language, *TS_Con_Options, *TS_Soft_Settings, *TS_AdvanceFunctions;
    QLabel *L_Sel_Lang, *L_Page_Lang;
    std::array<ClickLabel *, 6> I_L; // I_L1 ... I_L6
    std::array<ClickLabel *, 6> L_L; // L_L1 ... L_L6
    QPushButton *Btn_Prev, *Btn_Next;
    QCheckBox *CB_En_Con, *CB_Update, *CB_Soft_Set_Jump_Table, *CB_DoubleClick_Auto_Size;
    QPushButton *Btn_Check_Update;
    QLabel *LL_Check_Update;
    QPushButton *Btn_OK, *Btn_Cancel;

private:
    void showSelectedLanguage();
    void showFlag(ClickLabel *picture, const QString &path);
    void showCheckResult();

    AppState &m_app;
    Desktop &m_desktop;
    const VersionChecker &m_checker;
    std::function<void()> m_changeLanguage;
    bool m_checking = false;
    bool m_newerVersion = false; // the last manual check's result
    QString m_checkError;        // why its server gave no answer, when it gave none
};

} // namespace tessaro
