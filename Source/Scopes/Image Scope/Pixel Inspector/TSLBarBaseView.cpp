/*
 * Paints a horizontal value bar and moves its two values towards their targets over a short time.
 * setValues() stores the targets and either starts the timer or writes the values at once;
 * tickValues() then interpolates from the start values by elapsed clock time and asks for a
 * repaint. paintEvent() puts the clip, background, shading and border around drawBar(), in which a
 * subclass paints its fill and can call the line and marker helpers. Those helpers share span()
 * and positionOfValue(), so the line and the triangles agree on where a value lies.
 */
#include "TSLBarBaseView.h"

#include "TSLReduceMotion.h"
#include "TSThemeColors.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

TSLBarBaseView::TSLBarBaseView(QWidget *parent)
    : QWidget(parent)
{
    // Integer division gives 16 ms. The interval only sets how often the bar repaints: progress
    // comes from m_valueClock, so late ticks do not slow the move.
    m_valueTimer.setInterval(1000 / 60);
    connect(&m_valueTimer, &QTimer::timeout, this, &TSLBarBaseView::tickValues);
}

static bool tslBarNearlyEqual(double a, double b)
{
    // With a NaN on either side the comparison is false, so NaN never counts as equal here.
    // setReferenceValue() tests for two NaNs itself for that reason.
    return std::fabs(a - b) <= TSLBarBaseView::Tolerance;
}

void TSLBarBaseView::setValues(double valueA, double valueB)
{
    // Compared with the targets, not the values on screen: repeating the same call in mid-move
    // must not restart the clock.
    if (tslBarNearlyEqual(valueA, m_targetA) && tslBarNearlyEqual(valueB, m_targetB))
        return;
    m_targetA = valueA;
    m_targetB = valueB;
    if (std::isfinite(valueA) && std::isfinite(valueB) && shouldAnimateValues()) {
        // A move that is interrupted goes on from what is shown. Going from 0 to 1, a new target
        // after 0.05 s starts at 0.5, without a jump.
        m_startA = m_valueA;
        m_startB = m_valueB;
        m_valueClock.start();
        if (!m_valueTimer.isActive())
            m_valueTimer.start();
        return;
    }
    // The timer has to stop first, or a later tick would overwrite these values with an
    // interpolated one.
    stopValueAnimation();
    m_valueA = valueA;
    m_valueB = valueB;
    update();
}

void TSLBarBaseView::setRangeMinValue(double minValue, double maxValue)
{
    const double max = maxValue > minValue ? maxValue : minValue + 1;
    if (tslBarNearlyEqual(minValue, m_minValue) && tslBarNearlyEqual(max, m_maxValue))
        return;
    m_minValue = minValue;
    m_maxValue = max;
    update();
}

void TSLBarBaseView::setReferenceValue(double value)
{
    if (std::isnan(value) && std::isnan(m_referenceValue))
        return;
    if (tslBarNearlyEqual(value, m_referenceValue))
        return;
    m_referenceValue = value;
    update();
}

void TSLBarBaseView::setSuppressValueAnimations(bool suppress)
{
    // Only the change from off to on finishes a running move; switching suppression off leaves the
    // values as they are.
    const bool turnedOn = suppress && !m_suppressValueAnimations;
    m_suppressValueAnimations = suppress;
    if (!turnedOn)
        return;
    stopValueAnimation();
    m_valueA = m_targetA;
    m_valueB = m_targetB;
    update();
}

bool TSLBarBaseView::shouldAnimateValues() const
{
    return isVisible() && !m_suppressValueAnimations && !TSLAccessibilityDisplayShouldReduceMotion();
}

void TSLBarBaseView::stopValueAnimation()
{
    m_valueTimer.stop();
}

void TSLBarBaseView::tickValues()
{
    const double elapsed = m_valueClock.nsecsElapsed() / 1e9;
    if (!(elapsed > 0))
        return;
    // A quarter of the way, at 0.025 s, a value going from 2 to 6 stands at 3. The cap keeps a
    // late tick from running past the target.
    const double progress = std::min(1.0, elapsed / AnimationSeconds);
    m_valueA = m_startA + (m_targetA - m_startA) * progress;
    m_valueB = m_startB + (m_targetB - m_startB) * progress;
    if (progress >= 1)
        stopValueAnimation();
    update();
}

void TSLBarBaseView::hideEvent(QHideEvent *event)
{
    // A move cut short by hiding ends at its targets, so the bar does not come back with values
    // stuck halfway and no timer running.
    if (isAnimatingValues()) {
        stopValueAnimation();
        m_valueA = m_targetA;
        m_valueB = m_targetB;
    }
    QWidget::hideEvent(event);
}

double TSLBarBaseView::span() const
{
    // setMinValue() and setMaxValue() do not check their order, so the range can be empty or
    // reversed here; the fallback keeps positionOfValue() from dividing by zero.
    return m_maxValue > m_minValue ? m_maxValue - m_minValue : 1.0;
}

double TSLBarBaseView::positionOfValue(double value) const
{
    return (value - m_minValue) / span();
}

QRectF TSLBarBaseView::barBounds() const
{
    return rect();
}

bool TSLBarBaseView::usesDarkAppearance() const
{
    return isDark();
}

QColor TSLBarBaseView::barBorderColor() const
{
    return usesDarkAppearance() ? QColor::fromRgbF(1, 1, 1, 0.2f) : QColor::fromRgbF(0, 0, 0, 0.15f);
}

QColor TSLBarBaseView::referenceLineColor() const
{
    return usesDarkAppearance() ? QColor::fromRgbF(1, 1, 1, 0.2f) : QColor::fromRgbF(0, 0, 0, 0.33f);
}

double TSLBarBaseView::backingScale() const
{
    if (const QScreen *screen = this->screen(); screen && screen->devicePixelRatio() > 0)
        return screen->devicePixelRatio();
    if (const QScreen *primary = QGuiApplication::primaryScreen(); primary && primary->devicePixelRatio() > 0)
        return primary->devicePixelRatio();
    return 2;
}

void TSLBarBaseView::drawReferenceLineAtValue(QPainter &painter, double value, const QRectF &bounds)
{
    const double barSpan = span();
    if (!std::isfinite(value) || !std::isfinite(barSpan) || !(barSpan > 0))
        return;
    const double position = positionOfValue(value);
    // Values out of range get no line, whereas drawMarkers() clamps its triangles to the ends.
    if (position < 0 || position > 1)
        return;
    double x = position * bounds.width() + bounds.x();
    const double inset = m_referenceLineVisibilityInset;
    if (inset > 0 && (x - bounds.left() < inset || bounds.right() - x < inset))
        return;
    const double scale = backingScale();
    // Moves x to the middle of its device pixel so the thin pen fills exactly one column. At scale
    // 2, x = 10.3 becomes 10 + 0.25, and the 0.5 wide pen covers 10 to 10.5.
    x = std::floor(x * scale) / scale + 0.5 / scale;
    painter.save();
    painter.setPen(QPen(m_referenceLineColorOverride.value_or(referenceLineColor()), 1 / scale));
    painter.drawLine(QPointF(x, bounds.top() + 0.75), QPointF(x, bounds.bottom() - 0.75));
    painter.restore();
}

void TSLBarBaseView::drawTriangleAtX(QPainter &painter, double x, double tipY, double height, double width,
                                     bool pointsDown, const QColor &fillColor, const QColor &strokeColor,
                                     double lineWidth)
{
    if (!(height > 0) || !(width > 0))
        return;
    // The path is kept between calls and rebuilt only for a new size. Its tip lies at the origin,
    // so position and direction come from the painter alone.
    if (!tslBarNearlyEqual(height, m_triangleHeight) || !tslBarNearlyEqual(width, m_triangleWidth)) {
        m_trianglePath = QPainterPath(QPointF(0, 0));
        m_trianglePath.lineTo(-width / 2, height);
        m_trianglePath.lineTo(width / 2, height);
        m_trianglePath.closeSubpath();
        m_triangleHeight = height;
        m_triangleWidth = width;
    }
    painter.save();
    // Translating before the flip keeps the tip at (x, tipY) when the triangle is turned over.
    painter.translate(x, tipY);
    if (pointsDown)
        painter.scale(1, -1);
    // Qt paints no shadow: a wider stroke at the shadow's alpha stands in for
    // the soft edge (blur 1.5) that keeps the marker apart from any fill.
    const double shadowWhite = usesDarkAppearance() ? 1 : 0;
    painter.setPen(QPen(QColor::fromRgbF(shadowWhite, shadowWhite, shadowWhite, 0.33f), lineWidth + 1.5, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(m_trianglePath);
    painter.setPen(QPen(strokeColor, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(m_trianglePath);
    // Filling last covers the inner half of both strokes, leaving only their outer halves as an
    // edge.
    painter.fillPath(m_trianglePath, fillColor);
    painter.restore();
}

void TSLBarBaseView::drawMarkers(QPainter &painter, bool drawSecondary)
{
    if (!(span() > 0))
        return;
    const QRectF bounds = barBounds();
    const bool dark = usesDarkAppearance();
    const QColor fill = dark ? Qt::white : Qt::black;
    const QColor stroke = dark ? Qt::black : Qt::white;
    // Half the bar less 0.5 leaves a gap of 1 between the tips. In a bar 20 high from y = 0, A
    // runs from 0 to 9.5 and B from 10.5 to 20.
    const double height = bounds.height() / 2 - 0.5;
    auto xOf = [&](double value) { return bounds.x() + std::clamp(positionOfValue(value), 0.0, 1.0) * bounds.width(); };
    // Rows run down: A's triangle hangs from the top edge, B's stands on the bottom one.
    if (m_showsMarkerA && std::isfinite(m_valueA))
        drawTriangleAtX(painter, xOf(m_valueA), bounds.center().y() - 0.5, height, MarkerWidth, true, fill, stroke,
                        MarkerLineWidth);
    if (drawSecondary && m_showsMarkerB && std::isfinite(m_valueB))
        drawTriangleAtX(painter, xOf(m_valueB), bounds.center().y() + 0.5, height, MarkerWidth, false, fill, stroke,
                        MarkerLineWidth);
}

void TSLBarBaseView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = barBounds();
    const double radius = barCornerRadius();
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), radius, radius);
    // The clip keeps the background, the subclass's fill and the shading inside the rounded
    // corners.
    painter.setClipPath(frame);
    if (const auto background = barBackgroundColor())
        painter.fillRect(rect(), *background);
    drawBar(painter);
    // The shading along the top: the white level at 0.07, 0.01, then 0.
    const double w = usesDarkAppearance() ? 1 : 0;
    QLinearGradient shading(bounds.topLeft(), bounds.bottomLeft());
    shading.setColorAt(0, QColor::fromRgbF(w, w, w, 0.07f));
    shading.setColorAt(0.5, QColor::fromRgbF(w, w, w, 0.01f));
    shading.setColorAt(1, QColor::fromRgbF(w, w, w, 0));
    painter.fillRect(bounds, shading);
    // The border is drawn unclipped. Its rectangle is inset by 0.5, so the pen of width 1 stays
    // within the widget.
    painter.setClipping(false);
    painter.setPen(QPen(barBorderColor(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
