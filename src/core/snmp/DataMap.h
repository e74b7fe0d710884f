#pragma once

#include "core/snmp/AccessTable.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace tessaro {

// Each table's objects point into a data array of 1024 bytes (read rows into the read array, write rows
// into the write array). An object takes the bits from Position * 8 + Start Bit up: NumBits bits for an
// Int, NumBits bytes for a String.
constexpr int ArrayBytes = 1024;
constexpr int ArrayBits = ArrayBytes * 8;

struct ObjectSpan
{
    int row = 0;      // grid row, 1..256
    int firstBit = 0; // from the array's start
    int bitCount = 0;
    QString description;
    int endBit() const { return firstBit + bitCount; } // one past the last bit
    bool operator==(const ObjectSpan &) const = default;
};

// Two rows of one table that claim a same bit; `byte` is the first byte where they meet.
struct SpanOverlap
{
    int rowA = 0; // rowA < rowB
    int rowB = 0;
    int byte = 0;
    bool operator==(const SpanOverlap &) const = default;
};

// The bits a row claims, when it is an enabled row with a readable place and size (Position and Start
// Bit not negative, a size of at least 1); nothing otherwise. The span may run past the array (its
// numbers are capped at twice the array's bits).
std::optional<ObjectSpan> objectSpan(const SNMPReadRow &row, int gridRow);
std::optional<ObjectSpan> objectSpan(const SNMPWriteRow &row, int gridRow);

// True when the object's place and size can be read and it ends past byte 1023.
bool runsPastArray(QStringView type, QStringView position, QStringView bit, QStringView numBits);

// The first free byte after the object, or nothing when its place or size cannot be read.
std::optional<int> nextFreePosition(QStringView type, QStringView position, QStringView bit,
                                    QStringView numBits);

// One array as the saved table lays it out: the spans of the enabled rows before the table's end (the
// first row without a Community Name), every pair of them that shares bits (ordered by rows), and
// per bit how many spans claim it (0, 1, or 2 for two or more).
struct ArrayMap
{
    QList<ObjectSpan> spans;
    QList<SpanOverlap> overlaps;
    std::vector<uint8_t> claims = std::vector<uint8_t>(std::size_t(ArrayBits), 0);
};
ArrayMap readArrayMap(const AccessTable &table);
ArrayMap writeArrayMap(const AccessTable &table);
// Every pair of spans that shares bits, ordered by rows.
QList<SpanOverlap> findOverlaps(const QList<ObjectSpan> &spans);

} // namespace tessaro
