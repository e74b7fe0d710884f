#pragma once

#include <QString>
#include <QUrl>

class QDialog;
class QWidget;

namespace tessaro {

// Everything a window does that leaves the process or waits for the user: message boxes, the
// save-file dialog, the web browser and modal dialogs. Tests put a scripted double in its place.
class Desktop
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
};

} // namespace tessaro
