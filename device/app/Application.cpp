/*
 * Runs the simulated converter from the decoded image and the settings. start() builds the Modbus
 * slave over the two arrays, hooks its log, write and coil callbacks back into this object, opens
 * the serial and TCP links, starts the SNMP agent and schedules the timed traps. run() then serves
 * both protocols and the timers from a single select() loop. start() must have succeeded before
 * run(), which uses the slave and the agent without checking them.
 */
#include "Application.h"

#include "SnmpAgent.h"

#include <cerrno>
#include <cstdio>
#include <sys/select.h>

namespace tessaro::device {

namespace {

// The words that trap log lines give for a cause; a value outside the enum yields an empty string.
QString causeText(TrapCause cause)
{
    switch (cause) {
    case TrapCause::Change:
        return QStringLiteral("on change");
    case TrapCause::Command:
        return QStringLiteral("on command");
    case TrapCause::Timer:
        return QStringLiteral("on timer");
    }
    return {};
}

} // namespace

Application::Application(ApplicationSettings settings, DecodedImage image)
    : m_settings(std::move(settings)), m_image(std::move(image))
{
}

Application::~Application() = default;

void Application::log(const QString &line) const
{
    const QByteArray bytes = QStringLiteral("application: %1\n").arg(line).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// The first call, with `last` still default-constructed, always answers true. After that it
// answers true only once a second has passed, and only then moves `last`. Example: true at 0 s,
// false at 0.4 s, true at 1.2 s, which becomes the new `last`.
bool Application::due(std::chrono::steady_clock::time_point &last)
{
    const auto now = std::chrono::steady_clock::now();
    if (last != std::chrono::steady_clock::time_point() && now - last < std::chrono::seconds(1))
        return false;
    last = now;
    return true;
}

Result<> Application::start()
{
    const ImageParameters &p = m_image.parameters;
    // The arrays are 1024 bytes whatever Nb_In and Nb_Out say: an image built without communication
    // settings holds 0 there, and its objects still lie in 0 to 1023.
    if (p.Nb_In != uint32_t(ArraySize) || p.Nb_Out != uint32_t(ArraySize))
        log(QStringLiteral(
                "the image gives arrays of %1 and %2 bytes (built without communication settings?); "
                "both arrays have 1024 bytes")
                .arg(p.Nb_In)
                .arg(p.Nb_Out));
    // The slave keeps references to m_read and m_write. It is declared after them, so it is
    // destroyed first.
    m_modbus = std::make_unique<ModbusSlave>(m_read, m_write, p.Serial_Options & SerialOption::SwapBytes);
    m_modbus->log = [this](const QString &line) { log(line); };
    m_modbus->onReadArrayWritten = [this](const DataArray &before) { readArrayWritten(before); };
    // Coil k is 0-based and triggers read object k+1. Example: coil 3 sends the trap of read
    // object 4, if that object has the OnCommand flag.
    m_modbus->onCommand = [this](int slot) {
        if (slot >= m_image.read.size() || !(m_image.read.at(slot).Flags & RecordFlag::OnCommand)) {
            log(QStringLiteral("coil %1: read object %2 has no trap on command").arg(slot).arg(slot + 1));
            return;
        }
        sendTrap(slot, TrapCause::Command);
    };
    if (!m_settings.serial.isEmpty()) {
        // A slave address outside 1 to 247 only skips the RTU link and start goes on, but a line
        // that fails to open makes start fail.
        if (p.Modbus_Id < 1 || p.Modbus_Id > 247) {
            log(QStringLiteral("no Modbus RTU slave: the image's slave address %1 is not 1 to 247")
                    .arg(p.Modbus_Id));
        } else if (const Result<> opened = m_modbus->openSerial(m_settings.serial, int(p.Serial_Baud_Rate),
                                                                p.Serial_Parity, int(p.Modbus_Id));
                   !opened.ok()) {
            return opened;
        }
    }
    if (m_settings.modbusTcpPort != 0) {
        if (const Result<> listening =
                m_modbus->listenTcp(m_settings.address.toString(), m_settings.modbusTcpPort);
            !listening.ok())
            return listening;
    }
    // The agent is created only after both Modbus links, so a Modbus failure leaves it unbuilt.
    m_agent = std::make_unique<SnmpAgent>(*this);
    if (const Result<> started = m_agent->start(); !started.ok())
        return started;
    const auto now = std::chrono::steady_clock::now();
    // Only OnTimer records with a positive Time get a timer. The first trap is one period after
    // start. Example: Time 5000 fires 5 s after now.
    for (int k = 0; k < m_image.read.size(); ++k) {
        const SNMPRecord &r = m_image.read.at(k);
        if ((r.Flags & RecordFlag::OnTimer) && r.Time > 0)
            m_timers.push_back(
                {k, std::chrono::milliseconds(r.Time), now + std::chrono::milliseconds(r.Time)});
    }
    const uint32_t o = p.Snmp_Options;
    QStringList versions;
    if (o & SnmpOption::V1)
        versions << QStringLiteral("v1");
    if (o & SnmpOption::V2)
        versions << QStringLiteral("v2c");
    if (o & SnmpOption::V3)
        versions << QStringLiteral("v3");
    log(QStringLiteral(
            "running: %1 read and %2 write objects; Modbus RTU %3, Modbus TCP %4; SNMP %5 on %6 port %7; "
            "traps to port %8")
            .arg(m_image.read.size())
            .arg(m_image.write.size())
            .arg(m_settings.serial.isEmpty() ? QStringLiteral("off")
                                             : QStringLiteral("on %1 at %2 bit/s, slave %3%4")
                                                   .arg(m_settings.serial)
                                                   .arg(p.Serial_Baud_Rate)
                                                   .arg(p.Modbus_Id)
                                                   .arg((p.Serial_Options & SerialOption::SwapBytes)
                                                            ? QStringLiteral(", bytes swapped")
                                                            : QString()),
                 m_settings.modbusTcpPort ? QStringLiteral("port %1").arg(m_settings.modbusTcpPort)
                                          : QStringLiteral("off"),
                 versions.isEmpty() ? QStringLiteral("(no version enabled)") : versions.join(u'/'),
                 m_settings.address.toString())
            .arg(m_settings.snmpPort)
            .arg(m_settings.trapPort));
    return {};
}

int Application::run()
{
    using namespace std::chrono;
    for (;;) {
        fd_set fds;
        FD_ZERO(&fds);
        int maxFd = -1;
        m_modbus->addFds(fds, maxFd);
        // select() takes the highest descriptor plus one. The agent may then raise numFds for its
        // own sockets.
        int numFds = maxFd + 1;
        timeval snmpTimeout{};
        int block = 1;
        m_agent->addFds(numFds, fds, snmpTimeout, block);
        // The wait is never more than 100 ms. It shrinks to the agent's timeout when the agent
        // asks not to block, and to the time left on the nearest timer. An overdue timer clamps it
        // to 0.
        auto wait = milliseconds(100);
        if (!block)
            wait = std::min(wait, duration_cast<milliseconds>(seconds(snmpTimeout.tv_sec) +
                                                              microseconds(snmpTimeout.tv_usec)));
        const auto now = steady_clock::now();
        for (const Timer &t : m_timers)
            wait = std::min(wait, std::max(milliseconds(0), duration_cast<milliseconds>(t.due - now)));
        // Example: a wait of 1250 ms gives 1 s and 250000 µs.
        timeval timeout{long(wait.count() / 1000), long(wait.count() % 1000 * 1000)};
        const int selected = select(numFds, &fds, nullptr, nullptr, &timeout);
        // An interrupted select() starts another pass; any other error ends run() with 1.
        if (selected < 0 && errno != EINTR)
            return 1;
        if (selected > 0)
            m_modbus->process(fds);
        // The agent is called on every pass, so with 0 ready it runs its timeouts, and its alarms
        // and statistics checks still happen.
        m_agent->process(fds, selected);
        // Timers are checked after every wake, whatever woke the loop.
        runTimers(steady_clock::now());
    }
}

void Application::runTimers(std::chrono::steady_clock::time_point now)
{
    for (Timer &t : m_timers) {
        if (now < t.due)
            continue;
        sendTrap(t.slot, TrapCause::Timer);
        // The next one keeps the period's rhythm; a loop that fell behind does not send a burst.
        t.due += t.period;
        if (t.due <= now)
            t.due = now + t.period;
    }
}

// Called by the slave once m_read already holds the new bytes. Each OnChange read object whose
// value differs between `before` and now sends one trap; writes to bytes outside any such object
// send nothing.
void Application::readArrayWritten(const DataArray &before)
{
    for (int k = 0; k < m_image.read.size(); ++k) {
        const SNMPRecord &r = m_image.read.at(k);
        if (!(r.Flags & RecordFlag::OnChange))
            continue;
        const ObjectValue was = readObject(before, r), now = readObject(m_read, r);
        if (was.integer != now.integer || was.bytes != now.bytes)
            sendTrap(k, TrapCause::Change);
    }
}

void Application::sendTrap(int slot, TrapCause cause)
{
    // The trap carries the object's current value. `slot` must index a read record, since at() is
    // used.
    m_agent->sendTrap(slot, readObject(m_read, m_image.read.at(slot)), causeText(cause));
}

} // namespace tessaro::device
