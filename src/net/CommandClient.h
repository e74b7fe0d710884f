#pragma once

#include "core/update/TftpWindow.h"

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
    int tries = 0; // how often the command was sent
};

// Sends command datagrams to one device and waits for their answers, sending again on the same
// adaptive time-out as the transfers (RetryTimer), at most `tries` times. Blocking: used from the
// updater's worker thread.
class CommandClient
{
public:
    CommandClient(const QHostAddress &device, RetryTimer &timer, const std::atomic_bool &cancelled,
                  int tries = RetryTimer::Tries);

    CommandOutcome send(quint16 port, quint8 command, const QByteArray &payload = {});

private:
    QHostAddress m_device;
    RetryTimer &m_timer;
    const std::atomic_bool &m_cancelled;
    int m_tries;
    QUdpSocket m_socket;
    quint16 m_sequence = 0;
};

} // namespace tessaro
