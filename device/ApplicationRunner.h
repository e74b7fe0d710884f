#pragma once

#include "DeviceMemory.h"

#include <QObject>
#include <QProcess>
#include <QStringList>

namespace tessaro {

// Runs the converter's application while the device is not in its boot loader: a child process of
// this program (`--application`), started from the image in bank 2 at 0x68000 when that image is
// sound, and ended when the boot loader takes over. A child process keeps the agent's and the Modbus
// library's state apart from the boot loader's, so every start reads the image afresh.
class ApplicationRunner : public QObject
{
    Q_OBJECT
public:
    // `arguments`: the options the application takes besides the image (address, ports, serial line).
    ApplicationRunner(DeviceMemory &memory, QString memoryFolder, QStringList arguments,
                      QObject *parent = nullptr);
    ~ApplicationRunner() override;

    void start();
    void stop();

signals:
    void logLine(const QString &line);

private:
    DeviceMemory &m_memory;
    QString m_folder;
    QStringList m_arguments;
    QProcess *m_process = nullptr;
};

} // namespace tessaro
