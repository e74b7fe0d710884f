#pragma once

#include "core/snmp/DataMapLayout.h"

#include <QWidget>
#include <functional>

namespace tessaro {

class TextTable;

// The data map: both arrays bit by bit, each enabled row a coloured span with its row and Description
// as tool tip, bits claimed twice in red. A click on a span hands its row to `spanClicked`.
class DataMapView : public QWidget
{
    Q_OBJECT
public:
    DataMapView(const TextTable &texts, QWidget *parent);

    // The rows to draw; the maps are worked out when next painted.
    void setTable(const AccessTable &table);
    // The row whose span covers the point, last drawn first.
    std::optional<std::pair<AccessPage, int>> rowAt(QPoint point);
    const ArrayMap &map(AccessPage page);

    std::function<void(AccessPage page, int row)> spanClicked;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void updateMaps();
    const TextTable &m_texts;
    AccessTable m_table;
    bool m_dirty = true;
    ArrayMap m_read, m_write;
};

} // namespace tessaro
