/*
 * Works out which bits of the 1024-byte read or write array each enabled row claims, from its
 * Type, Position, Start Bit and NumBits. placeOf reads and checks the numbers in 64-bit
 * arithmetic, and spanOf and nextFreePosition cap the results so they fit in an int. mapOf gathers
 * the spans of one table, counts the claims on each bit and lists the overlapping pairs for the
 * data map.
 */
#include "core/snmp/DataMap.h"

#include "core/common/Numbers.h"

#include <algorithm>

namespace tessaro {

namespace {

// Wide enough for any number a cell may hold.
struct Place
{
    qint64 firstBit = 0;
    qint64 bitCount = 0;
};

std::optional<Place> placeOf(QStringView type, QStringView position, QStringView bit, QStringView numBits)
{
    const std::optional<int> pos = readInt(position), start = readInt(bit), size = readInt(numBits);
    // Any unreadable number, a negative Position or Start Bit, or a size below 1 gives no place.
    if (!pos || !start || !size || *pos < 0 || *start < 0 || *size < 1)
        return std::nullopt;
    // For an Int with Position 2, Bit 3 and NumBits 10, the object starts at bit 19 and takes 10
    // bits. As a String with NumBits 3 it would take 24 bits.
    return Place{qint64(*pos) * 8 + *start, isIntType(type) ? qint64(*size) : qint64(*size) * 8};
}

// Far past the array is as good as just past it; the cap keeps every sum an int.
int capped(qint64 v)
{
    return int(std::min<qint64>(v, 2 * ArrayBits));
}

template <typename Row> std::optional<ObjectSpan> spanOf(const Row &row, int gridRow)
{
    if (!isTicked(row.Enable))
        return std::nullopt;
    const std::optional<Place> place = placeOf(row.Type, row.Position, row.Bit, row.NumBits);
    if (!place)
        return std::nullopt;
    return ObjectSpan{gridRow, capped(place->firstBit), capped(place->bitCount), row.Description};
}

template <typename Row> ArrayMap mapOf(const std::array<Row, SnmpRows> &rows)
{
    ArrayMap map;
    for (int i = 0; i < SnmpRows; ++i) {
        const Row &row = rows[std::size_t(i)];
        if (row.Community_Name.trimmed().isEmpty())
            break; // the saved table ends here
        if (const std::optional<ObjectSpan> span = spanOf(row, i + 1))
            map.spans.append(*span);
    }
    for (const ObjectSpan &s : map.spans) {
        // Bits past the array are not counted, and a span that starts past it adds nothing. Each
        // claim count stops at 2.
        const int end = std::min(s.endBit(), ArrayBits);
        for (int b = std::min(s.firstBit, ArrayBits); b < end; ++b)
            map.claims[std::size_t(b)] = uint8_t(std::min(map.claims[std::size_t(b)] + 1, 2));
    }
    map.overlaps = findOverlaps(map.spans);
    return map;
}

} // namespace

bool runsPastArray(QStringView type, QStringView position, QStringView bit, QStringView numBits)
{
    const std::optional<Place> place = placeOf(type, position, bit, numBits);
    // For an Int with Position 1023, Bit 0 and NumBits 16, the object ends at bit 8200, which is
    // past 8192, so the result is true.
    return place && place->firstBit + place->bitCount > ArrayBits;
}

std::optional<ObjectSpan> objectSpan(const SNMPReadRow &row, int gridRow)
{
    return spanOf(row, gridRow);
}

std::optional<ObjectSpan> objectSpan(const SNMPWriteRow &row, int gridRow)
{
    return spanOf(row, gridRow);
}

std::optional<int> nextFreePosition(QStringView type, QStringView position, QStringView bit,
                                    QStringView numBits)
{
    const std::optional<Place> place = placeOf(type, position, bit, numBits);
    if (!place)
        return std::nullopt;
    // Rounds the end up to the next whole byte: an object starting at bit 19 with 10 bits ends at
    // bit 29, so (29 + 7) / 8 gives byte 4.
    return capped((place->firstBit + place->bitCount + 7) / 8);
}

QList<SpanOverlap> findOverlaps(const QList<ObjectSpan> &spans)
{
    // Sorted by their first bit, a span can only meet the spans after it that start before it ends.
    QList<ObjectSpan> sorted = spans;
    std::sort(sorted.begin(), sorted.end(),
              [](const ObjectSpan &a, const ObjectSpan &b) { return a.firstBit < b.firstBit; });
    QList<SpanOverlap> found;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const ObjectSpan &a = sorted.at(i);
        // The inner loop stops at the first later span that starts at or after a's end. Since
        // later spans start no earlier, none beyond it can meet a.
        for (qsizetype j = i + 1; j < sorted.size() && sorted.at(j).firstBit < a.endBit(); ++j) {
            const ObjectSpan &b = sorted.at(j);
            // b starts no earlier than a, so b's first bit is the first shared bit. Row 5 at bits
            // 0..15 and row 2 at bit 10 give {2, 5, byte 1}.
            found.append({std::min(a.row, b.row), std::max(a.row, b.row), b.firstBit / 8});
        }
    }
    std::sort(found.begin(), found.end(), [](const SpanOverlap &x, const SpanOverlap &y) {
        return std::pair(x.rowA, x.rowB) < std::pair(y.rowA, y.rowB);
    });
    return found;
}

ArrayMap readArrayMap(const AccessTable &table)
{
    return mapOf(table.read);
}

ArrayMap writeArrayMap(const AccessTable &table)
{
    return mapOf(table.write);
}

} // namespace tessaro
