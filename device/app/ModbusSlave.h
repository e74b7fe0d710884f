#pragma once

#include "DataArrays.h"

#include "core/common/Result.h"

#include <QString>
#include <chrono>
#include <functional>
#include <sys/select.h>
#include <vector>

struct _modbus;
typedef struct _modbus modbus_t;
struct _modbus_mapping_t;

namespace tessaro::device {

// The Modbus slave (libmodbus) over the two arrays: holding registers 0-511 are the read array, which
// the master writes; 512-1023 the write array, which it only reads; coil k is the command trigger of
// read object k+1 and always reads 0. Everything else answers exception 2. Served on a serial line
// (RTU) and, when asked, over Modbus TCP; both share one map.
class ModbusSlave
{
public:
    struct Counts
    {
        quint64 requests = 0;   // frames taken and answered (or broadcasts carried out)
        quint64 badFrames = 0;  // wrong CRC, cut short or not Modbus: dropped
        quint64 exceptions = 0; // answered with an exception
        quint64 readWrites = 0; // requests that wrote the read array
    };

    ModbusSlave(DataArray &readArray, const DataArray &writeArray, bool swap);
    ~ModbusSlave();
    ModbusSlave(const ModbusSlave &) = delete;
    ModbusSlave &operator=(const ModbusSlave &) = delete;

    // Opens the serial line at the image's settings (parity 0 none, 1 odd, 2 even; 8 data bits, 1 stop bit).
    Result<> openSerial(const QString &path, int baud, int parity, int slaveId);
    // Listens for Modbus TCP on the device's address.
    Result<> listenTcp(const QString &address, quint16 port);

    void addFds(fd_set &fds, int &maxFd) const;
    void process(const fd_set &fds);

    // Called after a request wrote the read array, with the array as it was before.
    std::function<void(const DataArray &before)> onReadArrayWritten;
    // Called when the master writes 1 to coil `slot`.
    std::function<void(int slot)> onCommand;
    std::function<void(const QString &)> log;

    const Counts &counts() const { return m_counts; }

    // Answers one whole request that `ctx` received (header included).
    void answer(modbus_t *ctx, const uint8_t *req, int length);

private:
    struct Link
    {
        modbus_t *ctx = nullptr;
        int fd = -1;
        bool tcp = false;
    };
    void serve(Link &link, bool *closed);

    DataArray &m_read;
    const DataArray &m_write;
    bool m_swap;
    _modbus_mapping_t *m_map = nullptr;
    std::vector<Link> m_links;
    modbus_t *m_listenCtx = nullptr;
    int m_listenFd = -1;
    Counts m_counts;
    std::chrono::steady_clock::time_point m_loggedBadFrame;
};

} // namespace tessaro::device
