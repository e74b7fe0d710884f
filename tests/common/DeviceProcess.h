#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tessaro::test {

// A loopback address for one device of one test program: "2.5" gives 127.N.2.5. The first part names
// the test program, so programs never share an address when CTest runs them side by side; N follows
// the process id, so that runs from other checkouts on the same machine seldom meet either.
inline QString testAddress(const QString &programAndCase)
{
    static const int n = 20 + int(QCoreApplication::applicationPid() % 200);
    return QStringLiteral("127.%1.%2").arg(n).arg(programAndCase);
}

// A tessaro-device process on its own loopback address, for as long as the object lives. Each test
// program uses its own 127.x.y.z addresses, so that tests run side by side on the same ports.
class DeviceProcess
{
public:
    DeviceProcess(const QString &address, const QString &memoryDir, const QStringList &extra = {})
        : m_memory(memoryDir)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(
            QStringLiteral(TESSARO_DEVICE),
            QStringList{QStringLiteral("--address"), address, QStringLiteral("--memory"), memoryDir} + extra);
        // Ready once it says where it listens.
        while (m_process.waitForReadyRead(10000)) {
            m_log += m_process.readAll();
            if (m_log.contains("listening on")) {
                m_ready = true;
                break;
            }
        }
    }
    ~DeviceProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool ready() const { return m_ready; }
    // What the device has logged so far (its output is read until it has been quiet for 200 ms).
    QByteArray log()
    {
        m_log += m_process.readAll();
        while (m_process.waitForReadyRead(200))
            m_log += m_process.readAll();
        return m_log;
    }
    QByteArray bank(int n) const
    {
        QFile f(QDir(m_memory).filePath(QStringLiteral("bank%1.bin").arg(n)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // registers.json with the writes that registers.log holds since, as the device sees them.
    QJsonObject registers() const
    {
        QFile f(QDir(m_memory).filePath(QStringLiteral("registers.json")));
        QJsonObject o =
            f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
        QJsonObject regs = o.value(QStringLiteral("registers")).toObject();
        QFile log(QDir(m_memory).filePath(QStringLiteral("registers.log")));
        if (log.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : log.readAll().split('\n')) {
                const qsizetype space = line.indexOf(' ');
                if (space < 0)
                    continue;
                const QString key = QString::fromLatin1(line.left(space)),
                              value = QString::fromUtf8(line.mid(space + 1));
                if (key == QLatin1String("mode"))
                    o.insert(key, value);
                else
                    regs.insert(key, value);
            }
        }
        o.insert(QStringLiteral("registers"), regs);
        return o;
    }

private:
    QString m_memory;
    QProcess m_process;
    QByteArray m_log;
    bool m_ready = false;
};

} // namespace tessaro::test
