#include "ui/shell/UOpenConf.h"

#include "core/shell/AppState.h"
#include "ui/common/WindowLook.h"

#include <QListWidget>
#include <QPushButton>

namespace tessaro {

TFOpenConf::TFOpenConf(AppState &app, QWidget *parent) : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("TFOpenConf"));
    applyWindowLook(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_title = new QWidget(this);
    m_title->setObjectName(QStringLiteral("P_Title"));
    L_SW_Code = addModelCodeLabel(m_title, 32);
    L_SW_Desc = addLabel(m_title, "L_SW_Desc", 16, 42, true, captionGrey());
    Label1 = addLabel(this, "Label1", 16, 70);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("P_Button"));
    Btn_OK = addButton(m_buttons, "Btn_OK", 0, 6, 110, 28);
    Btn_Cancel = addButton(m_buttons, "Btn_Cancel", 0, 6, 110, 28);
    Btn_OK->setIcon(pictureIcon(Picture::Ok, 32));
    Btn_Cancel->setIcon(pictureIcon(Picture::Cancel, 32));
    setMinimumSize(300, 200);
    resize(377, 351);

    connect(ListBox1, &QListWidget::itemClicked, this, &TFOpenConf::ListBox1Click);
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFOpenConf::ListBox1Click);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFOpenConf::Set_Lang()
{
    const TextTable &t = m_app.texts;
    setWindowTitle(t[46]);
    L_SW_Desc->setText(t[47]);
    L_SW_Desc->adjustSize();
    Label1->setText(t[48]);
    Label1->adjustSize();
    Btn_OK->setText(t[49]);
    Btn_Cancel->setText(t[50]);
}

void TFOpenConf::resizeEvent(QResizeEvent *event)
{
    // The list stretches with the window; the buttons stay at the bottom right.
    const int w = width(), h = height();
    m_title->setGeometry(0, 0, w, 69);
    m_buttons->setGeometry(0, h - 40, w, 40);
    ListBox1->setGeometry(16, 94, w - 32, h - 40 - 94 - 4);
    Btn_OK->move(w - 254, 6);
    Btn_Cancel->move(w - 136, 6);
    QDialog::resizeEvent(event);
}

void TFOpenConf::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFOpenConf::FormShow()
{
    const QStringList names = Load_Existing_Configuration(m_app.workspace.projectsDir());
    ListBox1->blockSignals(true);
    ListBox1->clear();
    ListBox1->addItems(names);
    ListBox1->blockSignals(false);
    Name_Conf.clear();
    if (names.isEmpty())
        return;
    const QString active = m_app.configuration.isActive() ? m_app.configuration.name : QString();
    const int match = Search_Open_Conf(names, active);
    ListBox1->setCurrentRow(match >= 0 ? match : 0);
    Name_Conf = ListBox1->currentItem()->text();
}

void TFOpenConf::ListBox1Click()
{
    if (const QListWidgetItem *item = ListBox1->currentItem())
        Name_Conf = item->text();
}

} // namespace tessaro
