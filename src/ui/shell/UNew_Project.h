#pragma once

#include "ui/common/FamilyDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaro {

class AppState;
class Desktop;

// Step 1, new configuration: creates the folder and makes it the active configuration.
class TFNew_Project : public FamilyDialog
{
    Q_OBJECT
public:
    TFNew_Project(AppState &app, Desktop &desktop, QWidget *parent = nullptr);

    void Set_Lang();
    void FormShow() override;
    void Btn_OKClick();

    QLabel *Label1;
    QLineEdit *E_New_Proj;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;

private:
    AppState &m_app;
    Desktop &m_desktop;
};

} // namespace tessaro
