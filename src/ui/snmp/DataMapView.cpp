/*
 * Draws the read and write arrays as strips of one pixel per bit, placed by DataMapLayout's
 * geometry. setTable copies the table and marks the maps stale; the next paint, map or rowAt
 * rebuilds both ArrayMaps once. Tool tips and clicks both find their row through rowAt, whose
 * search order matches the span painted on top. A click is passed on to spanClicked when it is
 * set.
 */
#include "ui/snmp/DataMapView.h"

#include "core/text/TextNames.h"
#include "core/text/TextTable.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace tessaro {

using namespace DataMapLayout;

DataMapView::DataMapView(const TextTable &texts, QWidget *parent) : QWidget(parent), m_texts(texts)
{
    setObjectName(QStringLiteral("Data_Map"));
    setMouseTracking(false);
    setMinimumSize(Width, Height);
}

QSize DataMapView::sizeHint() const
{
    return {Width, Height};
}

void DataMapView::setTable(const AccessTable &table)
{
    m_table = table;
    m_dirty = true;
    update();
}

void DataMapView::updateMaps()
{
    // Rebuilds only after setTable; repeated paints reuse the maps.
    if (!m_dirty)
        return;
    m_read = readArrayMap(m_table);
    m_write = writeArrayMap(m_table);
    m_dirty = false;
}

const ArrayMap &DataMapView::map(AccessPage page)
{
    updateMaps();
    return page == AccessPage::Read ? m_read : m_write;
}

std::optional<std::pair<AccessPage, int>> DataMapView::rowAt(QPoint point)
{
    for (AccessPage page : {AccessPage::Read, AccessPage::Write}) {
        const std::optional<int> bit = bitAt(page, point);
        if (!bit)
            continue;
        const QList<ObjectSpan> &spans = map(page).spans;
        // Spans are painted in list order, later ones on top, so searching backwards finds the
        // visible one.
        for (auto it = spans.crbegin(); it != spans.crend(); ++it) {
            // A span covers bits firstBit up to but not including endBit.
            if (*bit >= it->firstBit && *bit < it->endBit())
                return std::pair(page, it->row);
        }
    }
    return std::nullopt;
}

void DataMapView::paintEvent(QPaintEvent *)
{
    updateMaps();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    for (AccessPage page : {AccessPage::Read, AccessPage::Write}) {
        const ArrayMap &m = page == AccessPage::Read ? m_read : m_write;
        const QPoint o = origin(page);
        p.setPen(Qt::darkGray);
        p.drawText(o.x() - LabelWidth, TitleHeight - 5,
                   m_texts[page == AccessPage::Read ? Text::ReadArrayTitle : Text::WriteArrayTitle]);
        for (int line = 0; line < Lines; ++line) {
            // Each line is labelled with the byte offset of its first byte, line times
            // BytesPerLine.
            p.drawText(o.x() - LabelWidth, o.y() + line * LineHeight + BarHeight,
                       QString::number(line * BytesPerLine));
            // The grey bar is BytesPerLine times 8 pixels wide: one pixel per bit.
            p.fillRect(QRect(o.x(), o.y() + line * LineHeight, BytesPerLine * 8, BarHeight),
                       QColor(0xee, 0xee, 0xee));
        }
        for (const ObjectSpan &s : m.spans) {
            const QColor colour(spanColour(s.row));
            for (const QRect &r : bitRects(page, s.firstBit, s.endBit()))
                p.fillRect(r, colour);
        }
        const QColor red(QString::fromLatin1(OverlapColour));
        // Runs of bits claimed by two or more rows are merged and painted in red after the spans,
        // so overlaps stay on top: claims 1,2,3,1 on bits 0 to 3 give one red run over bits 1 and
        // 2.
        for (int b = 0; b < ArrayBits;) {
            if (m.claims[std::size_t(b)] < 2) {
                ++b;
                continue;
            }
            int e = b;
            while (e < ArrayBits && m.claims[std::size_t(e)] >= 2)
                ++e;
            for (const QRect &r : bitRects(page, b, e))
                p.fillRect(r, red);
            b = e;
        }
        // A tick every eight bytes helps to count.
        p.setPen(QColor(0xff, 0xff, 0xff, 160));
        // Ticks at bytes 8, 16 and on, 8 pixels per byte from the origin.
        for (int byte = 8; byte < BytesPerLine; byte += 8)
            p.drawLine(o.x() + byte * 8, o.y(), o.x() + byte * 8, o.y() + Lines * LineHeight);
    }
}

bool DataMapView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const auto hit = rowAt(help->pos())) {
            const ObjectSpan *span = nullptr;
            // Keeps the last span of that row, the one rowAt matched.
            for (const ObjectSpan &s : map(hit->first).spans)
                span = s.row == hit->second ? &s : span;
            QToolTip::showText(
                help->globalPos(),
                m_texts[Text::DataMapRow].arg(hit->second).arg(span ? span->description : QString()), this);
        } else {
            QToolTip::hideText();
            // No span under the pointer: the tip is hidden and the event still counts as handled.
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void DataMapView::mousePressEvent(QMouseEvent *event)
{
    // The callback runs before the base handling.
    if (const auto hit = rowAt(event->position().toPoint()); hit && spanClicked)
        spanClicked(hit->first, hit->second);
    QWidget::mousePressEvent(event);
}

} // namespace tessaro
