#pragma once

#include "DeviceMemory.h"
#include "Silence.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>
#include <memory>

namespace tessaro {

class TftpTransfer;

struct DeviceSettings
{
    QHostAddress address;
    quint16 applicationPort = 0;
    QList<quint16> bootPorts;
    quint32 protectionAddress = 0;
    quint32 protection = 0;
    // Faults, for the updater's failure paths.
    std::optional<quint64> silentAfter; // answers this many datagrams, then nothing (0: nothing at all)
    int delayMs = 0;                    // every answer and every TFTP packet leaves this late
    bool corruptRead = false;           // one byte of every read-back is wrong
    bool unlocked = false;              // accepts writes without the protection code (plain TFTP clients)
};

// The converter's boot loader and the command port of its application: command datagrams on the
// application port and on the boot ports, TFTP requests on the boot ports.
class BootLoader : public QObject
{
    Q_OBJECT
public:
    // TFTP transfers served at a time; more are refused as "busy".
    static constexpr int MaxTransfers = 4;

    BootLoader(DeviceSettings settings, DeviceMemory &memory, QObject *parent = nullptr);
    // Binds every port; the error names the port that could not be bound.
    Result<> start();

signals:
    void logLine(const QString &line);
    // The application stops when the boot loader starts, and starts again at GoToApp.
    void bootLoaderRunning(bool running);

private:
    struct Answered
    {
        QHostAddress peer;
        quint16 port = 0;
        quint16 sequence = 0;
        quint8 command = 0;
        QByteArray answer;
        bool valid = false;
    };

    void onReadyRead(QUdpSocket *socket, bool bootPort);
    void onCommand(QUdpSocket *socket, bool bootPort, const QByteArray &bytes, const QHostAddress &from,
                   quint16 port);
    void onRequest(QUdpSocket *socket, const QByteArray &bytes, const QHostAddress &from, quint16 port);
    quint8 execute(bool bootPort, quint8 command, const QByteArray &payload, QByteArray *answer);
    void reply(QUdpSocket *socket, const QByteArray &bytes, const QHostAddress &to, quint16 port);
    void enterBootLoader();
    // The mode kept in the memory folder for whoever watches the device.
    void recordMode(const QString &mode);
    // The answer to a command that changed the memory; the answer has no room for why it failed, so
    // the log says it.
    quint8 memoryStatus(const WriteResult &changed, quint8 command);
    void log(const QString &line) { emit logLine(line); }

    DeviceSettings m_settings;
    DeviceMemory &m_memory;
    Silence m_silence;
    std::vector<std::unique_ptr<QUdpSocket>> m_sockets;
    bool m_bootLoader = false;
    bool m_unlocked = false;
    Answered m_last;
    QList<TftpTransfer *> m_transfers;
};

} // namespace tessaro
