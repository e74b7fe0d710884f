/*
 * Lays out an ImageParameters record as the 2048-byte general block: each field goes at a fixed
 * offset in little-endian order, and a 32-bit byte sum closes the block. Every write, multi-byte
 * or array, ends in putU8, which drops any byte whose index falls outside the buffer.
 * Write_General_Block checks that the whole block fits, zeroes it, writes the fixed words and the
 * parameters, and then sums the first 2044 bytes into the last four.
 */
#include "core/image/ImageParameters.h"

namespace tessaro {

void putU8(QByteArray &buf, qsizetype at, uint8_t v)
{
    // A negative index or one at or past the end is skipped without error, so a write that runs
    // over the end keeps only the bytes that land inside.
    if (at >= 0 && at < buf.size())
        buf[at] = char(v);
}

void putU16(QByteArray &buf, qsizetype at, uint16_t v)
{
    putU8(buf, at, uint8_t(v));
    // Low byte first: 0x1234 puts 0x34 at `at` and 0x12 at `at + 1`.
    putU8(buf, at + 1, uint8_t(v >> 8));
}

void putU32(QByteArray &buf, qsizetype at, uint32_t v)
{
    putU16(buf, at, uint16_t(v));
    putU16(buf, at + 2, uint16_t(v >> 16));
}

namespace {

template <std::size_t N> void putBytes(QByteArray &buf, qsizetype at, const std::array<uint8_t, N> &bytes)
{
    for (std::size_t i = 0; i < N; ++i)
        putU8(buf, at + qsizetype(i), bytes[i]);
}

} // namespace

int Write_General_Block(QByteArray &buffer, int start, int highest, const ImageParameters &p)
{
    using namespace ImageLayout;
    // Both the caller's `highest` and the real size must allow the block; start 0 needs highest >=
    // 2047 and size >= 2048. A refusal answers `start` unchanged, so a caller can tell it apart
    // from success, which answers `start + 2048`.
    if (start < 0 || start + GeneralBlockSize - 1 > highest || start + GeneralBlockSize > buffer.size())
        return start;
    const qsizetype b = start;
    // The fields leave gaps and the reserve unwritten, so without this fill stale buffer bytes
    // would stay in the block and enter the checksum.
    std::fill(buffer.begin() + b, buffer.begin() + b + GeneralBlockSize, char(0));

    putU32(buffer, b + 0, GeneralBlock::HeadWord);
    putU32(buffer, b + 12, p.Serial_Baud_Rate);
    putU16(buffer, b + 16, p.Serial_Data_Bits);
    putU16(buffer, b + 18, p.Serial_Parity);
    putU32(buffer, b + 24, p.Modbus_Id);
    putBytes(buffer, b + 40, p.Ip_Address);
    putBytes(buffer, b + 44, p.Subnet_Mask);
    putBytes(buffer, b + 48, p.Gateway);
    putU16(buffer, b + 52, GeneralBlock::ApplicationPort);
    putU16(buffer, b + 54, GeneralBlock::PortWord);
    putU16(buffer, b + 56, GeneralBlock::PortWord);
    putU32(buffer, b + 60, p.Serial_Baud_Rate_2);
    putU16(buffer, b + 64, p.Serial_Data_Bits_2);
    putU16(buffer, b + 66, p.Serial_Parity_2);
    putU8(buffer, b + 97, p.Serial_Options);
    putU32(buffer, b + 116, p.Nb_In);
    putU32(buffer, b + 120, p.Nb_Out);
    putU8(buffer, b + 131, GeneralBlock::AllBitsByte);
    putU32(buffer, b + 416, p.SNMP_Read_Count);
    putU32(buffer, b + 420, p.SNMP_Write_Count);
    putU32(buffer, b + 424, p.SNMP_Read_Addr);
    putU32(buffer, b + 428, p.SNMP_Write_Addr);
    putU32(buffer, b + 432, p.Snmp_Options);
    putBytes(buffer, b + 440, p.Name_Of_Station);
    putBytes(buffer, b + 456, p.Snmp_Contact);
    putBytes(buffer, b + 472, p.Snmp_Location);
    putBytes(buffer, b + 488, p.Snmp_User);
    putBytes(buffer, b + 508, p.Snmp_Auth_Pass);
    putBytes(buffer, b + 524, p.Snmp_Priv_Pass);
    // 712..1911 is the zero reserve; the record's tail follows it.
    putBytes(buffer, b + 1912, p.Tail);
    putU32(buffer, b + 2040, p.Tail_Word);

    // The checksum adds every byte before it, the zero reserve included.
    uint32_t sum = 0;
    // The sum cannot wrap: 2044 bytes of at most 255 each add up to no more than 521220.
    for (qsizetype i = b; i < b + 2044; ++i)
        sum += uint8_t(buffer[i]);
    putU32(buffer, b + 2044, sum);
    return start + GeneralBlockSize;
}

} // namespace tessaro
