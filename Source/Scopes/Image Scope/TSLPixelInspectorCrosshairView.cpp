/*
 * Draws the pixel inspector's crosshair by deriving its sizes from the scale, building the four
 * arms as one path and stroking that path three times. The setters only store their values, so a
 * caller must also request an update to make a change visible.
 */
#include "TSLPixelInspectorCrosshairView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

// Beyond this scale the crosshair stops growing.
static constexpr double kLargestScale = 30;

TSLPixelInspectorCrosshairView::TSLPixelInspectorCrosshairView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

TSLPixelInspectorCrosshairView::Geometry TSLPixelInspectorCrosshairView::geometryForScale(double scale, double size,
                                                                                          double backingScale)
{
    // A backing scale of zero or less counts as 1, which keeps the division below valid.
    const double b = backingScale > 0 ? backingScale : 1;
    const double s = std::min(scale, kLargestScale);
    // With scale 1, size 6 and backing scale 2 this gives line width 1, arm length 6 and gap 3.
    // The arm length has the larger exponent, so it outgrows the gap as the scale rises.
    return Geometry{2 * std::pow(s, 0.35) / b, std::pow(s, 0.6) * size, std::pow(s, 0.45) * 3};
}

void TSLPixelInspectorCrosshairView::paintEvent(QPaintEvent *)
{
    if (!m_crosshairVisible)
        return;
    const double b = devicePixelRatioF();
    const Geometry g = geometryForScale(m_crosshairScale, m_crosshairSize, b);
    const QPointF c = m_crosshairPoint;
    QPainterPath arms;
    // Each arm starts with its own moveTo, so no line crosses the open centre.
    const auto arm = [&arms](QPointF from, QPointF to) {
        arms.moveTo(from);
        arms.lineTo(to);
    };
    arm(c - QPointF(g.armLength, 0), c - QPointF(g.gap, 0));
    arm(c + QPointF(g.gap, 0), c + QPointF(g.armLength, 0));
    arm(c - QPointF(0, g.armLength), c - QPointF(0, g.gap));
    arm(c + QPointF(0, g.gap), c + QPointF(0, g.armLength));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.75);
    const auto stroke = [&](const QColor &color, double width, QPointF offset) {
        painter.strokePath(arms.translated(offset), QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    };
    // A soft shadow one device pixel below the outline, then the outline and its core.
    stroke(QColor(0, 0, 0, int(0.35 * 255)), 3 * g.lineWidth + 1.5, QPointF(0, 1 / b));
    // The order matters, as each stroke covers the one before: the black core hides the middle
    // third of the white, leaving one line width of white on either side.
    stroke(Qt::white, 3 * g.lineWidth, QPointF());
    stroke(Qt::black, g.lineWidth, QPointF());
}
