#pragma once

#include "ui/platform/Desktop.h"

#include <QDialog>
#include <QDir>
#include <QStringList>
#include <functional>
#include <optional>

namespace tessaro {

// A scripted desktop: records every message and address, answers confirmations from a script, and
// runs modal dialogs by showing them and handing them to the next scripted step.
class FakeDesktop : public Desktop
{
public:
    QStringList errors;
    QStringList questions;
    QList<QUrl> urls;
    QList<bool> answers;                              // next answers to askYesNo; No when empty
    QStringList savePaths;                            // next answers to saveFileName; cancel when empty
    QStringList openPaths;                            // next answers to openFileName; cancel when empty
    QList<std::function<void(QDialog &)>> modalSteps; // what the user does in each next modal dialog
    QStringList modalShown;                           // object names of the dialogs shown
    QList<std::optional<QString>> textAnswers;        // next answers to askText; cancel when empty
    QStringList textPrompts;                          // "label|offered text" of every askText
    bool trashAvailable = true;
    QStringList trashed; // paths moved to the trash (and removed)

    void showError(QWidget *, const QString &text) override { errors << text; }
    bool askYesNo(QWidget *, const QString &text) override
    {
        questions << text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return savePaths.isEmpty() ? QString() : savePaths.takeFirst();
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return openPaths.isEmpty() ? QString() : openPaths.takeFirst();
    }
    void openUrl(const QUrl &url) override { urls << url; }
    std::optional<QString> askText(QWidget *, const QString &, const QString &label,
                                   const QString &text) override
    {
        textPrompts << label + u'|' + text;
        return textAnswers.isEmpty() ? std::nullopt : textAnswers.takeFirst();
    }
    bool available() const override { return trashAvailable; }
    WriteResult moveToTrash(const QString &path) override
    {
        trashed << path;
        if (!QDir(path).removeRecursively())
            return failure(QStringLiteral("cannot remove ") + path);
        return {};
    }
    int runModal(QDialog &dialog) override
    {
        modalShown << dialog.objectName();
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        if (!modalSteps.isEmpty())
            modalSteps.takeFirst()(dialog);
        if (dialog.isVisible())
            dialog.done(QDialog::Rejected); // the test is over: closes without the window's question
        return dialog.result();
    }
};

} // namespace tessaro
