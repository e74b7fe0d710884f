// Writes the benchmarks' full configuration into a folder: bench_fixture FOLDER [SURPLUS_ROWS]
#include "Fixture.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_fixture FOLDER [SURPLUS_ROWS]\n");
        return 2;
    }
    const int surplus = argc > 2 ? std::atoi(argv[2]) : 0;
    return tessaro::bench::writeConfiguration(QString::fromLocal8Bit(argv[1]), surplus) ? 0 : 1;
}
