#pragma once

#include "ui/common/FamilyDialog.h"

class QLabel;
class QPushButton;

namespace tessaro {

class AppState;
class Desktop;

// Which configurator this is, in fixed English captions, and where its workspace is.
class TFAbout : public FamilyDialog
{
    Q_OBJECT
public:
    TFAbout(const AppState &app, Desktop &desktop, QWidget *parent = nullptr);

    void FormShow() override;
    void Label4Click();

    ClickLabel *Image2;
    QLabel *Label1, *Label2, *Label3, *Label6, *Label8, *Label9, *Label10, *Label12;
    QLabel *Label13; // "Workspace :"
    QLabel *Label14; // the workspace folder
    ClickLabel *Label4;
    QPushButton *LbButton1;

private:
    const AppState &m_app;
    Desktop &m_desktop;
};

} // namespace tessaro
