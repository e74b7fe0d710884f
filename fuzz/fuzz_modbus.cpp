// Modbus requests through the device application's slave: any PDU after a Modbus TCP header that fits
// it, answered by the slave over the two arrays (the answer goes to a socket pair and is dropped). The
// master may never write the write array.
#include "app/ModbusSlave.h"

#include <modbus.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tessaro::device;

namespace {

struct Rig
{
    DataArray read{}, write{};
    ModbusSlave slave{read, write, false};
    modbus_t *ctx = nullptr;
    int peer = -1;

    Rig()
    {
        int sv[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0)
            std::abort();
        fcntl(sv[1], F_SETFL, O_NONBLOCK);
        peer = sv[1];
        ctx = modbus_new_tcp("127.0.0.1", 502);
        modbus_set_socket(ctx, sv[0]);
        modbus_set_response_timeout(ctx, 0, 1); // as the device: no sleep after an illegal function
        for (std::size_t k = 0; k < write.size(); ++k)
            write[k] = uint8_t(k * 7);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Rig rig;
    if (size < 2 || size > MODBUS_TCP_MAX_ADU_LENGTH - 6)
        return 0;
    uint8_t req[MODBUS_TCP_MAX_ADU_LENGTH];
    // Transaction 1, protocol 0, the length of what follows: unit identifier, function and data.
    req[0] = 0;
    req[1] = 1;
    req[2] = 0;
    req[3] = 0;
    req[4] = uint8_t(size >> 8);
    req[5] = uint8_t(size & 0xFF);
    std::memcpy(req + 6, data, size);
    rig.slave.answer(rig.ctx, req, int(6 + size));
    uint8_t answer[512];
    while (read(rig.peer, answer, sizeof answer) > 0) {
    }
    for (std::size_t k = 0; k < rig.write.size(); ++k) {
        if (rig.write[k] != uint8_t(k * 7))
            std::abort();
    }
    return 0;
}
