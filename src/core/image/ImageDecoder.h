#pragma once

#include "core/common/Result.h"
#include "core/image/ImageParameters.h"
#include "core/image/SnmpTables.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

namespace tessaro {

// A configuration image read back: the inverse of the build. Every parameter field as the image
// stores it, the fixed words beside them, and the filled slots of the two tables.
struct DecodedImage
{
    qsizetype size = 0;    // bytes handed to the decoder
    bool decoded = false;  // false when the size was wrong: nothing else was read then
    uint32_t headWord = 0; // offset 0, 125000 in every image of this model
    uint16_t applicationPort = 0;
    uint16_t portWord1 = 0; // offsets 54 and 56
    uint16_t portWord2 = 0;
    uint8_t allBitsByte = 0;       // offset 131
    uint32_t checksum = 0;         // as stored at offset 2044
    uint32_t computedChecksum = 0; // the sum of bytes 0 to 2043
    ImageParameters parameters;
    // The filled slots, slot k at index k: as many as the general block's counts say, at most 256.
    QList<SNMPRecord> read, write;
    // Why the image is not sound, in words; empty when it is.
    QStringList problems;

    bool checksumOk() const { return decoded && checksum == computedChecksum; }
    bool sound() const { return problems.isEmpty(); }
};

// Decodes `image`, which must be exactly one image (26624 bytes). It refuses, with a clear message,
// a wrong size, a head word other than this model's, table counts above 256 and a check sum that
// does not match; the value then holds whatever could be read (nothing beyond the size for a wrong
// size). It never reads outside `image`.
using ImageDecode = Result<DecodedImage>;
ImageDecode decodeImage(QByteArrayView image);

// The decoder's check alone: an empty error when `image` is a sound image.
Result<> checkImage(QByteArrayView image);
inline bool isSoundImage(QByteArrayView image)
{
    return checkImage(image).ok();
}

// The dotted form of an address the image keeps as one octet per byte, or as a number (a record's IP).
QString dottedOctets(const std::array<uint8_t, 4> &octets);
QString dottedNumber(uint32_t ip);

// A fixed-width text field as the device reads it: every byte up to the last non-zero one, each byte one
// Latin-1 character (a zero inside the field stays in the text).
template <std::size_t N> QString fieldText(const std::array<uint8_t, N> &field)
{
    std::size_t n = N;
    while (n > 0 && field[n - 1] == 0)
        --n;
    return QString::fromLatin1(reinterpret_cast<const char *>(field.data()), qsizetype(n));
}

} // namespace tessaro
