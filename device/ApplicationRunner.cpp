/*
 * Starts and stops the application child process of the simulated device. start reads the image
 * region of bank 2 and checks it. It then copies the image into a fresh scratch folder and runs
 * this same program with --application, the copy, the scratch folder and the stored arguments. The
 * finished handler clears m_process so a later start can run again. stop ends a running child,
 * first with terminate and then by force, and the destructor calls it too.
 */
#include "ApplicationRunner.h"

#include "core/common/SaveFile.h"
#include "core/image/ImageDecoder.h"
#include "core/image/ImageParameters.h"

#include <QCoreApplication>
#include <QDir>

namespace tessaro {

namespace {
constexpr int ImageBank = 2;
}

ApplicationRunner::ApplicationRunner(DeviceMemory &memory, QString memoryFolder, QStringList arguments,
                                     QObject *parent)
    : QObject(parent), m_memory(memory), m_folder(std::move(memoryFolder)), m_arguments(std::move(arguments))
{
}

ApplicationRunner::~ApplicationRunner()
{
    stop();
}

void ApplicationRunner::start()
{
    // At most one child runs; start while one is running does nothing.
    if (m_process)
        return;
    const auto image = m_memory.read(ImageBank, ImageLayout::DeviceBase, ImageLayout::ImageSize);
    if (!image) {
        emit logLine(QStringLiteral("application not started: bank %1 cannot hold an image at 0x68000")
                         .arg(ImageBank));
        return;
    }
    const Result<> check = checkImage(*image);
    if (!check.ok()) {
        emit logLine(QStringLiteral("application not started: bank %1 holds no sound image at 0x68000 (%2)")
                         .arg(ImageBank)
                         .arg(check.error));
        return;
    }
    const QString scratch = QDir(m_folder).filePath(QStringLiteral("application"));
    // The scratch folder is removed and made again on every start, so nothing from the previous
    // run remains.
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    // The application runs the image checked here, whatever is written to the bank meanwhile.
    const QString imageFile = QDir(scratch).filePath(QStringLiteral("image.bin"));
    const WriteResult written = saveFileWhole(imageFile, *image);
    if (!written.ok()) {
        emit logLine(QStringLiteral("application not started: %1").arg(written.error));
        return;
    }
    m_process = new QProcess(this);
    // The child's output goes straight to this program's own stdout and stderr.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        emit logLine(QStringLiteral("application ended (%1)")
                         .arg(status == QProcess::CrashExit ? QStringLiteral("stopped")
                                                            : QStringLiteral("exit code %1").arg(code)));
        m_process->deleteLater();
        m_process = nullptr;
    });
    m_process->start(
        QCoreApplication::applicationFilePath(),
        QStringList{QStringLiteral("--application"), imageFile, QStringLiteral("--scratch"), scratch} +
            m_arguments);
}

void ApplicationRunner::stop()
{
    if (!m_process)
        return;
    QProcess *p = m_process;
    // m_process is cleared and the child disconnected before terminate, so the finished handler
    // neither logs "application ended" nor touches m_process. The child gets 3 s after terminate,
    // then kill and another 3 s.
    m_process = nullptr;
    p->disconnect(this);
    p->terminate();
    if (!p->waitForFinished(3000)) {
        p->kill();
        p->waitForFinished(3000);
    }
    emit logLine(QStringLiteral("application stopped"));
    p->deleteLater();
}

} // namespace tessaro
