/*
 * Moves values between the 1024-byte arrays and their readers. One pair maps 16-bit holding
 * registers onto byte pairs, the other reads and writes bit fields across byte boundaries. On top
 * of them, the object functions turn an SNMP record's bit field into an ObjectValue, vet a set
 * against the record, and write it back.
 */
#include "DataArrays.h"

namespace tessaro::device {

uint16_t registerValue(const DataArray &array, int n, bool swap)
{
    // Example: byte 2n 0x34 and byte 2n+1 0x12 give 0x1234, or 0x3412 when swapped.
    const uint16_t low = array[std::size_t(2 * n)], high = array[std::size_t(2 * n + 1)];
    return swap ? uint16_t(low << 8 | high) : uint16_t(high << 8 | low);
}

void setRegister(DataArray &array, int n, uint16_t value, bool swap)
{
    const uint8_t low = uint8_t(value & 0xFF), high = uint8_t(value >> 8);
    array[std::size_t(2 * n)] = swap ? high : low;
    array[std::size_t(2 * n + 1)] = swap ? low : high;
}

uint64_t readBits(const DataArray &array, int position, int bit, int numBits)
{
    uint64_t value = 0;
    // At most 64 bits fit the result. The bit address uses long so that Position*8 cannot
    // overflow. Example: Position 1023, bit 6, 4 bits reads bits 8190 and 8191, then stops at
    // 8192.
    for (int k = 0; k < numBits && k < 64; ++k) {
        const long at = long(position) * 8 + bit + k;
        if (at >= long(ArraySize) * 8)
            break;
        if (array[std::size_t(at / 8)] >> (at % 8) & 1)
            value |= uint64_t(1) << k;
    }
    return value;
}

void writeBits(DataArray &array, int position, int bit, int numBits, uint64_t value)
{
    for (int k = 0; k < numBits && k < 64; ++k) {
        const long at = long(position) * 8 + bit + k;
        if (at >= long(ArraySize) * 8)
            break;
        uint8_t &byte = array[std::size_t(at / 8)];
        const uint8_t mask = uint8_t(1u << (at % 8));
        byte = (value >> k & 1) ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
    }
}

bool isInt(const SNMPRecord &record)
{
    return record.Flags & RecordFlag::Int;
}

ObjectValue readObject(const DataArray &array, const SNMPRecord &record)
{
    ObjectValue v;
    v.isInt = isInt(record);
    if (v.isInt) {
        // Bits above the 32nd are dropped and the low 32 taken as signed.
        v.integer = int32_t(uint32_t(readBits(array, record.Position, record.Bit, record.NumBits)));
        return v;
    }
    const int n = record.NumBits / 8;
    for (int k = 0; k < n && record.Position + k < ArraySize; ++k)
        v.bytes.append(char(array[std::size_t(record.Position + k)]));
    return v;
}

SetError checkSet(const SNMPRecord &record, const ObjectValue &value)
{
    if (value.isInt != isInt(record))
        return SetError::WrongType;
    if (value.isInt) {
        if (record.NumBits >= 32)
            return SetError::None;
        // Example: NumBits 8 accepts 0 to 255 and refuses 256 and -1.
        if (value.integer < 0 || uint64_t(value.integer) >= (uint64_t(1) << record.NumBits))
            return SetError::WrongValue;
        return SetError::None;
    }
    return value.bytes.size() > record.NumBits / 8 ? SetError::WrongValue : SetError::None;
}

void writeObject(DataArray &array, const SNMPRecord &record, const ObjectValue &value)
{
    if (value.isInt) {
        writeBits(array, record.Position, record.Bit, record.NumBits, uint64_t(uint32_t(value.integer)));
        return;
    }
    const int n = record.NumBits / 8;
    for (int k = 0; k < n && record.Position + k < ArraySize; ++k)
        array[std::size_t(record.Position + k)] = k < value.bytes.size() ? uint8_t(value.bytes[k]) : 0;
}

} // namespace tessaro::device
