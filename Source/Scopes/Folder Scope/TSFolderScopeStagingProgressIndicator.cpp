/*
 * Draws a capsule progress bar from three stored numbers: each setter keeps its value and asks for
 * a repaint, and paintEvent() gets both shapes from the static rectangle functions.
 */
#include "TSFolderScopeStagingProgressIndicator.h"

#include <QPainter>
#include <QPainterPath>

TSFolderScopeStagingProgressIndicator::TSFolderScopeStagingProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
}

void TSFolderScopeStagingProgressIndicator::setMinValue(double value)
{
    m_minValue = value;
    update();
}

void TSFolderScopeStagingProgressIndicator::setMaxValue(double value)
{
    m_maxValue = value;
    update();
}

void TSFolderScopeStagingProgressIndicator::setDoubleValue(double value)
{
    m_doubleValue = value;
    update();
}

QRectF TSFolderScopeStagingProgressIndicator::outlineRect(const QRectF &bounds)
{
    // The pen is 2 wide and centred on this rectangle's edge, so an inset of 1 keeps the whole
    // stroke within the bounds.
    return bounds.adjusted(1, 1, -1, -1);
}

QRectF TSFolderScopeStagingProgressIndicator::fillRect(const QRectF &bounds, double minValue, double maxValue,
                                                       double value)
{
    const QRectF inner = outlineRect(bounds).adjusted(3, 3, -3, -3);
    const double height = inner.height();
    // An empty range shows the minimum rather than dividing by zero.
    const double fraction = maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0;
    // Bounds of 100 × 18 leave an inner rectangle of 92 × 10: value 50 of 0 to 100 gives 0.5 × (92
    // − 10) + 10 = 51 wide, and the minimum gives 10, a circle. The value is not clamped here.
    return QRectF(inner.topLeft(), QSizeF(fraction * (inner.width() - height) + height, height));
}

void TSFolderScopeStagingProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight).toRgb();
    const QRectF outline = outlineRect(rect());
    painter.setPen(QPen(accent, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, outline.height() / 2, outline.height() / 2);
    const QRectF fill = fillRect(rect(), m_minValue, m_maxValue, m_doubleValue);
    QPainterPath path;
    path.addRoundedRect(fill, fill.height() / 2, fill.height() / 2);
    painter.fillPath(path, accent);
}
