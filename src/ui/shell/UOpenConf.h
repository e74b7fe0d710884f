#pragma once

#include "ui/common/FamilyDialog.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tessaro {

class AppState;
class Desktop;
struct Refusal;

// Step 1, open configuration: lists the configuration folders; on OK `Name_Conf` holds the choice.
// Beside the list, the selected configuration is renamed, duplicated, deleted or exported, and an
// archive imported.
class TFOpenConf : public FamilyDialog
{
    Q_OBJECT
public:
    TFOpenConf(AppState &app, Desktop &desktop, QWidget *parent = nullptr);

    void Set_Lang();
    void FormShow() override;
    void ListBox1Click();
    void Btn_RenameClick();
    void Btn_DuplicateClick();
    void Btn_DeleteClick();
    void Btn_ExportClick();
    void Btn_ImportClick();

    QString Name_Conf;

    QLabel *Label1;
    QListWidget *ListBox1;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;
    QPushButton *Btn_Rename;
    QPushButton *Btn_Duplicate;
    QPushButton *Btn_Delete;
    QPushButton *Btn_Export;
    QPushButton *Btn_Import;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Fills the list again and selects `name` (the first line when it is not there).
    void fillList(const QString &name);
    QString selectedName() const;
    void applyEnabling();
    // Asks for a name (offering `offered`) until `attempt` takes it or the user cancels; answers the
    // name taken, or an empty text.
    QString askName(const QString &title, const QString &label, QString offered,
                    const std::function<std::optional<Refusal>(const QString &)> &attempt);

    AppState &m_app;
    Desktop &m_desktop;
};

} // namespace tessaro
