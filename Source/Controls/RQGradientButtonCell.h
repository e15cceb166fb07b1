#pragma once

#include <QColor>
#include <QGradientStops>
#include <QRectF>

#include <optional>

class QPainter;

// The look of a gradient button: a rounded rectangle filled with a gradient
// inside a border, with other gradients and border colours while the pointer
// is over it, while it is pressed and while it is disabled or its window is
// not active, and a title colour of its own. Four ready-made colour schemes
// set it up in one call. Plain value; main thread (it paints).
class RQGradientButtonCell
{
public:
    // The moment a bezel is drawn for.
    struct DrawState
    {
        bool windowIsKey = true;
        bool enabled = true;
        bool highlighted = false;
        bool mouseInside = false;
    };

    unsigned corners() const { return m_corners; }
    void setCorners(unsigned corners) { m_corners = corners; }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    // Degrees; 90 runs from the top (first colour) down.
    double gradientAngle() const { return m_gradientAngle; }
    void setGradientAngle(double angle) { m_gradientAngle = angle; }
    bool isMouseInside() const { return m_mouseInside; }
    void setMouseInside(bool inside) { m_mouseInside = inside; }

    // No gradient or colour until set: the bezel then draws nothing of it.
    std::optional<QGradientStops> gradient, hoverGradient, highlightGradient, disabledGradient;
    std::optional<QColor> borderColor, hoverBorderColor, titleColor;

    // Paints the border and the state's gradient into the frame.
    void drawBezel(QPainter &painter, const QRectF &frame, const DrawState &state) const;

    static void setupLightGrayGradientButtonCell(RQGradientButtonCell &cell);
    static void setupGrayGradientButtonCell(RQGradientButtonCell &cell);
    static void setupBlueGradientButtonCell(RQGradientButtonCell &cell);
    static void setupGreenGradientButtonCell(RQGradientButtonCell &cell);

private:
    unsigned m_corners = 0xf;
    double m_cornerRadius = 8;
    double m_borderWidth = 1;
    double m_gradientAngle = 90;
    bool m_mouseInside = false;
};

// The stops with every colour's alpha replaced by the given one.
QGradientStops rq_gradientWithAlpha(const QGradientStops &stops, double alpha);
