/*
 * Draws the two data arrays as an SVG picture. The DataMapLayout functions give the geometry: one
 * unit of width per bit, each array wrapped into lines of BytesPerLine bytes, and the read array
 * on the left with the write array shifted right by ArrayWidth + Gap. bitAt maps a point back to a
 * bit using the same origin. array() paints one array's grey line bars, then each span in its
 * row's colour, then the runs of doubly claimed bits on top, and dataMapSvg puts a white
 * background under both arrays.
 */
#include "core/snmp/DataMapLayout.h"

#include "core/text/TextNames.h"
#include "core/text/TextTable.h"

#include <QXmlStreamWriter>
#include <algorithm>

namespace tessaro {

namespace DataMapLayout {

QPoint origin(AccessPage page)
{
    // LabelWidth leaves room to the left of each array for the byte-offset labels, and TitleHeight
    // leaves room above it for the title.
    return {(page == AccessPage::Read ? 0 : ArrayWidth + Gap) + LabelWidth, TitleHeight};
}

QList<QRect> bitRects(AccessPage page, int firstBit, int endBit)
{
    QList<QRect> rects;
    const QPoint o = origin(page);
    const int bitsPerLine = BytesPerLine * 8;
    // The range is clamped to the array. A span is cut where a line ends, so a span that crosses a
    // line boundary gives one rect per line: the first from its start to the line's end, the next
    // from x 0 of the following line.
    int b = std::max(firstBit, 0);
    endBit = std::min(endBit, ArrayBits);
    while (b < endBit) {
        const int line = b / bitsPerLine, lineEnd = std::min(endBit, (line + 1) * bitsPerLine);
        rects << QRect(o.x() + b % bitsPerLine, o.y() + line * LineHeight, lineEnd - b, BarHeight);
        b = lineEnd;
    }
    return rects;
}

std::optional<int> bitAt(AccessPage page, QPoint point)
{
    const QPoint p = point - origin(page);
    // Points to the side of the lines or below them give nothing. A point in the space between one
    // bar and the next still counts as part of the line above.
    if (p.x() < 0 || p.x() >= BytesPerLine * 8 || p.y() < 0 || p.y() >= Lines * LineHeight)
        return std::nullopt;
    // The line number times the bits per line, plus the horizontal offset; this inverts the
    // placement in bitRects.
    return p.y() / LineHeight * BytesPerLine * 8 + p.x();
}

QString spanColour(int row)
{
    static const char *const palette[] = {"#4e79a7", "#f28e2b", "#59a14f", "#b07aa1",
                                          "#76b7b2", "#edc948", "#9c755f", "#bab0ac"};
    // The colours repeat every 8 rows, so rows 1 and 9 share a colour.
    return QString::fromLatin1(palette[std::size_t(row) % std::size(palette)]);
}

} // namespace DataMapLayout

namespace {

// Leaves the rect element open, so every call must be followed by writeEndElement.
void rect(QXmlStreamWriter &w, const QRect &r, const QString &fill)
{
    w.writeStartElement(QStringLiteral("rect"));
    w.writeAttribute(QStringLiteral("x"), QString::number(r.x()));
    w.writeAttribute(QStringLiteral("y"), QString::number(r.y()));
    w.writeAttribute(QStringLiteral("width"), QString::number(r.width()));
    w.writeAttribute(QStringLiteral("height"), QString::number(r.height()));
    w.writeAttribute(QStringLiteral("fill"), fill);
}

void text(QXmlStreamWriter &w, int x, int y, const QString &s)
{
    w.writeStartElement(QStringLiteral("text"));
    w.writeAttribute(QStringLiteral("x"), QString::number(x));
    w.writeAttribute(QStringLiteral("y"), QString::number(y));
    w.writeCharacters(s);
    w.writeEndElement();
}

void array(QXmlStreamWriter &w, AccessPage page, const ArrayMap &map, const TextTable &texts)
{
    using namespace DataMapLayout;
    const QPoint o = origin(page);
    text(w, o.x() - LabelWidth, TitleHeight - 5,
         texts[page == AccessPage::Read ? Text::ReadArrayTitle : Text::WriteArrayTitle]);
    for (int line = 0; line < Lines; ++line) {
        // Each line is labelled with the byte offset of its first byte.
        text(w, o.x() - LabelWidth, o.y() + line * LineHeight + BarHeight,
             QString::number(line * BytesPerLine));
        rect(w, QRect(o.x(), o.y() + line * LineHeight, BytesPerLine * 8, BarHeight),
             QStringLiteral("#eeeeee"));
        w.writeEndElement();
    }
    for (const ObjectSpan &s : map.spans) {
        // Each span becomes a group whose title child holds the row and description, followed by
        // one rect per line piece.
        w.writeStartElement(QStringLiteral("g"));
        w.writeStartElement(QStringLiteral("title"));
        w.writeCharacters(texts[Text::DataMapRow].arg(s.row).arg(s.description));
        w.writeEndElement();
        for (const QRect &r : bitRects(page, s.firstBit, s.endBit())) {
            rect(w, r, spanColour(s.row));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    // Contiguous bits claimed by two or more spans are merged into runs and painted after the
    // spans, so they sit on top of the span colours.
    for (int b = 0; b < ArrayBits;) {
        if (map.claims[std::size_t(b)] < 2) {
            ++b;
            continue;
        }
        int e = b;
        while (e < ArrayBits && map.claims[std::size_t(e)] >= 2)
            ++e;
        for (const QRect &r : bitRects(page, b, e)) {
            rect(w, r, QString::fromLatin1(OverlapColour));
            w.writeEndElement();
        }
        b = e;
    }
}

} // namespace

QByteArray dataMapSvg(const AccessTable &table, const TextTable &texts)
{
    using namespace DataMapLayout;
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("svg"));
    w.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    w.writeAttribute(QStringLiteral("width"), QString::number(Width));
    w.writeAttribute(QStringLiteral("height"), QString::number(Height));
    w.writeAttribute(QStringLiteral("font-family"), QStringLiteral("sans-serif"));
    w.writeAttribute(QStringLiteral("font-size"), QStringLiteral("9"));
    // The background rect is closed at once, and both arrays are then drawn over it, read first.
    rect(w, QRect(0, 0, Width, Height), QStringLiteral("#ffffff"));
    w.writeEndElement();
    array(w, AccessPage::Read, readArrayMap(table), texts);
    array(w, AccessPage::Write, writeArrayMap(table), texts);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace tessaro
