/*
 * Paints a button's bezel and fills in ready-made colour schemes. drawBezel picks a gradient and a
 * border colour from the state, fills the whole rounded outline with the border colour, then lays
 * the gradient over a smaller rounded rectangle so that a ring of border stays visible. The setup
 * functions only write the cell's public members and derive the disabled gradient from the normal
 * one at half alpha.
 */
#include "RQGradientButtonCell.h"

#include "TSLBezierPathAdditions.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <numbers>

// Alpha is replaced, not multiplied: a stop with alpha 0.2 given 0.5 ends at 0.5. Stop positions
// are kept.
QGradientStops rq_gradientWithAlpha(const QGradientStops &stops, double alpha)
{
    QGradientStops copy;
    for (const QGradientStop &stop : stops)
        copy.append({stop.first,
                     QColor::fromRgbF(stop.second.redF(), stop.second.greenF(), stop.second.blueF(), float(alpha))});
    return copy;
}

static QGradientStops gradientButtonStops(int r1, int g1, int b1, int r2, int g2, int b2)
{
    return {{0, QColor(r1, g1, b1)}, {1, QColor(r2, g2, b2)}};
}

// A gradient along the angle (y down, so 90 degrees runs from top to
// bottom) that spans the rectangle's projection on that direction.
static QLinearGradient gradientButtonGradientInRect(const QRectF &rect, double degrees, const QGradientStops &stops)
{
    const double radians = degrees * std::numbers::pi / 180;
    const QPointF direction(std::cos(radians), std::sin(radians));
    // Half the length of the projection. For 100 by 20 at 90 degrees it is (0 × 100 + 1 × 20) / 2
    // = 10, so the line runs from the top edge to the bottom; at 45 degrees it is about 0.707 ×
    // 120 / 2 = 42.4. The absolute values keep it positive when a cosine or sine is negative.
    const double reach = (std::abs(direction.x()) * rect.width() + std::abs(direction.y()) * rect.height()) / 2;
    QLinearGradient gradient(rect.center() - direction * reach, rect.center() + direction * reach);
    gradient.setStops(stops);
    return gradient;
}

void RQGradientButtonCell::drawBezel(QPainter &painter, const QRectF &frame, const DrawState &state) const
{
    const QSizeF radii(m_cornerRadius, m_cornerRadius);
    const QPainterPath outline = TSL_bezierPathWithRoundedRect(frame, m_corners, radii);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (borderColor)
        painter.fillPath(outline, *borderColor);

    const std::optional<QGradientStops> *fill = &gradient;
    std::optional<QColor> border = borderColor;
    // Disabled or inactive wins over press and hover and keeps the normal border colour; press
    // wins over hover.
    if (!state.windowIsKey || !state.enabled) {
        fill = &disabledGradient;
    } else if (state.highlighted || state.mouseInside) {
        fill = state.highlighted ? &highlightGradient : &hoverGradient;
        if (hoverBorderColor)
            border = hoverBorderColor;
    }
    if (border)
        painter.fillPath(outline, *border);
    // Without a gradient for the state, the interior shows the border colour, if there is one,
    // because the border is a fill of the whole outline and not a stroke.
    if (*fill) {
        const QRectF inner = frame.adjusted(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
        // Taking the border width off the radius keeps the ring even round the corners: 8 − 1 = 7
        // with the defaults. A border wider than the radius gives 0, not a negative radius.
        const double innerRadius = std::max(0.0, m_cornerRadius - m_borderWidth);
        painter.fillPath(TSL_bezierPathWithRoundedRect(inner, m_corners, QSizeF(innerRadius, innerRadius)),
                         gradientButtonGradientInRect(inner, m_gradientAngle, **fill));
    }
    painter.restore();
}

void RQGradientButtonCell::setupLightGrayGradientButtonCell(RQGradientButtonCell &cell)
{
    cell.gradient = gradientButtonStops(255, 255, 255, 235, 235, 235);
    cell.hoverGradient = gradientButtonStops(255, 255, 255, 215, 215, 215);
    // Must follow the assignment of gradient, since it dereferences that optional.
    cell.disabledGradient = rq_gradientWithAlpha(*cell.gradient, 0.5);
    cell.borderColor = QColor(181, 181, 183);
    cell.hoverBorderColor = QColor(153, 153, 153);
    cell.titleColor = QColor(0, 133, 207);
}

void RQGradientButtonCell::setupGrayGradientButtonCell(RQGradientButtonCell &cell)
{
    cell.gradient = gradientButtonStops(212, 212, 212, 214, 214, 214);
    cell.disabledGradient = rq_gradientWithAlpha(*cell.gradient, 0.5);
    cell.titleColor = QColor(Qt::white);
}

// The coloured schemes: a gradient for each state and a white title.
static void setupColoredGradientButtonCell(RQGradientButtonCell &cell, const QGradientStops &gradient,
                                           const QGradientStops &hover, const QGradientStops &highlight)
{
    // Border colours are not touched; the cell keeps those it had.
    cell.gradient = gradient;
    cell.hoverGradient = hover;
    cell.highlightGradient = highlight;
    cell.disabledGradient = rq_gradientWithAlpha(gradient, 0.5);
    cell.titleColor = QColor(Qt::white);
}

void RQGradientButtonCell::setupBlueGradientButtonCell(RQGradientButtonCell &cell)
{
    setupColoredGradientButtonCell(cell, gradientButtonStops(66, 161, 236, 0, 112, 201),
                                   gradientButtonStops(74, 180, 232, 20, 145, 208),
                                   gradientButtonStops(27, 157, 222, 0, 109, 163));
}

void RQGradientButtonCell::setupGreenGradientButtonCell(RQGradientButtonCell &cell)
{
    setupColoredGradientButtonCell(cell, gradientButtonStops(35, 200, 38, 18, 159, 21),
                                   gradientButtonStops(53, 204, 55, 37, 167, 40),
                                   gradientButtonStops(29, 165, 31, 14, 122, 16));
}
