/*
 * Stores a few look settings, each setter asking for a repaint, and draws the panel from them in
 * one pass. A single outline path serves as clip, fill area and border, so the three agree at the
 * rounded corners.
 */
#include "TSDropNewFilesOverlayView.h"

#include <QPainter>
#include <QPainterPath>

static constexpr double FillAlpha = 0.15;
static constexpr double BorderWidth = 4;

TSDropNewFilesOverlayView::TSDropNewFilesOverlayView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TSDropNewFilesOverlayView::setDragOperation(Qt::DropAction operation)
{
    m_dragOperation = operation;
    update();
}

void TSDropNewFilesOverlayView::setOverlayMode(qint64 mode)
{
    if (mode == m_overlayMode)
        return;
    m_overlayMode = mode;
    update();
}

void TSDropNewFilesOverlayView::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

// The outline with square upper corners and rounded lower ones.
static QPainterPath outline(const QRectF &rect, double radius)
{
    // Limits the radius to half the shorter side so the two corner curves cannot overlap: a
    // rectangle 30 wide and 12 high with radius 10 gets 6.
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    QPainterPath path;
    path.moveTo(rect.topLeft());
    path.lineTo(rect.topRight());
    path.lineTo(rect.right(), rect.bottom() - r);
    // The square corner is the curve's control point, so the line bends towards it without
    // reaching it.
    path.quadTo(rect.bottomRight(), QPointF(rect.right() - r, rect.bottom()));
    path.lineTo(rect.left() + r, rect.bottom());
    path.quadTo(rect.bottomLeft(), QPointF(rect.left(), rect.bottom() - r));
    path.closeSubpath();
    return path;
}

void TSDropNewFilesOverlayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read at each paint, so a changed palette shows at the next repaint.
    const QColor accent = palette().color(QPalette::Highlight);
    const QPainterPath shape = outline(QRectF(rect()), m_cornerRadius);
    // The widget's edges cut the straight sides anyway, but at the rounded corners the outer half
    // of the stroke would show without this clip.
    painter.setClipPath(shape);
    if (m_overlayMode == 0) {
        QColor fill = accent;
        fill.setAlphaF(FillAlpha);
        painter.fillPath(shape, fill);
    }
    // The pen is centred on the outline and the clip keeps its inner half, so twice the width.
    painter.strokePath(shape, QPen(accent, BorderWidth * 2));
}
