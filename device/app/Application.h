#pragma once

#include "DataArrays.h"
#include "ModbusSlave.h"

#include "core/image/ImageDecoder.h"

#include <QHostAddress>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace tessaro::device {

class SnmpAgent;

struct ApplicationSettings
{
    QHostAddress address;      // the device's loopback address
    QString serial;            // serial device of the RTU slave; empty: none
    quint16 modbusTcpPort = 0; // 0: no Modbus TCP
    quint16 snmpPort = 161;
    quint16 trapPort = 162;
    QString scratchDir; // the agent's own configuration and persistent files
};

// Why a trap is sent.
enum class TrapCause { Change, Command, Timer };

// The converter's application as the image describes it: the two arrays, the Modbus slave, the SNMP
// agent and the traps, on one thread and one select() loop.
class Application
{
public:
    Application(ApplicationSettings settings, DecodedImage image);
    ~Application();

    // Opens the Modbus links and starts the agent, or fails with the first that could not be opened.
    Result<> start();
    // Serves until the process is ended; answers 1 when waiting failed.
    int run();

    const DecodedImage &image() const { return m_image; }
    const ApplicationSettings &settings() const { return m_settings; }
    DataArray &readArray() { return m_read; }
    DataArray &writeArray() { return m_write; }

    // The fixed objects' counters: Modbus requests that wrote the read array, SNMP sets carried out
    // into the write array. A set of countout replaces its count.
    uint32_t countIn() const { return uint32_t(m_modbus->counts().readWrites & 0x7FFFFFFF); }
    uint32_t countOut() const { return m_countOut; }
    void setCountOut(uint32_t n) { m_countOut = n; }
    void writeArraySet() { m_countOut = (m_countOut + 1) & 0x7FFFFFFF; }

    void sendTrap(int slot, TrapCause cause);
    void log(const QString &line) const;
    // A counter of dropped input is logged at most once a second, so that a flood does not flood the log.
    static bool due(std::chrono::steady_clock::time_point &last);

private:
    void readArrayWritten(const DataArray &before);
    void runTimers(std::chrono::steady_clock::time_point now);

    ApplicationSettings m_settings;
    DecodedImage m_image;
    DataArray m_read{};
    DataArray m_write{};
    uint32_t m_countOut = 0;
    std::unique_ptr<ModbusSlave> m_modbus;
    std::unique_ptr<SnmpAgent> m_agent;
    struct Timer
    {
        int slot = 0;
        std::chrono::milliseconds period{0};
        std::chrono::steady_clock::time_point due;
    };
    std::vector<Timer> m_timers;
};

} // namespace tessaro::device
