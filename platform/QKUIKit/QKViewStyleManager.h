#pragma once

#include <QColor>

// Colours and border widths of a QKView, read by the view's own drawing.
// Plain value; owned by its view.
class QKViewStyleManager
{
public:
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }

    // One colour serves every border.
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }

    double borderWidthRight() const { return m_borderWidthRight; }
    void setBorderWidthRight(double width) { m_borderWidthRight = width; }

private:
    QColor m_backgroundColor;
    QColor m_borderColor;
    double m_borderWidthRight = 0;
};
