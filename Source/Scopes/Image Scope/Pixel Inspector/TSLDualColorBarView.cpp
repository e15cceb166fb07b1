/*
 * Draws two values as bars of half the height, one above the other, in shades of one tint. Only
 * the tint is stored: the fills and the background are derived from it at each call, so without a
 * tint of its own the bar takes the palette's current highlight colour.
 */
#include "TSLDualColorBarView.h"

#include "TSThemeColors.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

TSLDualColorBarView::TSLDualColorBarView(QWidget *parent)
    : TSLBarBaseView(parent)
{
}

void TSLDualColorBarView::setTintColor(const QColor &color)
{
    m_tintColor = color;
    update();
}

QColor TSLDualColorBarView::resolvedTintColor() const
{
    return m_tintColor.isValid() ? m_tintColor : palette().color(QPalette::Highlight);
}

QColor TSLDualColorBarView::primaryFillColor() const
{
    return blendedColor(resolvedTintColor(), 0.1, Qt::white);
}

QColor TSLDualColorBarView::secondaryFillColor() const
{
    return blendedColor(resolvedTintColor(), 0.1, Qt::black);
}

std::optional<QColor> TSLDualColorBarView::barBackgroundColor() const
{
    QColor background = resolvedTintColor();
    background.setAlphaF(0.2f);
    return background;
}

void TSLDualColorBarView::drawBar(QPainter &painter)
{
    const QRectF bounds = barBounds();
    // The share of the width to fill. NaN is tested first, since clamping would let it through; it
    // gives an empty bar, and a position of 1.3 a full one.
    auto filled = [&](double value) {
        const double position = positionOfValue(value);
        return std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
    };
    const double half = bounds.height() / 2;
    painter.fillRect(QRectF(bounds.x(), bounds.y(), filled(valueA()) * bounds.width(), half), primaryFillColor());
    painter.fillRect(QRectF(bounds.x(), bounds.y() + half, filled(valueB()) * bounds.width(), half),
                     secondaryFillColor());
    // Drawn after the fills, which would otherwise cover the line and the markers.
    drawReferenceLineAtValue(painter, referenceValue(), bounds);
    drawMarkers(painter, true);
}
