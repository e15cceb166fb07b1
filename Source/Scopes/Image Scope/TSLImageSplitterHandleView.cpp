/*
 * Draws one round handle of the split line and turns left-button drags into relative positions.
 * The handle keeps its position, edge and pressed state, while the delegate supplies the guided
 * point and the size of the bounds and is told of each move. The handle does not move its own
 * widget here; it only reports the new position.
 */
#include "TSLImageSplitterHandleView.h"

#include "TSLImageSplitterGeometry.h"
#include "TSThemeColors.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TSLImageSplitterHandleView::TSLImageSplitterHandleView(TSLImageSplitterHandleViewDelegate *delegate, quint64 rectEdge,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_delegate(delegate)
    , m_rectEdge(rectEdge)
{
    // The cursor depends on the edge, which the initialiser list has already set.
    resize(sizeHint());
    updateCursor();
}

void TSLImageSplitterHandleView::setRelativePosition(QPointF position)
{
    // The order matters: the edge test compares with exactly 0 and 1, so the point is projected
    // first, and the cursor follows the new edge. A handle that passes a corner changes its edge
    // and cursor here.
    m_relativePosition = TSLImageSplitterGeometry::projectedOntoBorder(position);
    m_rectEdge = TSLImageSplitterGeometry::edgeForRelativePosition(m_relativePosition);
    updateCursor();
}

// The picture's size plus one point of width, less one of height.
QSize TSLImageSplitterHandleView::sizeHint() const
{
    return QSize(ImageSide + 1, ImageSide - 1);
}

// A handle moves along its edge: up and down on the left and right edges,
// sideways on the top and bottom ones.
void TSLImageSplitterHandleView::updateCursor()
{
    const bool sideEdge = m_rectEdge == TSLRectEdgeMinX || m_rectEdge == TSLRectEdgeMaxX;
    setCursor(sideEdge ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

void TSLImageSplitterHandleView::paintEvent(QPaintEvent *)
{
    const bool dark = useDarkAppearance();
    QColor outer = dark ? QColor(0, 0, 0) : QColor(255, 255, 255);
    QColor inner = dark ? QColor::fromRgbF(1, 1, 1, 0.8f) : QColor::fromRgbF(0, 0, 0, 0.8f);
    // Black stays black when darkened, so a press shows on the inner colour in the dark appearance
    // and on the outer one in the light.
    if (m_pressed) {
        outer = outer.darker(130);
        inner = inner.darker(130);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height()) - 2;
    // The circle sits one point from the right side and is centred vertically: a 21 by 19 widget
    // gives a side of 17, starting at (3, 1).
    const QRectF circle(QPointF(width() - side - 1, (height() - side) / 2), QSizeF(side, side));
    painter.setPen(Qt::NoPen);
    painter.setBrush(outer);
    painter.drawEllipse(circle);
    painter.setPen(QPen(inner, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(2.5, 2.5, -2.5, -2.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(inner);
    painter.drawEllipse(circle.adjusted(5.5, 5.5, -5.5, -5.5));
}

void TSLImageSplitterHandleView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    update();
}

void TSLImageSplitterHandleView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !parentWidget())
        return;
    // The drag is measured in the parent's coordinates, which stay put when the handle itself is
    // moved under the pointer.
    const QPointF point = mapToParent(event->position());
    const bool snap = event->modifiers().testFlag(Qt::ShiftModifier);
    const QPointF guided = m_delegate->guidedPointForDrag(this, point, snap);
    const QSizeF bounds = m_delegate->splitterBoundsSize();
    // Dividing by the size alone means the guided point must be measured from an origin at zero.
    const QPointF relative(guided.x() / bounds.width(), guided.y() / bounds.height());
    setRelativePosition(relative);
    m_rectEdge = TSLImageSplitterGeometry::edgeForRelativePosition(relative);
    m_delegate->handleDidMove(this, relative);
}

void TSLImageSplitterHandleView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    update();
}
