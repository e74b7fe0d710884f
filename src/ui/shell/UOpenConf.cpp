#include "ui/shell/UOpenConf.h"

#include "core/shell/AppState.h"
#include "ui/common/WindowLook.h"

#include <QListWidget>
#include <QPushButton>

namespace tessaro {

TFOpenConf::TFOpenConf(AppState &app, QWidget *parent) : FamilyDialog("TFOpenConf", parent), m_app(app)
{
    setClientSize(377, 351, false);
    setMinimumSize(300, 200);
    addTitleBand(32);
    Label1 = addLabel(this, "Label1", 16, 70);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    addButtonBand();
    Btn_OK = addBandButton("Btn_OK", Picture::Ok, 254, true);
    Btn_Cancel = addBandButton("Btn_Cancel", Picture::Cancel, 136, true);

    connect(ListBox1, &QListWidget::itemClicked, this, &TFOpenConf::ListBox1Click);
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFOpenConf::ListBox1Click);
    // Enter (the default button) and a double-click on a name open that configuration.
    setDefaultButton(Btn_OK);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        Name_Conf = item->text();
        accept();
    });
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
    // The list keeps its margins on all four sides: 16 left, 26 right, clear of the bottom band.
    ListBox1->setGeometry(16, 94, width() - 16 - 26, height() - 40 - 94 - 4);
    FamilyDialog::resizeEvent(event);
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
    ListBox1->setCurrentRow(preselectedConfiguration(names, active));
    Name_Conf = ListBox1->currentItem()->text();
}

void TFOpenConf::ListBox1Click()
{
    if (const QListWidgetItem *item = ListBox1->currentItem())
        Name_Conf = item->text();
}

} // namespace tessaro
