#pragma once

#include "core/update/DevicePing.h"

namespace tessaro::test {

// Time that passes only when the code under test waits: each 10 ms step moves the clock by 10 ms,
// so a long wait runs to its end at once.
class FakeClock : public PingClock
{
public:
    qint64 now = 0;
    int steps = 0;
    qint64 nowMs() override { return now; }
    void wait10ms() override
    {
        now += 10;
        ++steps;
    }
};

} // namespace tessaro::test
