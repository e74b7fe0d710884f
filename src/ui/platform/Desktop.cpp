/*
 * Implements Desktop with Qt's standard message boxes, file and input dialogs, QDesktopServices
 * and QDialog::exec, each method a thin call. Message boxes take the model code as their title. A
 * cancel comes back as an empty path from the file dialogs, or as nothing from askText.
 */
#include "ui/platform/Desktop.h"

#include "core/shell/ModelIdentity.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace tessaro {

void QtDesktop::showError(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, ModelIdentity::modelCode(), text, QMessageBox::Ok);
}

bool QtDesktop::askYesNo(QWidget *parent, const QString &text)
{
    // No is the default button, so Enter declines, and any answer other than Yes returns false.
    return QMessageBox::question(parent, ModelIdentity::modelCode(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

QString QtDesktop::saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                const QString &filter)
{
    // The callers ask before replacing a file, in their own words.
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtDesktop::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

void QtDesktop::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

int QtDesktop::runModal(QDialog &dialog)
{
    // The exec result, QDialog::Accepted or Rejected, is passed through unchanged.
    return dialog.exec();
}

std::optional<QString> QtDesktop::askText(QWidget *parent, const QString &title, const QString &label,
                                          const QString &text)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    // ok is false only when the dialog is cancelled, so an accepted empty answer still comes back
    // as an empty string rather than nothing.
    return ok ? std::optional<QString>(answer) : std::nullopt;
}

} // namespace tessaro
