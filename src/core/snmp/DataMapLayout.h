#pragma once

#include "core/snmp/AccessEditor.h"
#include "core/snmp/DataMap.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

namespace tessaro {

class TextTable;

// Where the data map draws things, the same in the window and in the SVG: the read array on the left,
// the write array on the right, each 16 lines of 64 bytes, one pixel per bit, bit 0 of a byte first, so
// that every object is one unbroken run from its first bit.
namespace DataMapLayout {
constexpr int BytesPerLine = 64;
constexpr int Lines = ArrayBytes / BytesPerLine;
constexpr int LabelWidth = 34; // the first byte of each line
constexpr int TitleHeight = 18;
constexpr int LineHeight = 11;
constexpr int BarHeight = 9;
constexpr int Gap = 24;
constexpr int ArrayWidth = LabelWidth + BytesPerLine * 8;
constexpr int Width = 2 * ArrayWidth + Gap;
constexpr int Height = TitleHeight + Lines * LineHeight;

// The top-left corner of the array's first bit.
QPoint origin(AccessPage page);
// The rectangles covering bits [firstBit, endBit) of the array, one per line they touch; clipped to it.
QList<QRect> bitRects(AccessPage page, int firstBit, int endBit);
// The bit under a point, if any.
std::optional<int> bitAt(AccessPage page, QPoint point);
// The fill of a row's span ("#rrggbb"); shared bits are drawn in OverlapColour.
QString spanColour(int row);
inline constexpr char OverlapColour[] = "#e00000";
} // namespace DataMapLayout

// The picture of both arrays as an SVG document, with each span's row and Description as its title.
QByteArray dataMapSvg(const AccessTable &table, const TextTable &texts);

} // namespace tessaro
