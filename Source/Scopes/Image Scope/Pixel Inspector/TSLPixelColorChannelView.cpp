/*
 * Draws one channel as a round colour dot beside its right-aligned number. The row takes the dot's
 * size from the capital height of its font and passes later size changes down to the dot, while
 * the number's text is set from outside through the label it hands out. The dot widget keeps its
 * own fixed size and repaints after an accepted change of colour or diameter.
 */
#include "TSLPixelColorChannelView.h"

#include "TSLMonospaceFixedCharacterLabel.h"
#include "TSThemeColors.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

static constexpr double kTSLDotDiameterTolerance = 0.5;

TSLPixelColorDotView::TSLPixelColorDotView(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(int(std::ceil(m_diameter)), int(std::ceil(m_diameter)));
}

void TSLPixelColorDotView::setDotColor(const QColor &color)
{
    if (color == m_dotColor)
        return;
    m_dotColor = color;
    update();
}

void TSLPixelColorDotView::setDiameter(double diameter)
{
    // The comparison is with the last accepted diameter, so small steps add up: from 8, a request
    // for 8.4 is dropped but one for 8.5 is taken.
    if (std::fabs(diameter - m_diameter) < kTSLDotDiameterTolerance)
        return;
    m_diameter = diameter;
    setFixedSize(int(std::ceil(diameter)), int(std::ceil(diameter)));
    update();
}

QColor TSLPixelColorDotView::dotBorderColor() const
{
    return useDarkAppearance() ? QColor::fromRgbF(1, 1, 1, 0.33f) : QColor::fromRgbF(0, 0, 0, 0.25f);
}

void TSLPixelColorDotView::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One device pixel, whatever the screen's scale.
    const double scale = devicePixelRatioF() > 0 ? devicePixelRatioF() : 2;
    const double border = 1 / scale;
    const double side = std::min({double(width()), double(height()), std::max(m_diameter, 1.0)});
    // The pen straddles the outline, so the rectangle is inset by half a border on each side. At
    // scale 2 and side 8 it runs from 0.25 to 7.75 and the stroke ends exactly at 0 and 8, with
    // nothing cut off.
    const QRectF circle(border / 2, border / 2, side - border, side - border);
    painter.setPen(QPen(dotBorderColor(), border));
    painter.setBrush(m_dotColor.isValid() ? QBrush(m_dotColor) : QBrush(Qt::NoBrush));
    painter.drawEllipse(circle);
}

TSLPixelColorChannelView::TSLPixelColorChannelView(const QFont &font, QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(int(m_dotValueSpacing));
    m_dotDiameter = std::ceil(QFontMetricsF(font).capHeight());
    m_dotView = new TSLPixelColorDotView(this);
    m_dotView->setDiameter(m_dotDiameter);
    m_valueField = new TSLMonospaceFixedCharacterLabel(this);
    m_valueField->setLabelFont(font);
    m_valueField->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_layout->addWidget(m_dotView, 0, Qt::AlignVCenter);
    m_layout->addWidget(m_valueField, 0, Qt::AlignVCenter);
}

void TSLPixelColorChannelView::setDotDiameter(double diameter)
{
    if (std::fabs(diameter - m_dotDiameter) < kTSLDotDiameterTolerance)
        return;
    m_dotDiameter = diameter;
    m_dotView->setDiameter(diameter);
}
