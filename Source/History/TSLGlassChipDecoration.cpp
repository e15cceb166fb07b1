/*
 * Draws a glass-like chip by stacking translucent gradients over a fill colour. The setters merely
 * store values; paint gathers them with the size into an Inputs record and calls prepare when that
 * differs from the record of the last build. prepare then renews the paths, bands and gradients
 * together, so they always belong to the same inputs. The stop functions read the current members
 * and scale their alpha by glassStrengths, which is how dark mode and window activity reach the
 * picture.
 */
#include "TSLGlassChipDecoration.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

TSLGlassStrengths glassStrengths(bool dark, bool active)
{
    // For example, the dark rim top is 0.26 in an active window and 0.13 in an inactive one.
    const double k = active ? 1.0 : 0.5;
    const TSLGlassStrengths base = dark ? TSLGlassStrengths{0.03, 0.05, 0.07, 0.08, 0.26, 0.22}
                                        : TSLGlassStrengths{0.035, 0.03, 0.13, 0.13, 0.42, 0.36};
    return {base.bodyTopWhite * k, base.bodyBottomBlack * k, base.topSpecular * k,
            base.bottomBounce * k, base.rimTop * k,          base.rimBottom * k};
}

// Hue, saturation, brightness and alpha of a colour; achromatic colours keep hue -1 (none).
static QColor glassColorFromHsv(double hue, double saturation, double brightness, double alpha)
{
    // The caps are needed because fromHsvF gives an invalid colour for components above 1. It
    // accepts a hue of -1, and grey stays grey because its saturation is 0.
    return QColor::fromHsvF(float(hue), float(std::min(saturation, 1.0)), float(std::min(brightness, 1.0)),
                            float(alpha));
}

QColor glassVividFillColor(const QColor &fill)
{
    if (!fill.isValid())
        return fill;
    const QColor hsv = fill.toHsv();
    // Saturation 0.5 becomes 0.65, while 0.8 would become 1.04 and is capped at 1. Alpha is kept,
    // so the default transparent fill stays transparent.
    return glassColorFromHsv(hsv.hsvHueF(), hsv.hsvSaturationF() * 1.3, hsv.valueF() * 1.06, hsv.alphaF());
}

QColor glassSpecularHighlightColor(const QColor &tint)
{
    if (!tint.isValid())
        return Qt::white;
    const QColor hsv = tint.toHsv();
    // A grey tint has saturation 0 and so gives plain white.
    return glassColorFromHsv(hsv.hsvHueF(), std::min(double(hsv.hsvSaturationF()), 0.18), 1.0, 1.0);
}

QColor glassRefractedRimColor(const QColor &tint)
{
    if (!tint.isValid())
        return Qt::white;
    const QColor hsv = tint.toHsv();
    return glassColorFromHsv(hsv.hsvHueF(), std::min(double(hsv.hsvSaturationF()), 0.45), 0.97, 1.0);
}

double glassTopSpecularHeight(double chipHeight)
{
    // For a height of 18, 5.4 becomes 6. Rounding up gives a chip of any positive height a band of
    // at least one unit.
    return std::ceil(0.3 * chipHeight);
}

double glassBottomBounceHeight(double chipHeight)
{
    return std::ceil(0.28 * chipHeight);
}

static QColor glassWithAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QGradientStops TSLGlassChipDecoration::bodyStops() const
{
    // Both washes reach alpha 0 at the middle, so the white one has faded out before the black one
    // starts and the two never mix.
    const TSLGlassStrengths strengths = glassStrengths(m_dark, m_active);
    return {{0.0, glassWithAlpha(Qt::white, strengths.bodyTopWhite)},
            {0.5, glassWithAlpha(Qt::white, 0)},
            {0.5, glassWithAlpha(Qt::black, 0)},
            {1.0, glassWithAlpha(Qt::black, strengths.bodyBottomBlack)}};
}

QGradientStops TSLGlassChipDecoration::topSpecularStops() const
{
    // In the light active look this is 0.13, so the highlight falls to 0.0325 within the first 30%
    // of the band and then fades slowly to nothing.
    const double s = glassStrengths(m_dark, m_active).topSpecular;
    const QColor highlight = glassSpecularHighlightColor(m_tintColor);
    return {{0.0, glassWithAlpha(highlight, s)},
            {0.3, glassWithAlpha(highlight, s * 0.25)},
            {1.0, glassWithAlpha(highlight, 0)}};
}

QGradientStops TSLGlassChipDecoration::bottomBounceStops() const
{
    const double b = glassStrengths(m_dark, m_active).bottomBounce;
    const QColor highlight = glassSpecularHighlightColor(m_tintColor);
    return {{0.0, glassWithAlpha(highlight, b)},
            {0.4, glassWithAlpha(highlight, b * 0.25)},
            {1.0, glassWithAlpha(highlight, 0)}};
}

QGradientStops TSLGlassChipDecoration::rimStops() const
{
    // The stop at 0.45 borrows the highlight band's strength, so the light active rim runs from
    // 0.42 through 0.13 to 0.36: bright at both ends and faint at the sides.
    const TSLGlassStrengths strengths = glassStrengths(m_dark, m_active);
    const QColor highlight = glassSpecularHighlightColor(m_tintColor);
    return {{0.0, glassWithAlpha(highlight, strengths.rimTop)},
            {0.45, glassWithAlpha(highlight, strengths.topSpecular)},
            {1.0, glassWithAlpha(glassRefractedRimColor(m_tintColor), strengths.rimBottom)}};
}

TSLGlassChipDecoration::Inputs TSLGlassChipDecoration::currentInputs(const QSizeF &size) const
{
    // Validity is stored beside each colour value because an invalid colour and a transparent
    // black one would both be 0.
    return {size,
            m_fillColor.isValid() ? m_fillColor.rgba() : 0,
            m_fillColor.isValid(),
            m_tintColor.isValid() ? m_tintColor.rgba() : 0,
            m_tintColor.isValid(),
            m_cornerRadius,
            m_rimWidth,
            m_active,
            m_dark};
}

void TSLGlassChipDecoration::prepare(const Inputs &inputs)
{
    const double width = inputs.size.width();
    const double height = inputs.size.height();
    const QRectF bounds(0, 0, width, height);
    m_shape = QPainterPath();
    m_shape.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    QPainterPath inner;
    // With radius 5 and rim 1 the inner radius is 4, which keeps the ring equally wide round the
    // corners. A rim wider than the radius gives square inner corners instead of a negative
    // radius.
    const double innerRadius = std::max(0.0, m_cornerRadius - m_rimWidth);
    inner.addRoundedRect(bounds.adjusted(m_rimWidth, m_rimWidth, -m_rimWidth, -m_rimWidth), innerRadius, innerRadius);
    m_rimRing = m_shape.subtracted(inner);
    m_background = glassVividFillColor(m_fillColor);

    const double topHeight = glassTopSpecularHeight(height);
    const double bottomHeight = glassBottomBounceHeight(height);
    m_topBand = QRectF(0, 0, width, topHeight);
    m_bottomBand = QRectF(0, height - bottomHeight, width, bottomHeight);
    m_body = QLinearGradient(0, 0, 0, height);
    m_body.setStops(bodyStops());
    m_topSpecular = QLinearGradient(0, 0, 0, topHeight);
    m_topSpecular.setStops(topSpecularStops());
    m_bottomBounce = QLinearGradient(0, height, 0, height - bottomHeight);
    m_bottomBounce.setStops(bottomBounceStops());
    m_rim = QLinearGradient(0, 0, 0, height);
    m_rim.setStops(rimStops());
    m_prepared = inputs;
    ++m_preparedCount;
}

void TSLGlassChipDecoration::paint(QPainter &painter, const QRectF &rect)
{
    const Inputs inputs = currentInputs(rect.size());
    // An empty m_prepared compares unequal to any inputs, so the first paint builds everything.
    if (m_prepared != inputs)
        prepare(inputs);
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes are made at the origin, so this move must come before the clip and the fills.
    painter.translate(rect.topLeft());
    painter.setPen(Qt::NoPen);
    // Intersecting respects a clip the caller has set. The rounded shape then trims the
    // rectangular fills below at the corners.
    painter.setClipPath(m_shape, Qt::IntersectClip);
    if (m_background.isValid())
        painter.fillPath(m_shape, m_background);
    painter.fillRect(QRectF(QPointF(0, 0), rect.size()), m_body);
    painter.fillRect(m_topBand, m_topSpecular);
    painter.fillRect(m_bottomBand, m_bottomBounce);
    painter.fillPath(m_rimRing, m_rim);
    painter.restore();
}
