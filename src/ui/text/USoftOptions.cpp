#include "ui/text/USoftOptions.h"

#include "core/shell/AppState.h"
#include "core/shell/VersionCheck.h"
#include "core/text/LanguagePages.h"
#include "core/text/TextNames.h"
#include "ui/common/WindowLook.h"
#include "ui/platform/Desktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

namespace tessaro {

namespace {
// A four-page options dialog in which only the language and connection tabs are shown. The
// language tab lists the language files six to a page. Choosing one asks first, then applies it at
// once through previewLanguage and retranslates. The check boxes are loaded from softwareOptions
// on every showing and stored only by OK. The update check runs asynchronously: m_checking keeps
// it single and disables its button, and the stored result can be redrawn in a new language.
constexpr int kClientWidth = 509;
constexpr int kClientHeight = 373;
// A flag larger than this is scaled down to fit a 48-by-48 square.
constexpr int kFlagSize = 48;
// A slot's label ends before the next column's picture; a longer name ends in "…".
constexpr int kSlotLabelWidth = 254 - 80 - 8;

// Slot k's picture and label (left, top), three down the left column and three down the right.
constexpr QPoint kPictures[6] = {{24, 40}, {26, 94}, {24, 148}, {254, 40}, {254, 94}, {254, 148}};
// Each label is 56 pixels to the right of its picture and 16 pixels lower.
constexpr QPoint kLabels[6] = {{80, 56}, {80, 110}, {80, 164}, {310, 56}, {310, 110}, {310, 164}};

// The tab text stays empty until Set_Lang fills it.
QWidget *addPage(QTabWidget *tabs, const char *objectName)
{
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(objectName));
    tabs->addTab(page, QString());
    return page;
}

// The tooltip carries the full text only when the label had to cut it, and is cleared otherwise.
void setElided(QLabel *label, const QString &text, int width)
{
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, width);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
    label->adjustSize();
}
} // namespace

// changeLanguage may be empty; LangClick then retranslates only this dialog through Set_Lang.
TFSoftOptions::TFSoftOptions(AppState &app, Desktop &desktop, const VersionChecker &checker,
                             std::function<void()> changeLanguage, QWidget *parent)
    : FamilyDialog("TFSoftOptions", parent), m_app(app), m_desktop(desktop), m_checker(checker),
      m_changeLanguage(std::move(changeLanguage))
{
    setClientSize(kClientWidth, kClientHeight);
    addTitleBand(32);

    PC_Options = new QTabWidget(this);
    PC_Options->setObjectName(QStringLiteral("PC_Options"));
    PC_Options->setGeometry(areaBetweenBands());
    TS_Language = addPage(PC_Options, "TS_Language");
    TS_Con_Options = addPage(PC_Options, "TS_Con_Options");
    TS_AdvanceFunctions = addPage(PC_Options, "TS_AdvanceFunctions");
    TS_Soft_Settings = addPage(PC_Options, "TS_Soft_Settings");
    // Pages of other models of the family: this model's user never reaches them.
    PC_Options->setTabVisible(PC_Options->indexOf(TS_AdvanceFunctions), false);
    PC_Options->setTabVisible(PC_Options->indexOf(TS_Soft_Settings), false);

    L_Sel_Lang = addLabel(TS_Language, "L_Sel_Lang", 12, 11);
    // There are six slots, named I_L1 to I_L6 and L_L1 to L_L6. A click on either a picture or its
    // label calls LangClick with the slot number counted from 1.
    for (int k = 0; k < 6; ++k) {
        const QString n = QString::number(k + 1);
        I_L[k] = new ClickLabel(TS_Language);
        I_L[k]->setObjectName(QStringLiteral("I_L") + n);
        I_L[k]->setGeometry(QRect(kPictures[k], QSize(kFlagSize, kFlagSize)));
        I_L[k]->setAlignment(Qt::AlignCenter);
        L_L[k] = new ClickLabel(TS_Language);
        L_L[k]->setObjectName(QStringLiteral("L_L") + n);
        L_L[k]->move(kLabels[k]);
        for (ClickLabel *c : {I_L[k], L_L[k]}) {
            c->setCursor(Qt::PointingHandCursor);
            connect(c, &ClickLabel::clicked, this, [this, k] { LangClick(k + 1); });
        }
    }
    Btn_Prev = addButton(TS_Language, "Btn_Prev", 12, 204, 110, 28);
    Btn_Prev->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    L_Page_Lang = addLabel(TS_Language, "L_Page_Lang", 220, 212);
    Btn_Next = addButton(TS_Language, "Btn_Next", 379, 205, 110, 28);
    Btn_Next->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    Btn_Next->setLayoutDirection(Qt::RightToLeft); // the picture on the right
    for (QPushButton *b : {Btn_Prev, Btn_Next}) {
        b->setAutoDefault(false);
        // Both buttons share one handler, which tells them apart by pointer.
        connect(b, &QPushButton::clicked, this, [this, b] { Btn_NextClick(b); });
    }

    CB_En_Con = addCheckBox(TS_Con_Options, "CB_En_Con", 12, 16);
    CB_Update = addCheckBox(TS_Con_Options, "CB_Update", 36, 47);
    Btn_Check_Update = addButton(TS_Con_Options, "Btn_Check_Update", 36, 78, 204, 28);
    Btn_Check_Update->setAutoDefault(false);
    LL_Check_Update = addLabel(TS_Con_Options, "LL_Check_Update", 40, 120);
    // The label stays hidden until a check has finished. A link in it opens through
    // LL_Check_UpdateLinkClick.
    LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Check_Update->hide();
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    connect(LL_Check_Update, &QLabel::linkActivated, this, &TFSoftOptions::LL_Check_UpdateLinkClick);

    // These boxes sit on a hidden page, yet FormShow loads them and OK stores them like the
    // others.
    CB_Soft_Set_Jump_Table = addCheckBox(TS_Soft_Settings, "CB_Soft_Set_Jump_Table", 12, 16);
    CB_DoubleClick_Auto_Size = addCheckBox(TS_Soft_Settings, "CB_DoubleClick_Auto_Size", 12, 47);
    // Toggling any box re-runs Update_CheckBox, which also happens when FormShow sets them.
    for (QCheckBox *box : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
        connect(box, &QCheckBox::toggled, this, &TFSoftOptions::Update_CheckBox);

    addButtonBand();
    Btn_OK = addBandButton("Btn_OK", Picture::Ok, 16);
    Btn_Cancel = addBandButton("Btn_Cancel", Picture::Cancel, 134);
    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    setDefaultButton(Btn_OK);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
}

TFSoftOptions::~TFSoftOptions()
{
    // A check still under way never answers a dialog that is gone: give the cursor back now.
    if (m_checking)
        QApplication::restoreOverrideCursor();
}

void TFSoftOptions::Set_Lang()
{
    const TextTable &t = m_app.texts;
    setWindowTitle(t[Text::OptionsTitle]);
    L_SW_Desc->setText(t[Text::OptionsDesc]);
    L_SW_Desc->adjustSize();
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), t[Text::LanguageTab]);
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), t[Text::ConnectionTab]);
    L_Sel_Lang->setText(t[Text::SelectedLanguage]);
    // This is a provisional page line; Update_Lang_Page writes the real page and count.
    L_Page_Lang->setText(t[Text::PageWord] + u'1' + t[Text::PageOf] + u'1');
    Btn_Prev->setText(t[Text::PreviousPage]);
    Btn_Next->setText(t[Text::NextPage]);
    CB_En_Con->setText(t[Text::EnableInternet]);
    CB_Update->setText(t[Text::CheckUpdateAtStart]);
    Btn_Check_Update->setText(t[Text::CheckUpdateButton]);
    Btn_OK->setText(t[Text::OptionsOk]);
    Btn_Cancel->setText(t[Text::OptionsCancel]);
    L_Sel_Lang->adjustSize();
    L_Page_Lang->adjustSize();
    CB_En_Con->adjustSize();
    CB_Update->adjustSize();
    // A result on show keeps its meaning in the new language.
    if (!LL_Check_Update->isHidden())
        showCheckResult();
}

void TFSoftOptions::FormShow()
{
    // Each showing starts from the stored options on the language tab, with any earlier check
    // result hidden.
    const SoftwareOptions options = m_app.softwareOptions();
    Language_In_Use = options.language;
    Create_Lang_List();
    Update_CheckBox();
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(options.enableInternet);
    CB_Update->setChecked(options.enableUpdate);
    CB_Soft_Set_Jump_Table->setChecked(options.jumpFieldTables);
    CB_DoubleClick_Auto_Size->setChecked(options.doubleClickAutoSize);
    Update_CheckBox();
}

void TFSoftOptions::Create_Lang_List()
{
    // The language folder is scanned again on every showing, and the list goes back to page 1.
    SL_Languages = languageList(m_app.workspace.languageDir());
    Show_Page = 1;
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::Update_Lang_Page(int page)
{
    const TextTable &t = m_app.texts;
    // languagePage gives the first list index, the number of filled slots, the page numbers and
    // whether each arrow button shows. Slot k shows entry p.first + k, and the slots past
    // slotCount are hidden.
    const LanguagePage p = languagePage(int(SL_Languages.size()), page);
    showSelectedLanguage();
    L_Page_Lang->setText(t[Text::PageWord] + QString::number(p.page) + t[Text::PageOf] +
                         QString::number(p.pageCount));
    L_Page_Lang->adjustSize();
    Btn_Prev->setVisible(p.prevVisible);
    Btn_Next->setVisible(p.nextVisible);
    const QString languageDir = m_app.workspace.languageDir();
    for (int k = 0; k < 6; ++k) {
        const bool shown = k < p.slotCount;
        L_L[k]->setVisible(shown);
        I_L[k]->setVisible(shown);
        if (!shown)
            continue;
        const QString language = languageName(SL_Languages.at(p.first + k));
        setElided(L_L[k], language, kSlotLabelWidth);
        // showFlag can hide the picture again right after it was made visible.
        showFlag(I_L[k], flagPicture(languageDir, language));
    }
}

void TFSoftOptions::showSelectedLanguage()
{
    // The line may be as wide as the dialog less both 12-pixel margins and 8 more: 509 - 24 - 8 =
    // 477 pixels.
    setElided(L_Sel_Lang, m_app.texts[Text::SelectedLanguage] + Language_In_Use, kClientWidth - 2 * 12 - 8);
}

void TFSoftOptions::showFlag(ClickLabel *picture, const QString &path)
{
    QPixmap pix;
    if (path.isEmpty() || !pix.load(path)) {
        // No picture, or one that cannot be read: the label alone stands for the language.
        picture->clear();
        picture->hide();
        return;
    }
    // Only a larger picture is scaled, keeping its shape: 64 by 32 becomes 48 by 24. A smaller one
    // keeps its size.
    if (pix.width() > kFlagSize || pix.height() > kFlagSize)
        pix = pix.scaled(kFlagSize, kFlagSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture->setPixmap(pix);
}

void TFSoftOptions::Btn_NextClick(QObject *sender)
{
    // The page count is worked out again from the list. turnPage gets true for Next and false for
    // Previous.
    const int pageCount = languagePage(int(SL_Languages.size()), Show_Page).pageCount;
    Show_Page = turnPage(Show_Page, pageCount, sender == Btn_Next);
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::LangClick(int slot)
{
    const LanguagePage page = languagePage(int(SL_Languages.size()), Show_Page);
    // Slots count from 1. A click outside 1..slotCount, which means a hidden slot, does nothing.
    if (slot < 1 || slot > page.slotCount)
        return;
    const QString chosen = languageName(SL_Languages.at(page.first + slot - 1));
    const TextTable &t = m_app.texts;
    if (!m_desktop.askYesNo(this, t[Text::AskLanguageFrom] + Language_In_Use + t[Text::AskLanguageTo] +
                                      chosen + t[Text::AskLanguageEnd]))
        return;
    // A file removed since the list was made loads English: the dialog then says so.
    Language_In_Use = m_app.previewLanguage(chosen);
    if (m_changeLanguage)
        m_changeLanguage();
    else
        Set_Lang();
    // The page line and the selected language are shown again in the new language.
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::Update_CheckBox()
{
    // updateBoxes decides from both boxes whether the update box and the check button are enabled.
    const UpdateBoxes boxes = updateBoxes(CB_En_Con->isChecked(), CB_Update->isChecked());
    CB_Update->setEnabled(boxes.updateEnabled);
    // While a check is under way its button stays disabled.
    Btn_Check_Update->setEnabled(boxes.checkEnabled && !m_checking);
}

void TFSoftOptions::Btn_OKClick()
{
    // The options are built from the boxes as they are now. Cancel stores none of them.
    SoftwareOptions options;
    options.language = Language_In_Use;
    options.enableInternet = CB_En_Con->isChecked();
    options.enableUpdate = CB_Update->isChecked(); // also when the box is disabled
    options.jumpFieldTables = CB_Soft_Set_Jump_Table->isChecked();
    options.doubleClickAutoSize = CB_DoubleClick_Auto_Size->isChecked();
    m_app.storeSoftwareOptions(options);
    accept();
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    if (m_checking)
        return;
    // m_checking is set before Update_CheckBox runs, so the check button is disabled while the
    // check is under way.
    m_checking = true;
    Update_CheckBox();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The windows keep answering while the server is asked; the answer comes back here.
    m_checker.checkWithReasonAsync(this, [this](const VersionCheckResult &result) {
        m_checking = false;
        QApplication::restoreOverrideCursor();
        // The result is kept in members so Set_Lang can show it again in another language.
        m_newerVersion = result.newer;
        m_checkError = result.error;
        showCheckResult();
        LL_Check_Update->show();
        Update_CheckBox();
    });
}

void TFSoftOptions::showCheckResult()
{
    const TextTable &t = m_app.texts;
    // A newer version takes precedence over an error: it shows a rich-text link. An error shows a
    // wrapped message, and anything else shows the plain no-update text.
    if (m_newerVersion) {
        LL_Check_Update->setTextFormat(Qt::RichText);
        LL_Check_Update->setText(downloadLink(t[Text::NewVersionAvailable]));
        LL_Check_Update->setWordWrap(false);
    } else if (!m_checkError.isEmpty()) {
        // Asked by the user, a check that got no answer says so, rather than "No Update Available".
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(t[Text::UpdateServerUnreachable].arg(m_checkError));
        // The reason may be long: it wraps inside the page.
        LL_Check_Update->setWordWrap(true);
        // The label reaches to 12 pixels short of the page's right edge. For example, a page 480
        // wide with the label at x 40 gives 480 - 40 - 12 = 428.
        const int width = TS_Con_Options->width() - LL_Check_Update->x() - 12;
        LL_Check_Update->resize(width, LL_Check_Update->heightForWidth(width));
        // Returning here skips adjustSize, which would undo the wrapped size just set.
        return;
    } else {
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(t[Text::NoUpdateAvailable]);
        LL_Check_Update->setWordWrap(false);
    }
    LL_Check_Update->adjustSize();
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString &link)
{
    // The activated link text is opened as a URL through the desktop.
    m_desktop.openUrl(QUrl(link));
}

} // namespace tessaro
