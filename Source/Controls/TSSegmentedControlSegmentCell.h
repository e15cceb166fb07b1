#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The drawing state of one toolbar segment, set before each draw: a fill over
// the whole segment, or else a thin separator at its trailing edge; the
// segment draws its image and title over it. Plain data; main thread only.
class TSSegmentedControlSegmentCell
{
public:
    bool drawFill = false;
    QColor fillColor;
    bool drawSeparator = false;
    QColor separatorColor = Qt::transparent;
    double verticalSeparatorInset = 0;
    double separatorWidth = 0;

    // Fill and separator exclude each other; the fill keeps the segment's rounded corners.
    void drawWithFrame(QPainter &painter, const QRectF &frame, double cornerRadius) const;
};
