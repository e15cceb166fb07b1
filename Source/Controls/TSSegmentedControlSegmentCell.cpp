/*
 * Paints a segment's background: a rounded fill, else a separator, else nothing.
 */
#include "TSSegmentedControlSegmentCell.h"

#include <QPainter>
#include <QPainterPath>

void TSSegmentedControlSegmentCell::drawWithFrame(QPainter &painter, const QRectF &frame, double cornerRadius) const
{
    if (drawFill) {
        QPainterPath rounded;
        rounded.addRoundedRect(frame, cornerRadius, cornerRadius);
        painter.fillPath(rounded, fillColor);
        return;
    }
    if (!drawSeparator)
        return;
    // Lies inside the frame's right edge, shortened at both ends: height 24 with inset 4 leaves
    // 16.
    painter.fillRect(QRectF(frame.right() - separatorWidth, frame.top() + verticalSeparatorInset, separatorWidth,
                            frame.height() - 2 * verticalSeparatorInset),
                     separatorColor);
}
