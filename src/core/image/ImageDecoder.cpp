/*
 * Reads a configuration image back into parameter fields and table records at the layout's fixed
 * offsets, and judges whether it is sound. decodeImage checks the size first and stops on a
 * mismatch. Otherwise it reads the fixed words, sums the check-summed bytes and decodes the
 * general block through generalBlock. It then decodes both tables through table, whose lengths
 * come from the counts just decoded. Problems are gathered as phrases and joined into one error,
 * so the caller gets the decoded values and the reasons together.
 */
#include "core/image/ImageDecoder.h"

#include <algorithm>

namespace tessaro {

namespace {

// Little-endian readers that answer 0 for any byte outside the view, so no offset can read past it.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    // The bounds test makes any offset outside the view read as 0, so u16, u32 and bytes inherit
    // it.
    uint8_t u8(qsizetype at) const { return at >= 0 && at < m_bytes.size() ? uint8_t(m_bytes[at]) : 0; }
    // Low byte first: bytes 0x80 then 0x25 give 0x2580, which is 9600.
    uint16_t u16(qsizetype at) const { return uint16_t(u8(at) | u8(at + 1) << 8); }
    // Two 16-bit halves, the lower at `at` and the upper two bytes later.
    uint32_t u32(qsizetype at) const { return u16(at) | uint32_t(u16(at + 2)) << 16; }
    template <std::size_t N> std::array<uint8_t, N> bytes(qsizetype at) const
    {
        std::array<uint8_t, N> out{};
        for (std::size_t i = 0; i < N; ++i)
            out[i] = u8(at + qsizetype(i));
        return out;
    }

private:
    QByteArrayView m_bytes;
};

ImageParameters generalBlock(const Reader &r)
{
    ImageParameters p;
    p.Serial_Baud_Rate = r.u32(12);
    p.Serial_Data_Bits = r.u16(16);
    p.Serial_Parity = r.u16(18);
    p.Modbus_Id = r.u32(24);
    p.Ip_Address = r.bytes<4>(40);
    p.Subnet_Mask = r.bytes<4>(44);
    p.Gateway = r.bytes<4>(48);
    p.Serial_Baud_Rate_2 = r.u32(60);
    p.Serial_Data_Bits_2 = r.u16(64);
    p.Serial_Parity_2 = r.u16(66);
    // Only the single byte at 97 is read for the serial options.
    p.Serial_Options = r.u8(97);
    p.Nb_In = r.u32(116);
    p.Nb_Out = r.u32(120);
    p.SNMP_Read_Count = r.u32(416);
    p.SNMP_Write_Count = r.u32(420);
    p.SNMP_Read_Addr = r.u32(424);
    p.SNMP_Write_Addr = r.u32(428);
    p.Snmp_Options = r.u32(432);
    p.Name_Of_Station = r.bytes<16>(440);
    p.Snmp_Contact = r.bytes<16>(456);
    p.Snmp_Location = r.bytes<16>(472);
    p.Snmp_User = r.bytes<20>(488);
    p.Snmp_Auth_Pass = r.bytes<16>(508);
    p.Snmp_Priv_Pass = r.bytes<16>(524);
    p.Tail = r.bytes<128>(1912);
    // The 128-byte tail ends at 2039, and this word fills 2040 to 2043, right before the check sum
    // at 2044.
    p.Tail_Word = r.u32(2040);
    return p;
}

// Each field sits at a fixed offset inside the record. The IP is one 32-bit number, unlike the
// general block's octet arrays; dottedNumber shows it.
SNMPRecord record(const Reader &r, qsizetype at)
{
    SNMPRecord s;
    s.Position = r.u16(at + 0);
    s.Bit = r.u16(at + 2);
    s.NumBits = r.u16(at + 4);
    s.Conversion = r.u8(at + 6);
    s.Flags = r.u8(at + 7);
    s.Time = r.u32(at + 8);
    s.Community = r.bytes<16>(at + 12);
    s.Description = r.bytes<16>(at + 28);
    s.IP = r.u32(at + 44);
    return s;
}

QList<SNMPRecord> table(const Reader &r, qsizetype start, uint32_t count)
{
    // A count above the slot count is clamped, so no read goes beyond the table; decodeImage
    // reports the oversized count itself.
    const int filled = int(std::min<uint32_t>(count, ImageLayout::SnmpSlots));
    QList<SNMPRecord> records;
    records.reserve(filled);
    for (int k = 0; k < filled; ++k)
        records.append(record(r, start + qsizetype(ImageLayout::SnmpRecordSize) * k));
    return records;
}

} // namespace

ImageDecode decodeImage(QByteArrayView image)
{
    using namespace ImageLayout;
    ImageDecode result;
    DecodedImage &d = result.value;
    d.size = image.size();
    // On a wrong size, problems holds that one phrase and decoded stays false.
    if (image.size() != ImageSize) {
        d.problems
            << QStringLiteral("%1 bytes where a configuration image has %2").arg(image.size()).arg(ImageSize);
        result.error = QStringLiteral("not a configuration image: ") + d.problems.first();
        return result;
    }
    const Reader r(image);
    d.decoded = true;
    d.headWord = r.u32(0);
    d.applicationPort = r.u16(52);
    d.portWord1 = r.u16(54);
    d.portWord2 = r.u16(56);
    d.allBitsByte = r.u8(131);
    d.checksum = r.u32(2044);
    // The sum of 2044 bytes is at most 2044*255 = 521220, so the 32-bit total cannot wrap.
    for (qsizetype i = 0; i < 2044; ++i)
        d.computedChecksum += r.u8(i);
    d.parameters = generalBlock(r);
    // The read table follows the general block, and the write table starts one table size after
    // it.
    d.read = table(r, GeneralBlockSize, d.parameters.SNMP_Read_Count);
    d.write = table(r, GeneralBlockSize + SnmpTableSize, d.parameters.SNMP_Write_Count);

    // An erased or foreign block can have a matching check sum (all zeros do): the head word that
    // every image of this model starts with tells them apart.
    if (d.headWord != GeneralBlock::HeadWord)
        d.problems << QStringLiteral("it starts with %1 where every image of this model has %2")
                          .arg(d.headWord)
                          .arg(GeneralBlock::HeadWord);
    if (d.parameters.SNMP_Read_Count > uint32_t(SnmpSlots))
        d.problems << QStringLiteral("it counts %1 read objects, more than the %2 slots of its table")
                          .arg(d.parameters.SNMP_Read_Count)
                          .arg(SnmpSlots);
    if (d.parameters.SNMP_Write_Count > uint32_t(SnmpSlots))
        d.problems << QStringLiteral("it counts %1 write objects, more than the %2 slots of its table")
                          .arg(d.parameters.SNMP_Write_Count)
                          .arg(SnmpSlots);
    // checksumOk also requires decoded, which is already true at this point.
    if (!d.checksumOk())
        d.problems << QStringLiteral("its check sum is %1 but its general block adds up to %2")
                          .arg(d.checksum)
                          .arg(d.computedChecksum);
    // With no problems the error stays empty, which is what a sound image returns.
    if (!d.problems.isEmpty())
        result.error = QStringLiteral("not a configuration image: ") + d.problems.join(QStringLiteral("; "));
    return result;
}

Result<> checkImage(QByteArrayView image)
{
    // Only the error is kept; the decoded values are dropped.
    return {decodeImage(image).error};
}

QString dottedOctets(const std::array<uint8_t, 4> &o)
{
    return QStringLiteral("%1.%2.%3.%4").arg(o[0]).arg(o[1]).arg(o[2]).arg(o[3]);
}

QString dottedNumber(uint32_t ip)
{
    return dottedOctets({uint8_t(ip >> 24), uint8_t(ip >> 16), uint8_t(ip >> 8), uint8_t(ip)});
}

} // namespace tessaro
