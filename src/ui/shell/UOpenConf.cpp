/*
 * Lists the configuration folders under the workspace's projects directory and lets the user pick
 * one. Buttons beside the list rename, duplicate, delete or export the selection, or import an
 * archive. Rename, duplicate, delete and import then refill the list through fillList, which
 * rereads the folder names and reselects one. Rename, duplicate and import share askName, which
 * asks again until the core operation takes a name or the user cancels. Name_Conf follows the
 * current item.
 */
#include "ui/shell/UOpenConf.h"

#include "core/shell/AppState.h"
#include "core/shell/ArchiveServices.h"
#include "core/shell/ConfigFiles.h"
#include "core/text/TextNames.h"
#include "ui/common/WindowLook.h"
#include "ui/platform/Desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

namespace tessaro {

namespace {

// The column of configuration buttons right of the list.
constexpr int SideWidth = 110;
constexpr int SideGap = 10;

} // namespace

TFOpenConf::TFOpenConf(AppState &app, Desktop &desktop, QWidget *parent)
    : FamilyDialog("TFOpenConf", parent), m_app(app), m_desktop(desktop)
{
    // 377 + 110 + 10 = 497 wide; the 420 × 300 minimum keeps room for the list beside the button
    // column.
    setClientSize(377 + SideWidth + SideGap, 351, false);
    setMinimumSize(300 + SideWidth + SideGap, 300);
    addTitleBand(32);
    Label1 = addLabel(this, "Label1", 16, 70);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Positions are set in resizeEvent, so the buttons start at 0, 0.
    Btn_Rename = addButton(this, "Btn_Rename", 0, 0, SideWidth, 28);
    Btn_Duplicate = addButton(this, "Btn_Duplicate", 0, 0, SideWidth, 28);
    Btn_Delete = addButton(this, "Btn_Delete", 0, 0, SideWidth, 28);
    Btn_Export = addButton(this, "Btn_Export", 0, 0, SideWidth, 28);
    Btn_Import = addButton(this, "Btn_Import", 0, 0, SideWidth, 28);
    addButtonBand();
    Btn_OK = addBandButton("Btn_OK", Picture::Ok, 254, true);
    Btn_Cancel = addBandButton("Btn_Cancel", Picture::Cancel, 136, true);

    // Both a click and a keyboard move of the current row update Name_Conf.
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
    connect(Btn_Rename, &QPushButton::clicked, this, &TFOpenConf::Btn_RenameClick);
    connect(Btn_Duplicate, &QPushButton::clicked, this, &TFOpenConf::Btn_DuplicateClick);
    connect(Btn_Delete, &QPushButton::clicked, this, &TFOpenConf::Btn_DeleteClick);
    connect(Btn_Export, &QPushButton::clicked, this, &TFOpenConf::Btn_ExportClick);
    connect(Btn_Import, &QPushButton::clicked, this, &TFOpenConf::Btn_ImportClick);
    Set_Lang();
}

void TFOpenConf::Set_Lang()
{
    const TextTable &t = m_app.texts;
    setWindowTitle(t[Text::OpenTitle]);
    L_SW_Desc->setText(t[Text::OpenDesc]);
    L_SW_Desc->adjustSize();
    Label1->setText(t[Text::OpenList]);
    Label1->adjustSize();
    Btn_OK->setText(t[Text::OpenOk]);
    Btn_Cancel->setText(t[Text::OpenCancel]);
    Btn_Rename->setText(t[Text::Rename]);
    Btn_Duplicate->setText(t[Text::Duplicate]);
    Btn_Delete->setText(t[Text::Delete]);
    Btn_Export->setText(t[Text::Export]);
    Btn_Import->setText(t[Text::Import]);
}

void TFOpenConf::resizeEvent(QResizeEvent *event)
{
    // The list keeps its margins on all four sides: 16 left, 20 before the button column, clear of
    // the bottom band; the buttons stay at the top right.
    const int sideX = width() - 16 - SideWidth;
    // At the first size, 497 × 351, sideX is 371 and the list is 335 × 213 at (16, 94), ending 20
    // pixels before the buttons.
    ListBox1->setGeometry(16, 94, sideX - 2 * SideGap - 16, height() - 40 - 94 - 4);
    int y = 94;
    // The buttons land at y 94, 128 and 162, then after the wider gap at 212 and 246.
    for (QPushButton *b : {Btn_Rename, Btn_Duplicate, Btn_Delete, Btn_Export, Btn_Import}) {
        b->move(sideX, y);
        y += b == Btn_Delete ? 50 : 34; // export and import apart: they reach outside the workspace
    }
    FamilyDialog::resizeEvent(event);
}

void TFOpenConf::FormShow()
{
    // An empty name is passed when no configuration is active; the row selected then is decided by
    // preselectedConfiguration.
    fillList(m_app.configuration.isActive() ? m_app.configuration.name : QString());
}

void TFOpenConf::fillList(const QString &name)
{
    const QStringList names = Load_Existing_Configuration(m_app.workspace.projectsDir());
    // Signals are blocked while the list is rebuilt so the row changes do not reach ListBox1Click;
    // Name_Conf is then set explicitly below.
    ListBox1->blockSignals(true);
    ListBox1->clear();
    ListBox1->addItems(names);
    ListBox1->blockSignals(false);
    // Cleared first so that an empty list leaves no name from the previous fill.
    Name_Conf.clear();
    if (!names.isEmpty()) {
        ListBox1->setCurrentRow(preselectedConfiguration(names, name));
        Name_Conf = ListBox1->currentItem()->text();
    }
    applyEnabling();
}

void TFOpenConf::applyEnabling()
{
    // Import stays enabled with no selection, since it does not act on one.
    const bool selected = ListBox1->currentItem() != nullptr;
    for (QPushButton *b : {Btn_Rename, Btn_Duplicate, Btn_Delete, Btn_Export})
        b->setEnabled(selected);
}

QString TFOpenConf::selectedName() const
{
    const QListWidgetItem *item = ListBox1->currentItem();
    return item ? item->text() : QString();
}

void TFOpenConf::ListBox1Click()
{
    if (const QListWidgetItem *item = ListBox1->currentItem())
        Name_Conf = item->text();
}

QString TFOpenConf::askName(const QString &title, const QString &label, QString offered,
                            const std::function<std::optional<Refusal>(const QString &)> &attempt)
{
    // The loop ends only on a cancel, which answers an empty QString, or when attempt returns no
    // refusal. Because attempt performs the operation itself, success means it is already done.
    for (;;) {
        const std::optional<QString> answer = m_desktop.askText(this, title, label, offered);
        if (!answer)
            return {};
        const std::optional<Refusal> refused = attempt(*answer);
        if (!refused)
            return *answer;
        m_desktop.showError(this, refused->message(m_app.texts));
        offered = *answer; // asked again with what was typed, to mend it
    }
}

void TFOpenConf::Btn_RenameClick()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    const QString projects = m_app.workspace.projectsDir();
    // The lambda renames on disk; projects and name are captured by reference and live through the
    // whole askName call.
    const QString renamed =
        askName(m_app.texts[Text::Rename], m_app.texts[Text::AskNewName].arg(name), name,
                [&](const QString &newName) { return renameConfiguration(projects, name, newName); });
    if (renamed.isEmpty())
        return;
    // The open (or recorded) configuration keeps being the one recorded, under its new name.
    if (m_app.settings.projectName == name || m_app.configuration.name == name) {
        // The settings are saved right after, so a failed write is reported while the rename on
        // disk still stands.
        m_app.configurationRenamed(name, renamed);
        if (const WriteResult saved = m_app.saveSettings(); !saved.ok())
            m_desktop.showError(this, m_app.texts[Text::SettingsNotSaved] + u'\n' + saved.error);
    }
    fillList(renamed);
}

void TFOpenConf::Btn_DuplicateClick()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    const QString projects = m_app.workspace.projectsDir();
    // The name offered is the one freeConfigurationName picks for the copy; the user may still
    // change it.
    const QString copy = askName(m_app.texts[Text::Duplicate], m_app.texts[Text::AskNewName].arg(name),
                                 freeConfigurationName(projects, name), [&](const QString &newName) {
                                     return duplicateConfiguration(projects, name, newName);
                                 });
    if (!copy.isEmpty())
        fillList(copy);
}

void TFOpenConf::Btn_DeleteClick()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    const TextTable &t = m_app.texts;
    // Deleting the open configuration is refused before any question is asked.
    if (m_app.configuration.isActive() && m_app.configuration.name == name) {
        m_desktop.showError(this, t[Text::OpenNotDeletable]);
        return;
    }
    // The question is AskTrash when a trash is available and AskDeleteForGood otherwise;
    // deleteConfiguration receives m_desktop as its Trash.
    const int question = m_desktop.available() ? Text::AskTrash : Text::AskDeleteForGood;
    if (!m_desktop.askYesNo(this, t[question].arg(name)))
        return;
    if (const Outcome refused = deleteConfiguration(m_app.workspace.projectsDir(), name, m_desktop))
        m_desktop.showError(this, refused->message(t));
    // The list is refilled whether or not the delete succeeded, so it shows what is on disk now.
    fillList(QString());
}

void TFOpenConf::Btn_ExportClick()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    const TextTable &t = m_app.texts;
    // The suggested file is the configuration name with the archive extension, in the home folder.
    QString path = m_desktop.saveFileName(this, t[Text::ExportCaption],
                                          QDir::home().filePath(name + u'.' + archiveExtension()),
                                          t[Text::ArchiveFilter]);
    if (path.isEmpty())
        return;
    // Only a name with no suffix at all gets the archive extension: backup gains it, but
    // backup.zip is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + archiveExtension();
    if (const WriteResult written =
            archiveServices().exportConfiguration(m_app.workspace.projectsDir(), name, path);
        !written.ok())
        m_desktop.showError(this, t[Text::ExportFailed] + u'\n' + written.error);
}

void TFOpenConf::Btn_ImportClick()
{
    const TextTable &t = m_app.texts;
    const QString path =
        m_desktop.openFileName(this, t[Text::ImportCaption], QDir::homePath(), t[Text::ArchiveFilter]);
    if (path.isEmpty())
        return;
    // The archive is loaded before any name is asked for; a refusal stops the import with nothing
    // installed.
    const ArchiveRead read = archiveServices().loadConfigurationArchive(path);
    if (read.refusal) {
        m_desktop.showError(this, t[Text::ImportRefused] + u'\n' + read.refusal->message(t));
        return;
    }
    const QString projects = m_app.workspace.projectsDir();
    // The same install step serves both paths: askName's attempt, and the direct install when the
    // archive's name is usable.
    const auto install = [&](const QString &name) {
        return installConfiguration(projects, name, read.content.files);
    };
    QString name = read.content.name;
    // checkConfigurationName answers a refusal when the name cannot be used here; otherwise the
    // install is tried directly under that name.
    if (checkConfigurationName(projects, name)) {
        // The archive's name is taken here (or is not a name this system takes): ask for another.
        name = askName(t[Text::Import], t[Text::AskImportName].arg(read.content.name),
                       freeConfigurationName(projects, read.content.name), install);
    } else if (const Outcome refused = install(name)) {
        m_desktop.showError(this, refused->message(t));
        // Clearing the name skips the refill after a failed install, as a cancelled askName does.
        name.clear();
    }
    if (!name.isEmpty())
        fillList(name);
}

} // namespace tessaro
