/*
 * Asks for a name, creates the configuration folder under the workspace's projects directory and
 * opens it. The dialog is accepted only when creation succeeds. A refusal is shown as an error,
 * and the dialog stays open for another try.
 */
#include "ui/shell/UNew_Project.h"

#include "core/shell/AppState.h"
#include "core/text/TextNames.h"
#include "ui/common/WindowLook.h"
#include "ui/common/XmlTextValidator.h"
#include "ui/platform/Desktop.h"

#include <QLineEdit>
#include <QPushButton>

namespace tessaro {

TFNew_Project::TFNew_Project(AppState &app, Desktop &desktop, QWidget *parent)
    : FamilyDialog("TFNew_Project", parent), m_app(app), m_desktop(desktop)
{
    setClientSize(331, 162);
    addTitleBand(32);
    Label1 = addLabel(this, "Label1", 16, 70);
    E_New_Proj = new QLineEdit(this);
    refuseNonXmlText(E_New_Proj);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    E_New_Proj->setGeometry(16, 94, 297, 21);
    addButtonBand();
    Btn_OK = addBandButton("Btn_OK", Picture::Ok, 85);
    Btn_Cancel = addBandButton("Btn_Cancel", Picture::Cancel, 203);

    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    setDefaultButton(Btn_OK); // Enter in the name acts as OK
    Set_Lang();
}

void TFNew_Project::Set_Lang()
{
    const TextTable &t = m_app.texts;
    setWindowTitle(t[Text::NewProjectTitle]);
    L_SW_Desc->setText(t[Text::NewProjectDesc]);
    L_SW_Desc->adjustSize();
    Label1->setText(t[Text::NewProjectName]);
    Label1->adjustSize();
    Btn_OK->setText(t[Text::NewProjectOk]);
    Btn_Cancel->setText(t[Text::NewProjectCancel]);
}

void TFNew_Project::FormShow()
{
    // Clearing on each show keeps a name typed earlier from being offered again.
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNew_Project::Btn_OKClick()
{
    const QString name = E_New_Proj->text();
    // createConfiguration answers a text id when it refuses the name and nothing on success; the
    // id indexes the text table for the message.
    if (const std::optional<int> refused = createConfiguration(m_app.workspace.projectsDir(), name)) {
        m_desktop.showError(this, m_app.texts[*refused]);
        return;
    }
    // The configuration is opened only after its folder exists; accepting lets the caller refresh
    // its status.
    m_app.openConfiguration(name);
    accept();
}

} // namespace tessaro
