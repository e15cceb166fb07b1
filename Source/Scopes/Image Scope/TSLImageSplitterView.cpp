/*
 * Lays out, paints and hit-tests a line between two handles on the view's border. The handles'
 * relative positions are the lasting state; their pixel frames are worked out again from these
 * whenever a point, the insets or the size changes. Each such layout also repaints the line and
 * emits interactiveRegionChanged, so that a listener can renew its mouse mask. Drags run the other
 * way: a handle asks for a guided point, then reports its move, which is passed to the delegate.
 */
#include "TSLImageSplitterView.h"

#include "TSLImageSplitterGeometry.h"
#include "TSThemeColors.h"

#include <QPainter>
#include <QPainterPath>

namespace {

struct LineLook
{
    QColor outerColor;
    double outerWidth;
    QColor innerColor;
    double innerWidth;
};

// Read afresh for each paint and each region, so a change of appearance takes effect without
// stored state.
LineLook lineLook()
{
    if (useDarkAppearance())
        return {QColor::fromRgbF(1, 1, 1, 0.66f), 4.5, QColor(0, 0, 0), 2.0};
    return {QColor::fromRgbF(0, 0, 0, 0.8f), 4.0, QColor(255, 255, 255), 1.0};
}

} // namespace

TSLImageSplitterView::TSLImageSplitterView(quint64 firstHandleEdge, quint64 secondHandleEdge, QWidget *parent)
    : QWidget(parent)
    , m_handle1(new TSLImageSplitterHandleView(this, firstHandleEdge, this))
    , m_handle2(new TSLImageSplitterHandleView(this, secondHandleEdge, this))
{
    // Both handles need a starting position before layoutHandles, which derives their frames from
    // it.
    m_handle1->setRelativePosition(TSLImageSplitterGeometry::initialRelativePosition(firstHandleEdge));
    m_handle2->setRelativePosition(TSLImageSplitterGeometry::initialRelativePosition(secondHandleEdge));
    layoutHandles();
}

void TSLImageSplitterView::setPoint1(QPointF point)
{
    m_handle1->setRelativePosition(point);
    // The frame must be current before the signal goes out, because interactiveRegion reads the
    // handle's geometry.
    positionHandle(m_handle1);
    update();
    emit interactiveRegionChanged();
}

void TSLImageSplitterView::setPoint2(QPointF point)
{
    m_handle2->setRelativePosition(point);
    positionHandle(m_handle2);
    update();
    emit interactiveRegionChanged();
}

void TSLImageSplitterView::setHandleInsets(const QMarginsF &insets)
{
    m_handleInsets = insets;
    layoutHandles();
}

void TSLImageSplitterView::layoutHandles()
{
    positionHandle(m_handle1);
    positionHandle(m_handle2);
    update();
    emit interactiveRegionChanged();
}

void TSLImageSplitterView::positionHandle(TSLImageSplitterHandleView *handle)
{
    // Handle 1's size serves both, as both show the same picture.
    const auto frame = TSLImageSplitterGeometry::handleFrame(handle->relativePosition(), handle->rectEdge(),
                                                             m_handle1->sizeHint(), QRectF(rect()), m_handleInsets);
    // When no frame can be given, the handle keeps its last geometry.
    if (frame)
        handle->setGeometry(frame->toRect());
}

QRegion TSLImageSplitterView::interactiveRegion() const
{
    QPainterPath line(m_handle1->center());
    line.lineTo(m_handle2->center());
    QPainterPathStroker stroker;
    // The region is one point wider than the painted outer line: 5.5 in dark appearance and 5 in
    // light.
    stroker.setWidth(lineLook().outerWidth + 1);
    QRegion region(stroker.createStroke(line).toFillPolygon().toPolygon());
    return region.united(m_handle1->geometry()).united(m_handle2->geometry());
}

void TSLImageSplitterView::handleDidMove(TSLImageSplitterHandleView *handle, QPointF relativePosition)
{
    // The line is painted by this view and not by the handle, so a moved handle needs a repaint
    // here too.
    update();
    if (m_delegate)
        m_delegate->imageSplitterViewDidMoveHandle(this, handle, relativePosition);
}

QPointF TSLImageSplitterView::guidedPointForDrag(TSLImageSplitterHandleView *handle, QPointF point, bool snap)
{
    // The handle that is not being dragged supplies the edge and centre that the drag is guided
    // against.
    const TSLImageSplitterHandleView *other = handle == m_handle1 ? m_handle2 : m_handle1;
    return TSLImageSplitterGeometry::guidedPoint(point, snap, QRectF(rect()), handle->rectEdge(), other->rectEdge(),
                                                 other->center());
}

void TSLImageSplitterView::paintEvent(QPaintEvent *)
{
    const LineLook look = lineLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QLineF line(m_handle1->center(), m_handle2->center());
    // The wide line goes first and the narrow one covers its middle, leaving a rim on both sides:
    // (4.5 - 2) / 2 = 1.25 in dark appearance, (4 - 1) / 2 = 1.5 in light.
    painter.setPen(QPen(look.outerColor, look.outerWidth));
    painter.drawLine(line);
    painter.setPen(QPen(look.innerColor, look.innerWidth));
    painter.drawLine(line);
}

void TSLImageSplitterView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutHandles();
}
