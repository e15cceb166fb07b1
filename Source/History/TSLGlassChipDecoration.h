#pragma once

#include <QColor>
#include <QGradientStops>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

// How strongly each overlay of the glass look shows: fractions of full
// opacity for the body's white wash above and dark wash below the middle,
// the highlight band along the top, the bounce band along the bottom and the
// rim's top and bottom.
struct TSLGlassStrengths
{
    double bodyTopWhite = 0;
    double bodyBottomBlack = 0;
    double topSpecular = 0;
    double bottomBounce = 0;
    double rimTop = 0;
    double rimBottom = 0;
};

// The strengths for the appearance, each halved in an inactive window.
TSLGlassStrengths glassStrengths(bool dark, bool active);
// The fill with saturation × 1.3 and brightness × 1.06, each capped at 1;
// an invalid colour (one with no RGB value) is given back unchanged.
QColor glassVividFillColor(const QColor &fill);
// The tint's hue at saturation at most 0.18 and full brightness; white for an invalid tint.
QColor glassSpecularHighlightColor(const QColor &tint);
// The tint's hue at saturation at most 0.45 and brightness 0.97; white for an invalid tint.
QColor glassRefractedRimColor(const QColor &tint);
// The heights of the highlight band (ceil of 0.3 H) and the bounce band (ceil of 0.28 H).
double glassTopSpecularHeight(double chipHeight);
double glassBottomBounceHeight(double chipHeight);

// The "glass" look of the small rounded chips of the Git views: a vivid
// body of the fill colour with a faint white wash above the middle and a
// dark one below, a highlight along the top, a reflected bounce along the
// bottom and a thin rim, bright at the top and of the tint's hue at the
// bottom. Its owner sets the inputs and paints it; the gradients and shapes
// are made again only when the size or an input changes, never per paint.
// Main thread only (it belongs to a widget).
class TSLGlassChipDecoration
{
public:
    const QColor &fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color) { m_fillColor = color; }
    const QColor &tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color) { m_tintColor = color; }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }
    double rimWidth() const { return m_rimWidth; }
    void setRimWidth(double width) { m_rimWidth = width; }
    // An inactive window dims every overlay to half strength.
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool isDark() const { return m_dark; }
    void setDark(bool dark) { m_dark = dark; }

    // The stops of each overlay from its start: the body and the highlight
    // and the rim from the top down, the bounce from the bottom up.
    QGradientStops bodyStops() const;
    QGradientStops topSpecularStops() const;
    QGradientStops bottomBounceStops() const;
    QGradientStops rimStops() const;

    // Paints the chip's body, bands and rim into the rectangle, clipped to its rounded shape.
    void paint(QPainter &painter, const QRectF &rect);
    // How many times the gradients and shapes were made: once per size and inputs.
    int preparedCount() const { return m_preparedCount; }

private:
    struct Inputs
    {
        QSizeF size;
        QRgb fill = 0;
        bool fillValid = false;
        QRgb tint = 0;
        bool tintValid = false;
        double cornerRadius = 0;
        double rimWidth = 0;
        bool active = true;
        bool dark = false;
        bool operator==(const Inputs &) const = default;
    };
    Inputs currentInputs(const QSizeF &size) const;
    void prepare(const Inputs &inputs);

    QColor m_fillColor = Qt::transparent;
    QColor m_tintColor = Qt::white;
    double m_cornerRadius = 5.0;
    double m_rimWidth = 1.0;
    bool m_active = true;
    bool m_dark = false;

    // Made for m_prepared; all in the chip's own coordinates (top left at 0, 0).
    std::optional<Inputs> m_prepared;
    QPainterPath m_shape;
    QPainterPath m_rimRing;
    QColor m_background;
    QLinearGradient m_body;
    QLinearGradient m_topSpecular;
    QLinearGradient m_bottomBounce;
    QLinearGradient m_rim;
    QRectF m_topBand;
    QRectF m_bottomBand;
    int m_preparedCount = 0;
};
