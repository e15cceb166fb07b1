/*
 * Paints one colour as a rounded patch and fades from the colour on screen to a newly set one.
 * setColor() stores the target and either starts the clock and timer or shows the colour at once.
 * While the timer runs, tick() derives the displayed colour from the start, the target and the
 * elapsed time, and paintEvent() draws that displayed colour.
 */
#include "TSLColorSwatchView.h"

#include "TSLPixelInspectorColorMath.h"

#include "TSLReduceMotion.h"
#include "TSThemeColors.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

TSLColorSwatchView::TSLColorSwatchView(QWidget *parent)
    : QWidget(parent)
{
    // The integer division gives 16 ms.
    m_timer.setInterval(1000 / 60);
    connect(&m_timer, &QTimer::timeout, this, &TSLColorSwatchView::tick);
}

bool TSLColorSwatchView::canAnimate() const
{
    return window()->isVisible() && isVisible() && !TSLAccessibilityDisplayShouldReduceMotion();
}

void TSLColorSwatchView::setColor(const PLColor &color)
{
    // Setting the current target again leaves a running fade alone instead of restarting it.
    if (color == m_color)
        return;
    m_color = color;
    if (!color.isNull() && canAnimate()) {
        // A fade that is interrupted goes on from the colour on screen, so nothing jumps. The very
        // first colour has no predecessor and starts at itself, so it shows no fade.
        m_startColor = m_displayColor.isNull() ? color : m_displayColor;
        m_clock.start();
        if (!m_timer.isActive())
            m_timer.start();
        return;
    }
    // The timer stops first, or a later tick would overwrite the colour set here with a mixed one.
    stopAnimation();
    m_displayColor = color;
    update();
}

void TSLColorSwatchView::setBackgroundPatternColor(const std::optional<QBrush> &pattern)
{
    m_backgroundPattern = pattern;
    update();
}

void TSLColorSwatchView::stopAnimation()
{
    m_timer.stop();
}

void TSLColorSwatchView::tick()
{
    const double elapsed = m_clock.nsecsElapsed() / 1e9;
    if (!(elapsed > 0))
        return;
    // Progress follows the clock, not the number of ticks, so late ticks don't lengthen the fade:
    // 0.05 s gives 0.5. The cap matters because the interpolation itself doesn't clamp and would
    // overshoot the target.
    const double progress = std::min(1.0, elapsed / FadeSeconds);
    m_displayColor = interpolatedColorFrom(m_startColor, m_color, progress);
    if (progress >= 1)
        stopAnimation();
    update();
}

void TSLColorSwatchView::hideEvent(QHideEvent *event)
{
    // Leaving the screen ends the fade on the colour it was heading for.
    if (isAnimating()) {
        stopAnimation();
        m_displayColor = m_color;
    }
    QWidget::hideEvent(event);
}

PLColor TSLColorSwatchView::interpolatedColorFrom(const PLColor &from, const PLColor &to, double progress)
{
    if (from.isNull())
        return to;
    if (to.isNull())
        return from;
    auto components = [](const PLColor &color) -> std::array<double, 4> {
        // A colour that can't be converted counts as opaque black.
        const auto extended = color.convertedTo(PLColorSpace::extendedSRGB());
        if (!extended)
            return {0, 0, 0, 1};
        return {extended->red(), extended->green(), extended->blue(), extended->alpha()};
    };
    const auto a = components(from);
    const auto b = components(to);
    std::array<double, 4> mixed{};
    for (int i = 0; i < 4; ++i)
        mixed[i] = a[i] + (b[i] - a[i]) * progress;
    return PLColor::rgb(PLColorSpace::extendedSRGB(), mixed[0], mixed[1], mixed[2], mixed[3]);
}

QColor TSLColorSwatchView::swatchBorderColor()
{
    return isDark() ? QColor::fromRgbF(1, 1, 1, 0.2f) : QColor::fromRgbF(0, 0, 0, 0.15f);
}

void TSLColorSwatchView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath patch;
    patch.addRoundedRect(bounds, CornerRadius, CornerRadius);
    // The clip keeps the pattern and the colour inside the round corners; it is lifted before the
    // border so that it doesn't cut the stroke.
    painter.setClipPath(patch);
    // Until the first tick of a first fade there is no displayed colour, so the target is drawn
    // instead.
    const PLColor shown = m_displayColor.isNull() ? m_color : m_displayColor;
    const bool opaque = !shown.isNull() && shown.alpha() >= 0.999;
    if (!opaque)
        painter.fillRect(bounds, m_backgroundPattern.value_or(defaultCheckerboardPatternColor()));
    if (!shown.isNull())
        painter.fillRect(bounds, TSLPixelInspectorColorMath::screenColorForColor(shown));
    painter.setClipping(false);
    painter.setPen(QPen(swatchBorderColor(), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel of inset keeps the whole width of the 1-wide pen inside the widget.
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
}
