#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace tessaro {

// Little-endian writers over a byte buffer; every write stays inside the buffer.
void putU8(QByteArray &buf, qsizetype at, uint8_t v);
void putU16(QByteArray &buf, qsizetype at, uint16_t v);
void putU32(QByteArray &buf, qsizetype at, uint32_t v);
// Fixed-width byte array: one byte per UTF-16 code unit (its low 8 bits), cut to the field, rest zero.
template <std::size_t N> void putText(std::array<uint8_t, N> &field, QStringView text)
{
    field.fill(0);
    for (std::size_t i = 0; i < N && i < std::size_t(text.size()); ++i)
        field[i] = uint8_t(text.at(qsizetype(i)).unicode() & 0xFF);
}

// The record behind the general block: every parameter field with its width, in block order.
struct ImageParameters
{
    uint32_t Serial_Baud_Rate = 9600;
    uint16_t Serial_Data_Bits = 8;
    uint16_t Serial_Parity = 0;
    uint32_t Modbus_Id = 0;
    std::array<uint8_t, 4> Ip_Address{};
    std::array<uint8_t, 4> Subnet_Mask{};
    std::array<uint8_t, 4> Gateway{};
    uint32_t Serial_Baud_Rate_2 = 9600;
    uint16_t Serial_Data_Bits_2 = 8;
    uint16_t Serial_Parity_2 = 0;
    uint8_t Serial_Options = 0;
    uint32_t Nb_In = 0;
    uint32_t Nb_Out = 0;
    uint32_t SNMP_Read_Count = 0;
    uint32_t SNMP_Write_Count = 0;
    uint32_t SNMP_Read_Addr = 0;
    uint32_t SNMP_Write_Addr = 0;
    uint32_t Snmp_Options = 0;
    std::array<uint8_t, 16> Name_Of_Station{};
    std::array<uint8_t, 16> Snmp_Contact{};
    std::array<uint8_t, 16> Snmp_Location{};
    std::array<uint8_t, 20> Snmp_User{};
    std::array<uint8_t, 16> Snmp_Auth_Pass{};
    std::array<uint8_t, 16> Snmp_Priv_Pass{};
    // The record's 132-byte tail, placed after the zero reserve: zero for this model.
    std::array<uint8_t, 128> Tail{};
    uint32_t Tail_Word = 0;

    bool operator==(const ImageParameters &) const = default;
};

namespace ImageLayout {
constexpr int GeneralBlockSize = 2048;
constexpr int SnmpRecordSize = 48;
constexpr int SnmpSlots = 256;
constexpr int SnmpTableSize = SnmpRecordSize * SnmpSlots;   // 12288
constexpr int SnmpBlockSize = 2 * SnmpTableSize;            // 24576
constexpr int ImageSize = GeneralBlockSize + SnmpBlockSize; // 26624
constexpr int BufferSize = 34816;
// Where the device keeps the image: the table addresses below assume it, and the updater job
// writes the image there.
constexpr uint32_t DeviceBase = 0x68000;
constexpr int DeviceBank = 2;                                    // the device's bank that holds the image
constexpr uint32_t SnmpReadAddr = DeviceBase + GeneralBlockSize; // 0x68800
constexpr uint32_t SnmpWriteAddr = SnmpReadAddr + SnmpTableSize; // 0x6B800
} // namespace ImageLayout

// The general block's fixed numbers, written whatever the configuration holds.
namespace GeneralBlock {
// Head word of every general block of this model (bytes 48 E8 01 00).
constexpr uint32_t HeadWord = 125000;
// The port the device's application answers on; the updater job names it as Application_Port.
constexpr uint16_t ApplicationPort = 10000;
// The two words after the application port (offsets 54 and 56), the same for every device.
constexpr uint16_t PortWord = 10001;
// Offset 131 has every bit set on every device of this model.
constexpr uint8_t AllBitsByte = 255;
} // namespace GeneralBlock

// Serial_Options bits.
namespace SerialOption {
enum : uint8_t {
    Rs232 = 0x01,     // the serial line is RS232 (else RS485)
    SwapBytes = 0x08, // register bytes are swapped
    Read = 0x40,      // the settings were read from ParGen.xml
};
} // namespace SerialOption

// Snmp_Options bits; the authentication and privacy bits only ever come with V3.
namespace SnmpOption {
enum : uint32_t {
    V1 = 0x001,
    V2 = 0x002,
    V3 = 0x004,
    Auth = 0x010,
    Priv = 0x020,
    Md5 = 0x040,
    Sha = 0x080,
    Des = 0x100,
    Aes = 0x200,
};
} // namespace SnmpOption

// Every field at its reset value.
inline ImageParameters Reset_Parameters()
{
    return ImageParameters{};
}

// Writes the 2048-byte general block at `start` with its checksum; answers the position after it.
// `highest` is the highest usable index of the buffer: a block that would not fit is not written.
int Write_General_Block(QByteArray &buffer, int start, int highest, const ImageParameters &p);

} // namespace tessaro
