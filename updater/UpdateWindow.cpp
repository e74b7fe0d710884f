/*
 * Builds the updater's window for one job and follows that job while it runs on a worker thread.
 * The constructor lays out the widgets, writes one table row per operation and wires JobRunner's
 * logLine, operationState and progress signals to the log, the rows and the bar; log lines and
 * state changes are also written to the RunRecord. start launches JobRunner::run on a QThread, and
 * when the thread finishes, showResult shows and records the result and emits finished. closeEvent
 * and the destructor cancel the runner and wait for it, so that run has ended before the window
 * goes away.
 */
#include "UpdateWindow.h"

#include "ui/platform/Desktop.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The window's own texts in the table.
enum : int {
    TextStop = 2210,
    TextClose = 2211,
    TextStopQuestion = 2212,
    TextLogPath = 2213,
    TextLogNotKept = 2214,
    TextProgressSent = 2215,
    TextProgressReadBack = 2216,
};

// True when any operation of the job asks for read-back; this decides which progress text the bar
// shows.
bool readsBack(const JobRead &load)
{
    for (const JobOperation &op : load.value.operations) {
        if (op.readBack)
            return true;
    }
    return false;
}

} // namespace

UpdateWindow::UpdateWindow(const QString &jobPath, const JobRead &load, RunTiming timing, QWidget *parent)
    : QWidget(parent), m_texts(updaterTexts(jobPath)), m_record(jobPath, load)
{
    setObjectName(QStringLiteral("UpdateWindow"));
    // A job that failed to load, or one without a title, gets the fixed title.
    setWindowTitle(load.ok() && !load.value.title.isEmpty() ? load.value.title
                                                            : QStringLiteral("Ethernet Update"));
    resize(760, 520);

    L_Device = new QLabel(this);
    L_Device->setObjectName(QStringLiteral("L_Device"));
    QFont big = L_Device->font();
    big.setPointSizeF(big.pointSizeF() * 1.2);
    big.setBold(true);
    L_Device->setFont(big);
    L_Device->setText(load.ok() ? QStringLiteral("Device %1").arg(load.value.deviceAddress)
                                : QStringLiteral("No job to carry out"));

    TV_Operations = new QTreeWidget(this);
    TV_Operations->setObjectName(QStringLiteral("TV_Operations"));
    TV_Operations->setRootIsDecorated(false);
    TV_Operations->setHeaderLabels({QStringLiteral("#"), QStringLiteral("File"),
                                    QStringLiteral("Destination"), QStringLiteral("Read-back"),
                                    QStringLiteral("State")});
    // load.ok() in the loop condition leaves the table empty for a job that failed to load.
    for (int i = 0; load.ok() && i < load.value.operations.size(); ++i) {
        const JobOperation &op = load.value.operations[i];
        auto *item = new QTreeWidgetItem(TV_Operations);
        item->setText(0, QString::number(i + 1));
        item->setText(1, QDir::toNativeSeparators(op.fileName));
        item->setToolTip(1, item->text(1));
        item->setText(2, JobRunner::destination(op));
        item->setText(3, op.readBack ? QStringLiteral("yes") : QStringLiteral("no"));
        item->setText(4, QStringLiteral("waiting"));
    }
    TV_Operations->header()->setStretchLastSection(false);
    TV_Operations->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TV_Operations->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Room for every operation (the configurator's jobs have at most two), without a scroll bar.
    const int rows = int(qBound(2, TV_Operations->topLevelItemCount(), 6));
    // sizeHintForRow yields -1 when there are no rows, so the font height plus 4 is used then, and
    // whenever it is larger.
    const int rowHeight = qMax(TV_Operations->sizeHintForRow(0), fontMetrics().height() + 4);
    TV_Operations->setFixedHeight(rows * rowHeight + TV_Operations->header()->sizeHint().height() +
                                  2 * TV_Operations->frameWidth() + 4);

    PB_Progress = new QProgressBar(this);
    PB_Progress->setObjectName(QStringLiteral("PB_Progress"));
    PB_Progress->setRange(0, 100);
    PB_Progress->setValue(0);
    // Read-back is spoken of only when the job reads back.
    PB_Progress->setFormat(m_texts[load.ok() && readsBack(load) ? TextProgressReadBack : TextProgressSent]);

    M_Log = new QPlainTextEdit(this);
    M_Log->setObjectName(QStringLiteral("M_Log"));
    M_Log->setReadOnly(true);
    M_Log->setLineWrapMode(QPlainTextEdit::WidgetWidth); // long paths and messages stay readable

    L_Result = new QLabel(this);
    L_Result->setObjectName(QStringLiteral("L_Result"));
    L_Result->setWordWrap(true);
    L_Result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    L_Result->setFont(big);

    Btn_Close = new QPushButton(m_texts[TextClose], this);
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    // Clicking goes through closeEvent, so while the job runs the button, then labelled Stop, asks
    // before stopping.
    connect(Btn_Close, &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(L_Device);
    layout->addWidget(TV_Operations);
    layout->addWidget(PB_Progress);
    layout->addWidget(M_Log, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(L_Result, 1);
    bottom->addWidget(Btn_Close, 0, Qt::AlignBottom);
    layout->addLayout(bottom);

    M_Log->appendPlainText(QStringLiteral("Job: %1").arg(QDir::toNativeSeparators(jobPath)));
    M_Log->appendPlainText(m_texts[TextLogPath].arg(QDir::toNativeSeparators(m_record.logPath())));
    // A job that failed to load ends here: no runner is made, so start does nothing, and the
    // result is shown at once with ExitJobFile.
    if (!load.ok()) {
        showResult({ExitJobFile, load.error});
        return;
    }
    m_runner = std::make_unique<JobRunner>(load.value, timing);
    connect(m_runner.get(), &JobRunner::logLine, this, &UpdateWindow::appendLog);
    // Each state change goes to the record as well as to the State column; an index outside the
    // table reaches only the record.
    connect(m_runner.get(), &JobRunner::operationState, this, [this](int index, const QString &state) {
        m_record.add(QStringLiteral("Operation %1: %2").arg(index + 1).arg(state));
        if (QTreeWidgetItem *item = TV_Operations->topLevelItem(index))
            item->setText(4, state);
    });
    connect(m_runner.get(), &JobRunner::progress, this, [this](qint64 done, qint64 total) {
        // Example: 512 of 2048 bytes gives 25; a total of 0 shows the bar full. done * 100 is
        // worked out in 64 bits before the division.
        PB_Progress->setValue(total > 0 ? int(done * 100 / total) : 100);
    });
}

UpdateWindow::~UpdateWindow()
{
    // Cancel and wait before the members go, because the worker's lambda still uses m_runner and
    // writes m_result.
    if (m_thread) {
        m_runner->cancel();
        m_thread->wait();
    }
}

void UpdateWindow::start()
{
    // With no runner (failed load), or once a thread exists, nothing starts, so the job runs at
    // most once.
    if (!m_runner || m_thread)
        return;
    L_Result->setText(QStringLiteral("Working..."));
    showRunning(true);
    // m_result is written on the worker thread and read only in the finished handler below, after
    // run has returned.
    m_thread = QThread::create([this] { m_result = m_runner->run(); });
    // Parented to the window so the thread object is deleted with it, after the destructor has
    // waited.
    m_thread->setParent(this);
    // Runs in the window's thread. If the user chose to stop, the close that was ignored then is
    // made again here.
    connect(m_thread, &QThread::finished, this, [this] {
        showRunning(false);
        showResult(m_result);
        if (m_closeWhenDone)
            close();
    });
    m_thread->start();
}

bool UpdateWindow::running() const
{
    return m_thread && !m_thread->isFinished();
}

void UpdateWindow::showResult(const JobRunner::Result &result)
{
    // exitCode() returns -1 until this runs.
    m_exitCode = result.exitCode;
    const bool ok = result.exitCode == ExitSuccess;
    if (ok)
        PB_Progress->setValue(100);
    L_Result->setStyleSheet(ok ? QStringLiteral("color: #1b7f2a") : QStringLiteral("color: #b00020"));
    L_Result->setText(ok ? result.message : QStringLiteral("Failed: %1").arg(result.message));
    appendLog(ok ? result.message
                 : QStringLiteral("FAILED (exit code %1): %2").arg(result.exitCode).arg(result.message));
    // A failure to finish the record is written straight to the on-screen log, not through
    // appendLog into the record.
    if (const WriteResult kept = m_record.finish(result.exitCode, result.message); !kept.ok())
        M_Log->appendPlainText(m_texts[TextLogNotKept].arg(kept.error));
    emit finished(result.exitCode);
}

void UpdateWindow::appendLog(const QString &line)
{
    M_Log->appendPlainText(line);
    // Every log line is also kept in the run record beside the job.
    m_record.add(line);
}

void UpdateWindow::showRunning(bool running)
{
    Btn_Close->setText(m_texts[running ? TextStop : TextClose]);
}

bool UpdateWindow::askStop()
{
    // A QtDesktop is made on first use when none was set, and kept for later questions.
    if (!m_desktop) {
        m_ownDesktop = std::make_unique<QtDesktop>();
        m_desktop = m_ownDesktop.get();
    }
    return m_desktop->askYesNo(this, m_texts[TextStopQuestion]);
}

void UpdateWindow::closeEvent(QCloseEvent *event)
{
    if (running()) {
        // Stopping mid-transfer leaves the device in its boot loader: the user says so first. The
        // transfer then stops; the window closes when the worker has ended.
        if (m_closeWhenDone || !askStop()) {
            event->ignore();
            return;
        }
        // The question is answered in a nested loop, during which the worker may finish.
        if (!running()) { // the job ended while the question was open
            event->accept();
            return;
        }
        // The close is ignored for now; the finished handler in start calls close again once the
        // worker has ended, and running() then no longer holds it back.
        m_closeWhenDone = true;
        m_runner->cancel();
        L_Result->setText(QStringLiteral("Stopping..."));
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace tessaro
