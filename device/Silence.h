#pragma once

#include <QtGlobal>
#include <optional>

namespace tessaro {

// A device that hangs part-way through a job. It counts what moves the job on: each command, TFTP
// request, data block and acknowledgement it takes in for the first time (a repeat sent again after a
// lost answer does not count, so the count does not depend on timing). Once it has answered the
// `after`-th, it falls silent: it takes in nothing more and sends nothing, not even its own
// retransmissions. Without a limit it never falls silent; with 0 it is silent from the start. One
// object serves every socket of the device, so the count is the device's own.
class Silence
{
public:
    explicit Silence(std::optional<quint64> after = std::nullopt)
        : m_after(after), m_silent(after && *after == 0)
    {
    }

    bool silent() const { return m_silent; }
    // A datagram that moved the job on has been answered.
    void took()
    {
        if (m_after && !m_silent && ++m_taken >= *m_after)
            m_silent = true;
    }

private:
    std::optional<quint64> m_after;
    quint64 m_taken = 0;
    bool m_silent;
};

} // namespace tessaro
