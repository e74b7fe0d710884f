#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

namespace tessaro {

// How a dotted IPv4 address is read: four decimal numbers from 0 to 255 between dots, a zero-padded
// one included (010 is 10). What else the text may hold depends on where it comes from, so each
// reader takes the preset named after its source; tests/core/common/tst_ipv4.cpp shows where the
// presets differ and why.
struct Ipv4Rules
{
    // A number as readInt takes it (ASCII blanks around it, a sign, any count of digits; -0 is 0);
    // otherwise one to three ASCII digits and nothing else.
    bool looseNumbers = false;
    // Blanks (QChar::isSpace) around the whole address are dropped.
    bool trimAddress = false;
    // Blanks (QChar::isSpace) around each number are dropped.
    bool trimNumbers = false;

    // An SNMP table's IP_Address cell as table files of every version hold it: the table check and
    // the image builder.
    static constexpr Ipv4Rules tableCell() { return {true, false, false}; }
    // The device address that Tessaro.xml keeps, put into the update dialog's four edits.
    static constexpr Ipv4Rules storedDevice() { return {true, true, true}; }
    // An address typed for the device, which goes to the network as it is: the update dialog's edits
    // and its ping.
    static constexpr Ipv4Rules typedForDevice() { return {false, false, false}; }
    // The updater job's addresses; a job written by hand may hold blanks around the numbers.
    static constexpr Ipv4Rules jobFile() { return {false, true, true}; }
    // A device address on the command line, where quoting may leave blanks around it.
    static constexpr Ipv4Rules commandLine() { return {false, true, false}; }
};

struct Ipv4Address
{
    std::array<uint8_t, 4> octets{}; // a refused part reads 0, the others what they hold
    int failedPart = 0;              // the first part (1 to 4) refused; 0: the address is sound
    // The parts as written, blanks dropped as the rules drop them: views into the text that was read.
    std::array<QStringView, 4> parts;

    bool ok() const { return failedPart == 0; }
    // The four octets as one number, the first one highest (as QHostAddress takes it).
    quint32 value() const
    {
        return quint32(octets[0]) << 24 | quint32(octets[1]) << 16 | quint32(octets[2]) << 8 | octets[3];
    }
    // The normal form: "10.1.0.9" for "010.001.0.09".
    QString dotted() const;
};

// Parts 1 to 3 end at the next dot and part 4 is the rest ("1.2.3.4.5" fails in part 4, "4.5"); a
// part whose dot is missing is empty. Reads in place: an address of plain numbers costs no allocation.
Ipv4Address readIpv4(QStringView text, const Ipv4Rules &rules);
// Four numbers typed into four edits, each edit one part (an edit holding a dot is refused).
Ipv4Address readIpv4(const std::array<QString, 4> &parts, const Ipv4Rules &rules);

} // namespace tessaro
