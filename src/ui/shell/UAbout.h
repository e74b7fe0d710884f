#pragma once

#include "ui/common/FamilyDialog.h"

class QLabel;
class QPushButton;

namespace tessaro {

class Desktop;

// Which configurator this is; fixed English captions.
class TFAbout : public FamilyDialog
{
    Q_OBJECT
public:
    explicit TFAbout(Desktop &desktop, QWidget *parent = nullptr);

    void FormShow() override;
    void Label4Click();

    ClickLabel *Image2;
    QLabel *Label1, *Label2, *Label3, *Label6, *Label8, *Label9, *Label10, *Label12;
    ClickLabel *Label4;
    QPushButton *LbButton1;

private:
    Desktop &m_desktop;
};

} // namespace tessaro
