#include "ModbusSlave.h"

#include <modbus.h>

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessaro::device {

namespace {

constexpr int Registers = ArraySize; // 512 of each array
constexpr int ReadRegisters = ArraySize / 2;
constexpr int Coils = 256;

} // namespace

ModbusSlave::ModbusSlave(DataArray &readArray, const DataArray &writeArray, bool swap)
    : m_read(readArray), m_write(writeArray), m_swap(swap)
{
    m_map = modbus_mapping_new_start_address(0, Coils, 0, 0, 0, Registers, 0, 0);
}

ModbusSlave::~ModbusSlave()
{
    for (Link &l : m_links) {
        modbus_close(l.ctx);
        modbus_free(l.ctx);
    }
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    if (m_listenCtx)
        modbus_free(m_listenCtx);
    modbus_mapping_free(m_map);
}

Result<> ModbusSlave::openSerial(const QString &path, int baud, int parity, int slaveId)
{
    const char p = parity == 1 ? 'O' : parity == 2 ? 'E' : 'N';
    modbus_t *ctx = modbus_new_rtu(path.toLocal8Bit().constData(), baud, p, 8, 1);
    if (!ctx || modbus_set_slave(ctx, slaveId) != 0 || modbus_connect(ctx) != 0) {
        const QString error = QStringLiteral("cannot open the serial line %1 at %2 bit/s, slave %3: %4")
                                  .arg(path)
                                  .arg(baud)
                                  .arg(slaveId)
                                  .arg(QString::fromLocal8Bit(modbus_strerror(errno)));
        if (ctx)
            modbus_free(ctx);
        return failure(error);
    }
    // No protocol recovery by the library, and the shortest response time-out: libmodbus sleeps for it
    // before flushing after a bad frame or an illegal function, which would hold every other link; a bad
    // frame is flushed here instead.
    modbus_set_response_timeout(ctx, 0, 1);
    // A frame cut short is dropped after this much silence rather than holding the line.
    modbus_set_byte_timeout(ctx, 0, 100000);
    m_links.push_back({ctx, modbus_get_socket(ctx), false});
    return {};
}

Result<> ModbusSlave::listenTcp(const QString &address, quint16 port)
{
    m_listenCtx = modbus_new_tcp(address.toLatin1().constData(), port);
    m_listenFd = m_listenCtx ? modbus_tcp_listen(m_listenCtx, 8) : -1;
    if (m_listenFd < 0)
        return failure(QStringLiteral("cannot listen for Modbus TCP on %1 port %2: %3")
                           .arg(address)
                           .arg(port)
                           .arg(QString::fromLocal8Bit(modbus_strerror(errno))));
    return {};
}

void ModbusSlave::addFds(fd_set &fds, int &maxFd) const
{
    for (const Link &l : m_links) {
        FD_SET(l.fd, &fds);
        maxFd = std::max(maxFd, l.fd);
    }
    if (m_listenFd >= 0) {
        FD_SET(m_listenFd, &fds);
        maxFd = std::max(maxFd, m_listenFd);
    }
}

void ModbusSlave::process(const fd_set &fds)
{
    for (std::size_t i = 0; i < m_links.size();) {
        bool closed = false;
        if (FD_ISSET(m_links[i].fd, &fds))
            serve(m_links[i], &closed);
        if (closed) {
            modbus_close(m_links[i].ctx);
            modbus_free(m_links[i].ctx);
            m_links.erase(m_links.begin() + long(i));
        } else {
            ++i;
        }
    }
    if (m_listenFd >= 0 && FD_ISSET(m_listenFd, &fds)) {
        const int fd = ::accept(m_listenFd, nullptr, nullptr);
        if (fd < 0)
            return;
        // One context per connection, so that several masters may be connected at a time.
        modbus_t *ctx = modbus_new_tcp("127.0.0.1", 502);
        modbus_set_socket(ctx, fd);
        modbus_set_byte_timeout(ctx, 0, 100000);
        modbus_set_response_timeout(ctx, 0, 1); // see openSerial
        m_links.push_back({ctx, fd, true});
    }
}

void ModbusSlave::serve(Link &link, bool *closed)
{
    uint8_t req[MODBUS_TCP_MAX_ADU_LENGTH];
    const int length = modbus_receive(link.ctx, req);
    const int error = errno;
    if (length > 0) {
        answer(link.ctx, req, length);
        return;
    }
    if (length == 0)
        return; // a frame for another slave
    if (link.tcp && (error == ECONNRESET || error == EBADF || error == ENOTCONN || error == EPIPE)) {
        *closed = true;
        return;
    }
    ++m_counts.badFrames;
    const auto now = std::chrono::steady_clock::now();
    if (log && (m_loggedBadFrame == std::chrono::steady_clock::time_point() ||
                now - m_loggedBadFrame >= std::chrono::seconds(1))) {
        m_loggedBadFrame = now;
        log(QStringLiteral("Modbus: frame dropped (%1), %2 so far")
                .arg(QString::fromLocal8Bit(modbus_strerror(error)))
                .arg(m_counts.badFrames));
    }
    // A TCP stream out of step cannot be resynchronised: the connection ends. On the serial line whatever
    // is left of the bad frame is dropped.
    if (link.tcp)
        *closed = true;
    else
        modbus_flush(link.ctx);
}

void ModbusSlave::answer(modbus_t *ctx, const uint8_t *req, int length)
{
    const int offset = modbus_get_header_length(ctx);
    if (length < offset + 1)
        return;
    const uint8_t function = req[offset];
    const auto word = [&](int at) { return at + 1 < length ? int(req[at] << 8 | req[at + 1]) : -1; };
    // The registers a request writes: [first, first + count).
    int first = -1, count = 0;
    switch (function) {
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
    case MODBUS_FC_MASK_WRITE_REGISTER:
        first = word(offset + 1);
        count = 1;
        break;
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
        first = word(offset + 1);
        count = word(offset + 3);
        break;
    case MODBUS_FC_WRITE_AND_READ_REGISTERS:
        first = word(offset + 5);
        count = word(offset + 7);
        break;
    default:
        break;
    }
    // The write array belongs to the manager: a master's write there is refused (libmodbus itself
    // refuses counts out of range and addresses past the map).
    if (first >= 0 && count >= 1 && count <= MODBUS_MAX_WR_WRITE_REGISTERS && first + count > ReadRegisters &&
        first + count <= Registers) {
        ++m_counts.requests;
        ++m_counts.exceptions;
        modbus_reply_exception(ctx, req, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
        return;
    }
    for (int n = 0; n < ReadRegisters; ++n) {
        m_map->tab_registers[n] = registerValue(m_read, n, m_swap);
        m_map->tab_registers[ReadRegisters + n] = registerValue(m_write, n, m_swap);
    }
    const DataArray before = m_read;
    ++m_counts.requests;
    if (modbus_reply(ctx, req, length, m_map) < 0 && errno != 0 && log)
        log(QStringLiteral("Modbus: no answer sent (%1)")
                .arg(QString::fromLocal8Bit(modbus_strerror(errno))));
    if (first >= 0) {
        for (int n = 0; n < ReadRegisters; ++n)
            setRegister(m_read, n, m_map->tab_registers[n], m_swap);
        if (m_read != before) {
            ++m_counts.readWrites;
            if (onReadArrayWritten)
                onReadArrayWritten(before);
        }
    }
    if (function == MODBUS_FC_WRITE_SINGLE_COIL || function == MODBUS_FC_WRITE_MULTIPLE_COILS) {
        for (int k = 0; k < Coils; ++k) {
            if (m_map->tab_bits[k]) {
                m_map->tab_bits[k] = 0; // a command is carried out once; the coil reads back 0
                if (onCommand)
                    onCommand(k);
            }
        }
    }
}

} // namespace tessaro::device
