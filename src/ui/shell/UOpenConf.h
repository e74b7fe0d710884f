#pragma once

#include "ui/common/FamilyDialog.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tessaro {

class AppState;

// Step 1, open configuration: lists the configuration folders; on OK `Name_Conf` holds the choice.
class TFOpenConf : public FamilyDialog
{
    Q_OBJECT
public:
    explicit TFOpenConf(AppState &app, QWidget *parent = nullptr);

    void Set_Lang();
    void FormShow() override;
    void ListBox1Click();

    QString Name_Conf;

    QLabel *Label1;
    QListWidget *ListBox1;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    AppState &m_app;
};

} // namespace tessaro
