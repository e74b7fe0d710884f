#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaro {

class AppState;
class Desktop;

// Step 1, new configuration: creates the folder and makes it the active configuration.
class TFNew_Project : public QDialog
{
    Q_OBJECT
public:
    TFNew_Project(AppState &app, Desktop &desktop, QWidget *parent = nullptr);

    void Set_Lang();
    void FormShow();
    void Btn_OKClick();

    QLabel *L_SW_Code;
    QLabel *L_SW_Desc;
    QLabel *Label1;
    QLineEdit *E_New_Proj;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppState &m_app;
    Desktop &m_desktop;
};

} // namespace tessaro
