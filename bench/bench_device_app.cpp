// The simulated converter's application: SNMP gets per second with 1, 8 and 32 requests in flight, and
// the time from a Modbus TCP write to the arrival of its trap (on change). The whole road first: editor
// files, tessaro-cli image, the updater, tessaro-device on a loopback address.
#include "common/ConverterRig.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>

using namespace tessaro::test;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Three distinct suffixes keep the device, the trap receiver and the SNMP manager on separate
    // addresses.
    const QString device = testAddress(QStringLiteral("9.200")),
                  receiver = testAddress(QStringLiteral("9.201"));
    ConverterRig rig(device);
    // The single read row sends its on-change trap to the receiver's address, which is the trap
    // the write-to-trap timing waits for.
    rig.writeConfig(
        "<Par_Gen><SNMP_VERSION2>1</SNMP_VERSION2></Par_Gen>",
        "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Community_Name=\"public\" Type=\"Int\" Position=\"4\" "
        "Bit=\"0\" NumBits=\"16\" Description=\"temp1\" On_Change=\"Y\" IP_Address=\"" +
            receiver.toLatin1() + "\"/></SNMP_Trap_Read></SNMP_Trap>");
    QUdpSocket traps;
    // The receiving socket is bound before the rig is brought up, so it is already listening when
    // the device can first send.
    if (!traps.bind(QHostAddress(receiver), rig.trapPort) || !rig.bringUp(false)) {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(rig.failure));
        return 1;
    }
    QUdpSocket manager;
    manager.bind(QHostAddress(testAddress(QStringLiteral("9.202"))), 0);
    const int count = 20000;
    for (int window : {1, 8, 32}) {
        QElapsedTimer t;
        t.start();
        // The rate counts answered gets only; the max with 1 ms avoids a division by zero, e.g.
        // 20000 answered in 1000 ms prints 20000 gets/s.
        const int answered = floodOfGets(manager, QHostAddress(device), rig.snmpPort, count, window);
        std::printf("gets, %2d in flight: %d of %d answered, %.0f gets/s\n", window, answered, count,
                    answered * 1000.0 / double(std::max<qint64>(1, t.elapsed())));
    }
    QTcpSocket master;
    master.connectToHost(device, rig.modbusTcpPort);
    if (!master.waitForConnected(2000))
        return 1;
    QList<qint64> micros;
    for (int k = 1; k <= 200; ++k) {
        QByteArray frame = QByteArray::fromHex("000000000006010600020000");
        // k goes into byte 1 and, big-endian, into bytes 10 and 11, so each write differs from the
        // last: k = 258 sets bytes 10 and 11 to 0x01 and 0x02.
        frame[1] = char(k);
        frame[10] = char(k >> 8);
        frame[11] = char(k);
        // A negative result is dropped, so the statistics cover only traps that arrived.
        if (const qint64 us = microsToTrap(master, traps, frame); us >= 0)
            micros << us;
    }
    // Sorting lets fixed indices give the median and the 90% mark, e.g. 200 samples give indices
    // 100 and 180.
    std::sort(micros.begin(), micros.end());
    if (micros.isEmpty())
        return 1;
    std::printf("Modbus TCP write to trap arrival: %lld traps of 200, median %lld us, 90%% under %lld us, "
                "slowest %lld us\n",
                qlonglong(micros.size()), micros.at(micros.size() / 2), micros.at(micros.size() * 9 / 10),
                micros.last());
    return 0;
}
