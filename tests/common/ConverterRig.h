#pragma once

// A configuration on its way to the simulated converter as a user would take it: editor files, the
// image made by tessaro-cli, the updater's job, and a tessaro-device with its application running;
// with the tools no one here wrote that talk to it (socat, mbpoll, net-snmp's commands, snmptrapd).
#include "common/DeviceProcess.h"
#include "common/JobWorkspace.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>

#include <memory>

namespace tessaro::test {

struct ToolRun
{
    int code = -1;
    QString out; // standard output
    QString err; // standard error
    QString all() const { return out + err; }
};

inline ToolRun runTool(const QString &program, const QStringList &args, int timeoutMs = 20000)
{
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QDir::tempPath());
    env.insert(QStringLiteral("SNMP_PERSISTENT_DIR"),
               QDir::tempPath() + QStringLiteral("/tessaro-snmp-tools"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    } else {
        r.code = p.exitCode();
    }
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// A background tool (socat, snmptrapd) for as long as the object lives; its output is collected.
class Background
{
public:
    Background(const QString &program, const QStringList &args)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), QDir::tempPath());
        m_process.setProcessEnvironment(env);
        m_process.start(program, args);
        m_process.waitForStarted(5000);
    }
    ~Background()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    QString output()
    {
        m_process.waitForReadyRead(50);
        m_out += QString::fromLocal8Bit(m_process.readAll());
        return m_out;
    }
    // Waits until the output holds `needle` (true) or `ms` pass (false).
    bool waitFor(const QString &needle, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!output().contains(needle)) {
            if (t.elapsed() > ms)
                return false;
        }
        return true;
    }

private:
    QProcess m_process;
    QString m_out;
};

inline QString baseMibs()
{
    return QStringLiteral(TESSARO_BASE_MIBS);
}

// A v2c get of temp1.0 (.1.3.6.1.4.1.32473.1.1.1.4.9.1.0) with community public; bytes 17 to 20 are the
// request id.
inline QByteArray getTemp1(quint32 requestId)
{
    QByteArray p = QByteArray::fromHex("303002010104067075626c6963a02302040000000002010002010030153013060f"
                                       "2b0601040181fd59010101040901000500");
    for (int k = 0; k < 4; ++k)
        p[17 + k] = char(requestId >> (24 - 8 * k) & 0xFF);
    return p;
}

// Sends `count` gets with at most `window` unanswered; answers how many answers came back.
inline int floodOfGets(QUdpSocket &socket, const QHostAddress &to, quint16 port, int count, int window)
{
    int sent = 0, answered = 0;
    QElapsedTimer quiet;
    quiet.start();
    while (answered < count && quiet.elapsed() < 2000) {
        while (sent < count && sent - answered < window)
            socket.writeDatagram(getTemp1(quint32(sent++)), to, port);
        if (socket.waitForReadyRead(200)) {
            while (socket.hasPendingDatagrams()) {
                socket.receiveDatagram();
                ++answered;
                quiet.restart();
            }
        } else if (sent - answered >= window) {
            answered = sent - window / 2; // lost ones: move the window on
        }
    }
    return answered;
}

// Writes one Modbus TCP frame and waits up to 2 s for a trap that holds `mustHold` (any trap when it is
// empty); then reads and drops the write's answer. The microseconds from the write to the trap's
// arrival, or -1 when none came.
inline qint64 microsToTrap(QTcpSocket &master, QUdpSocket &traps, const QByteArray &frame,
                           const QByteArray &mustHold = {})
{
    QElapsedTimer t;
    t.start();
    master.write(frame);
    master.flush();
    bool arrived = false;
    while (!arrived && t.elapsed() < 2000) {
        if (!traps.waitForReadyRead(100))
            continue;
        while (traps.hasPendingDatagrams())
            arrived = traps.receiveDatagram().data().contains(mustHold) || arrived;
    }
    const qint64 micros = arrived ? t.nsecsElapsed() / 1000 : -1;
    master.waitForReadyRead(100);
    master.readAll();
    return micros;
}

// Everything from the editor files to a running application.
struct ConverterRig
{
    QTemporaryDir dir;
    QString address, config, serialDevice, masterSide;
    quint16 snmpPort = 16100, modbusTcpPort = 15020, trapPort = 16200;
    std::unique_ptr<Background> pty;
    std::unique_ptr<DeviceProcess> device;
    QString failure;

    explicit ConverterRig(QString deviceAddress) : address(std::move(deviceAddress))
    {
        config = dir.filePath(QStringLiteral("PROJECTS/Plant"));
        QDir().mkpath(config + QStringLiteral("/bin"));
        QDir().mkpath(mibDir());
        serialDevice = dir.filePath(QStringLiteral("ttyDevice"));
        masterSide = dir.filePath(QStringLiteral("ttyMaster"));
    }

    // A folder of its own: net-snmp reads every file of a MIB folder, and a pseudo-terminal there would
    // hold it forever.
    QString mibDir() const { return dir.filePath(QStringLiteral("mibs")); }

    bool writeConfig(const QByteArray &parGen, const QByteArray &snmpTrap)
    {
        return writeFile(config + QStringLiteral("/ParGen.xml"), parGen) &&
               writeFile(config + QStringLiteral("/SNMP_Trap.xml"), snmpTrap);
    }

    QString bankFile() const { return config + QStringLiteral("/bin/bank.bin"); }

    // tessaro-cli image and mib.
    bool build()
    {
        ToolRun r = runTool(QStringLiteral(TESSARO_CLI),
                            {QStringLiteral("image"), config, QStringLiteral("-o"), bankFile()});
        if (r.code != 0)
            return fail(QStringLiteral("tessaro-cli image: ") + r.all());
        r = runTool(QStringLiteral(TESSARO_CLI), {QStringLiteral("mib"), config, QStringLiteral("-o"),
                                                  mibDir() + QStringLiteral("/GATEWAY.mib")});
        if (r.code != 0)
            return fail(QStringLiteral("tessaro-cli mib: ") + r.all());
        return true;
    }

    // The image and the MIB when not made yet, a pseudo-terminal pair, the device, then the updater's job.
    bool bringUp(bool serial = true)
    {
        const QString bank = bankFile();
        if (!QFile::exists(bank) && !build())
            return false;
        QStringList extra{QStringLiteral("--snmp-port"),  QString::number(snmpPort),
                          QStringLiteral("--trap-port"),  QString::number(trapPort),
                          QStringLiteral("--modbus-tcp"), QString::number(modbusTcpPort)};
        if (serial) {
            pty = std::make_unique<Background>(
                QStringLiteral("socat"), QStringList{QStringLiteral("pty,raw,echo=0,link=") + serialDevice,
                                                     QStringLiteral("pty,raw,echo=0,link=") + masterSide});
            QElapsedTimer t;
            t.start();
            while (!(QFile::exists(serialDevice) && QFile::exists(masterSide)) && t.elapsed() < 5000)
                QThread::msleep(20);
            if (!QFile::exists(serialDevice))
                return fail(QStringLiteral("socat made no pseudo-terminals"));
            extra << QStringLiteral("--serial") << serialDevice;
        }
        device = std::make_unique<DeviceProcess>(address, dir.filePath(QStringLiteral("mem")), extra);
        if (!device->ready())
            return fail(QStringLiteral("the device did not start: ") + QString::fromUtf8(device->log()));
        ToolRun r;
        return sendImage();
    }

    // The updater's job for the configuration's image; true once the application runs it.
    bool sendImage()
    {
        JobWorkspace ws(address, QByteArray(), readFile(bankFile()), false);
        ws.input.firmware = false;
        ws.input.configuration = true;
        ws.input.readConfiguration = true;
        if (!ws.writeJob())
            return fail(QStringLiteral("no job written"));
        const qsizetype runs = device->log().count("application: running");
        const ToolRun r =
            runTool(QStringLiteral(TESSARO_UPDATER),
                    {QStringLiteral("--no-window"), QStringLiteral("--job"), ws.jobPath()}, 60000);
        if (r.code != 0)
            return fail(QStringLiteral("updater: ") + r.all());
        QElapsedTimer t;
        t.start();
        while (device->log().count("application: running") == runs) {
            if (t.elapsed() > 10000)
                return fail(QStringLiteral("the application did not start: ") +
                            QString::fromUtf8(device->log()));
        }
        return true;
    }

    bool waitForLog(const char *needle, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!device->log().contains(needle)) {
            if (t.elapsed() > ms)
                return fail(QStringLiteral("the device never said \"%1\": ").arg(QLatin1String(needle)) +
                            QString::fromUtf8(device->log()));
        }
        return true;
    }

    bool fail(const QString &why)
    {
        failure = why;
        return false;
    }

    // mbpoll on the serial line (RTU, the image's settings) or over Modbus TCP; registers 0-based.
    ToolRun mbpoll(bool rtu, const QStringList &what, const QStringList &values = {}) const
    {
        QStringList args{QStringLiteral("-0"), QStringLiteral("-1"), QStringLiteral("-a"),
                         QStringLiteral("7"),  QStringLiteral("-o"), QStringLiteral("2")};
        if (rtu)
            args << QStringLiteral("-m") << QStringLiteral("rtu") << QStringLiteral("-b")
                 << QStringLiteral("9600") << QStringLiteral("-P") << QStringLiteral("even") << what
                 << masterSide;
        else
            args << QStringLiteral("-m") << QStringLiteral("tcp") << QStringLiteral("-p")
                 << QString::number(modbusTcpPort) << what << address;
        return runTool(QStringLiteral("mbpoll"), args + values);
    }
    // The values mbpoll printed, "[n]: value" a line.
    static QList<qlonglong> mbpollValues(const QString &out)
    {
        QList<qlonglong> values;
        static const QRegularExpression line(QStringLiteral("^\\[\\d+\\]:\\s+(\\S+)"),
                                             QRegularExpression::MultilineOption);
        for (auto it = line.globalMatch(out); it.hasNext();) {
            const QString v = it.next().captured(1);
            bool ok = false;
            values << (v.startsWith(QStringLiteral("0x")) ? v.mid(2).toLongLong(&ok, 16) : v.toLongLong(&ok));
        }
        return values;
    }

    QStringList snmpArgs(const QString &community, const QString &version = QStringLiteral("2c")) const
    {
        return {QStringLiteral("-v") + version,
                QStringLiteral("-c"),
                community,
                QStringLiteral("-M"),
                baseMibs() + u':' + mibDir(),
                QStringLiteral("-m"),
                QStringLiteral("GATEWAY"),
                QStringLiteral("-t"),
                QStringLiteral("1"),
                QStringLiteral("-r"),
                QStringLiteral("0"),
                address + u':' + QString::number(snmpPort)};
    }
    ToolRun snmpget(const QString &community, const QString &object,
                    const QString &version = QStringLiteral("2c")) const
    {
        return runTool(QStringLiteral("snmpget"),
                       QStringList{QStringLiteral("-Oqv")} + snmpArgs(community, version) +
                           QStringList{QStringLiteral("GATEWAY::") + object + QStringLiteral(".0")});
    }
    ToolRun snmpset(const QString &community, const QString &object, const QString &type,
                    const QString &value) const
    {
        // A numeric name bypasses the tool's own type check, so that the agent's shows.
        const QString name = object.startsWith(u'.') ? object : QStringLiteral("GATEWAY::") + object;
        return runTool(QStringLiteral("snmpset"), QStringList{QStringLiteral("-Oqv"), QStringLiteral("-Ir")} +
                                                      snmpArgs(community) +
                                                      QStringList{name + QStringLiteral(".0"), type, value});
    }
};

} // namespace tessaro::test
