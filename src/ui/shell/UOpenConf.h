#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace tessaro {

class AppState;

// Step 1, open configuration: lists the configuration folders; on OK `Name_Conf` holds the choice.
class TFOpenConf : public QDialog
{
    Q_OBJECT
public:
    explicit TFOpenConf(AppState &app, QWidget *parent = nullptr);

    void Set_Lang();
    void FormShow();
    void ListBox1Click();

    QString Name_Conf;

    QLabel *L_SW_Code;
    QLabel *L_SW_Desc;
    QLabel *Label1;
    QListWidget *ListBox1;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    AppState &m_app;
    QWidget *m_title;
    QWidget *m_buttons;
};

} // namespace tessaro
