#pragma once

#include "core/image/SnmpTables.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>

namespace tessaro::device {

// The converter's two data arrays: the read array (the Modbus master writes it, the SNMP manager reads
// it) and the write array (the manager writes it, the master reads it).
constexpr int ArraySize = 1024;
using DataArray = std::array<uint8_t, ArraySize>;

// Holding register n holds bytes 2n and 2n+1 of its array: byte 2n in the low half, 2n+1 in the high
// half, or the other way round when the image asks for swapped bytes.
uint16_t registerValue(const DataArray &array, int n, bool swap);
void setRegister(DataArray &array, int n, uint16_t value, bool swap);

// An object's bits: NumBits bits from the start bit of byte Position upwards (bit 0 is a byte's least
// significant bit), continuing into the following bytes, the first byte least significant. Bits that
// would lie past the end of the array read as 0 and are never written.
uint64_t readBits(const DataArray &array, int position, int bit, int numBits);
void writeBits(DataArray &array, int position, int bit, int numBits, uint64_t value);

// What SNMP sees of an object: Int objects are INTEGER, String objects OCTET STRING.
struct ObjectValue
{
    bool isInt = false;
    int32_t integer = 0;
    QByteArray bytes;
};

// The object's value. An Int object of up to 31 bits is its unsigned number; a wider one is served as
// its low 32 bits read as a two's-complement number (INTEGER has 32 bits). A String object is
// NumBits/8 bytes from Position (the start bit plays no part).
ObjectValue readObject(const DataArray &array, const SNMPRecord &record);

// Why a set is refused; nothing is written then.
enum class SetError { None, WrongType, WrongValue };
// Checks a set without carrying it out: the type must match; an Int value must lie in 0 to
// 2^NumBits - 1 (any INTEGER for objects of 32 bits or more); a String may be at most NumBits/8 bytes.
SetError checkSet(const SNMPRecord &record, const ObjectValue &value);
// Writes the value's bits back, leaving the other bits of those bytes as they were. A String shorter
// than the object is followed by zero bytes; the bits of an Int object above its 32nd are cleared.
void writeObject(DataArray &array, const SNMPRecord &record, const ObjectValue &value);

bool isInt(const SNMPRecord &record);

} // namespace tessaro::device
