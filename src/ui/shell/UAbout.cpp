/*
 * Builds the About dialog at fixed positions: a clickable logo, English captions in a left column,
 * values in a column at x 240, the workspace caption and folder, an OK button and the maker link.
 * FormShow fills the values from ModelIdentity and the app state. Both the logo and the link open
 * the product page through Desktop.
 */
#include "ui/shell/UAbout.h"

#include "core/shell/AppState.h"
#include "core/shell/ModelIdentity.h"
#include "core/text/TextNames.h"
#include "ui/common/WindowLook.h"
#include "ui/platform/Desktop.h"

#include <QPushButton>

namespace tessaro {

namespace {

// The workspace takes two more lines below the document code.
constexpr int WorkspaceRows = 36;

} // namespace

TFAbout::TFAbout(const AppState &app, Desktop &desktop, QWidget *parent)
    : FamilyDialog("TFAbout", parent), m_app(app), m_desktop(desktop)
{
    // Height is 148 plus the 36 pixels of the two workspace lines, giving 406 × 184.
    setClientSize(406, 148 + WorkspaceRows);
    setWindowTitle(QStringLiteral("About..."));

    Image2 = new ClickLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(32, 24, 81, 81);
    Image2->setPixmap(pictureIcon(Picture::Logo, 81).pixmap(81, 81));
    Image2->setCursor(Qt::PointingHandCursor);

    Label1 = addLabel(this, "Label1", 128, 24, true, QColor(), 13);
    Label1->setText(QStringLiteral("Software Tessaro "));
    Label2 = addLabel(this, "Label2", 128, 39);
    Label6 = addLabel(this, "Label6", 128, 62);
    Label6->setText(QStringLiteral("Software Code : "));
    Label9 = addLabel(this, "Label9", 240, 62);
    Label3 = addLabel(this, "Label3", 128, 77);
    Label3->setText(QStringLiteral("Version :"));
    Label10 = addLabel(this, "Label10", 240, 77);
    Label8 = addLabel(this, "Label8", 128, 93);
    Label8->setText(QStringLiteral("Document Code :"));
    Label12 = addLabel(this, "Label12", 240, 93);
    Label13 = addLabel(this, "Label13", 128, 115);
    Label14 = addLabel(this, "Label14", 128, 131);
    Label14->setTextInteractionFlags(Qt::TextSelectableByMouse);

    LbButton1 = addButton(this, "LbButton1", 32, 115, 81, 22);
    LbButton1->setText(QStringLiteral("OK"));

    // The move below puts the link at y 131 − 4 + 36 = 163, under the workspace folder. x stays
    // 297 for labels up to 101 pixels wide; a 150-pixel label goes to 248.
    Label4 = addMakerLink(this, "Label4", LinkLook::BlueUnderlined);
    // Right-aligned with the logo's margin so that the address fits inside the window.
    Label4->move(qMin(297, 406 - 8 - Label4->width()), 131 - 4 + WorkspaceRows);

    // Only the fixed captions are sized here; the value labels are sized in FormShow once their
    // texts are set.
    for (QLabel *l : {Label1, Label3, Label6, Label8})
        l->adjustSize();
    connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Label4, &ClickLabel::clicked, this, &TFAbout::Label4Click);
    // A click on the logo does the same as a click on the link.
    connect(Image2, &ClickLabel::clicked, this, &TFAbout::Label4Click);
}

void TFAbout::FormShow()
{
    Image2->setVisible(true);
    Label4->setVisible(true);
    Label2->setText(ModelIdentity::description());
    Label9->setText(ModelIdentity::modelCode());
    Label10->setText(ModelIdentity::softwareVersion());
    Label12->setText(ModelIdentity::manualCode());
    // The workspace caption comes from the translated text table, unlike the fixed English
    // captions set in the constructor.
    Label13->setText(m_app.texts[Text::WorkspaceLabel]);
    // A long folder is shortened in the middle; the whole of it is in the tooltip.
    const QString folder = m_app.workspace.root();
    // 406 − 128 − 8 = 270 pixels, from the label's left edge to the 8-pixel right margin.
    Label14->setText(Label14->fontMetrics().elidedText(folder, Qt::ElideMiddle, 406 - 128 - 8));
    Label14->setToolTip(folder);
    // Sizing after the texts are set fits each label to what it now shows.
    for (QLabel *l : {Label2, Label9, Label10, Label12, Label13, Label14})
        l->adjustSize();
}

void TFAbout::Label4Click()
{
    m_desktop.openUrl(ModelIdentity::productPage());
}

} // namespace tessaro
