#pragma once

#include "JobRunner.h"
#include "RunRecord.h"
#include "core/text/TextTable.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTreeWidget;

namespace tessaro {

class Desktop;

// The updater's window: the device address, a row per operation with its file, the progress of the
// bytes sent and read back, a log and the final result. It stays open until the user closes it;
// closing it while the job runs asks first, then stops the job. Every run is kept in the log beside the job.
class UpdateWindow : public QWidget
{
    Q_OBJECT
public:
    // `load` is the job as read from `jobPath`; when it failed the window shows why and runs nothing.
    UpdateWindow(const QString &jobPath, const JobRead &load, RunTiming timing = {},
                 QWidget *parent = nullptr);
    ~UpdateWindow() override;

    // Starts the job in a worker thread (once).
    void start();
    bool running() const;
    int exitCode() const { return m_exitCode; }
    // The question asked before a running transfer is stopped goes through `desktop` (tests put a
    // scripted one here); without one, a message box asks.
    void setDesktop(Desktop *desktop) { m_desktop = desktop; }
    QString logPath() const { return m_record.logPath(); }

signals:
    void finished(int exitCode);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showResult(const JobRunner::Result &result);
    void appendLog(const QString &line);
    // The button reads Stop while the job runs, Close once it has ended.
    void showRunning(bool running);
    bool askStop();

    std::unique_ptr<JobRunner> m_runner;
    QThread *m_thread = nullptr;
    JobRunner::Result m_result;
    int m_exitCode = -1;
    bool m_closeWhenDone = false;
    TextTable m_texts;
    RunRecord m_record;
    Desktop *m_desktop = nullptr;
    std::unique_ptr<Desktop> m_ownDesktop;

    QLabel *L_Device;
    QTreeWidget *TV_Operations;
    QProgressBar *PB_Progress;
    QPlainTextEdit *M_Log;
    QLabel *L_Result;
    QPushButton *Btn_Close;
};

} // namespace tessaro
