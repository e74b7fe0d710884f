#pragma once

#include "JobRunner.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTreeWidget;

namespace tessaro {

// The updater's window: the device address, a row per operation with its file, the progress of the
// bytes sent and read back, a log and the final result. It stays open until the user closes it;
// closing it while the job runs stops the job first.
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

signals:
    void finished(int exitCode);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showResult(const JobRunner::Result &result);
    void appendLog(const QString &line);

    std::unique_ptr<JobRunner> m_runner;
    QThread *m_thread = nullptr;
    JobRunner::Result m_result;
    int m_exitCode = -1;
    bool m_closeWhenDone = false;

    QLabel *L_Device;
    QTreeWidget *TV_Operations;
    QProgressBar *PB_Progress;
    QPlainTextEdit *M_Log;
    QLabel *L_Result;
    QPushButton *Btn_Close;
};

} // namespace tessaro
