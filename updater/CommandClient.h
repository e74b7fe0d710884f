#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QUdpSocket>
#include <atomic>

namespace tessaro {

struct CommandOutcome
{
    bool answered = false;
    quint8 status = 0;
    QByteArray payload;
};

// Sends command datagrams to one device and waits for their answers, retrying a few times. Blocking:
// used from the updater's worker thread.
class CommandClient
{
public:
    CommandClient(const QHostAddress &device, int tryMs, int tries, const std::atomic_bool &cancelled);

    CommandOutcome send(quint16 port, quint8 command, const QByteArray &payload = {});

private:
    QHostAddress m_device;
    int m_tryMs;
    int m_tries;
    const std::atomic_bool &m_cancelled;
    QUdpSocket m_socket;
    quint16 m_sequence = 0;
};

} // namespace tessaro
