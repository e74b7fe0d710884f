#pragma once

#include <QIODevice>

namespace tessaro::test {

// Passes the first `limit` bytes written to it on to `target`, then fails every write, like a disk
// that fills up in the middle of a save.
class FailDevice : public QIODevice
{
public:
    FailDevice(QIODevice &target, qint64 limit) : m_target(target), m_limit(limit) {}

    qint64 passed() const { return m_passed; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        if (m_passed >= m_limit) {
            setErrorString(QStringLiteral("device full"));
            return -1;
        }
        const qint64 n = m_target.write(data, qMin(len, m_limit - m_passed));
        if (n > 0)
            m_passed += n;
        return n;
    }

private:
    QIODevice &m_target;
    qint64 m_limit;
    qint64 m_passed = 0;
};

} // namespace tessaro::test
