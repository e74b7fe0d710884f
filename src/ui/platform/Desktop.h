#pragma once

#include "core/shell/ConfigFiles.h"

#include <QString>
#include <QUrl>
#include <optional>

class QDialog;
class QWidget;

namespace tessaro {

// Everything a window does that leaves the process or waits for the user: message boxes, the
// file dialogs, the web browser, modal dialogs and the trash. Tests put a scripted double in its place.
class Desktop : public Trash
{
public:
    virtual ~Desktop() = default;

    // Error box with an OK button.
    virtual void showError(QWidget *parent, const QString &text) = 0;
    // Confirmation box with Yes and No; true for Yes.
    virtual bool askYesNo(QWidget *parent, const QString &text) = 0;
    // Save-file dialog; an empty text when cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    // Open-file dialog; an empty text when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual void openUrl(const QUrl &url) = 0;
    // Shows a dialog modally and answers its result (QDialog::Accepted or Rejected).
    virtual int runModal(QDialog &dialog) = 0;
    // A one-line text asked for, `text` offered; nothing when cancelled.
    virtual std::optional<QString> askText(QWidget *parent, const QString &title, const QString &label,
                                           const QString &text) = 0;
};

// The real desktop: QMessageBox, QFileDialog, QDesktopServices, QDialog::exec.
class QtDesktop : public Desktop
{
public:
    void showError(QWidget *parent, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &text) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    void openUrl(const QUrl &url) override;
    int runModal(QDialog &dialog) override;
    std::optional<QString> askText(QWidget *parent, const QString &title, const QString &label,
                                   const QString &text) override;
    bool available() const override { return m_trash.available(); }
    WriteResult moveToTrash(const QString &path) override { return m_trash.moveToTrash(path); }

private:
    SystemTrash m_trash;
};

} // namespace tessaro
