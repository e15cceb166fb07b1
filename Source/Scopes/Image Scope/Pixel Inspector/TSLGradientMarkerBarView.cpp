/*
 * Paints a horizontal gradient under a reference line and markers, and fades between gradients.
 * setGradientColors() stores the target list and either starts a fade or copies the target to the
 * current colours. tickGradient() mixes the start list with the target by elapsed time into the
 * current colours, which drawBar() paints. Each pair of colours is mixed round the hue circle if
 * both are saturated, otherwise in RGB.
 */
#include "TSLGradientMarkerBarView.h"

#include "TSLReduceMotion.h"
#include "TSThemeColors.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

static QList<QColor> tslDefaultGradient()
{
    return {systemColor(TSSystemColor::Red), systemColor(TSSystemColor::Blue)};
}

// The current colours are copied from m_gradientColors, so that member must stay declared before
// m_currentColors in the class.
TSLGradientMarkerBarView::TSLGradientMarkerBarView(QWidget *parent)
    : TSLBarBaseView(parent)
    , m_gradientColors(tslDefaultGradient())
    , m_currentColors(m_gradientColors)
{
    m_gradientTimer.setInterval(1000 / 60);
    connect(&m_gradientTimer, &QTimer::timeout, this, &TSLGradientMarkerBarView::tickGradient);
}

bool TSLGradientMarkerBarView::gradientColorsEqual(const QList<QColor> &a, const QList<QColor> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        // Two invalid colours have already passed as equal above. An invalid one next to a valid
        // one must be caught here, because its components read as opaque black.
        if (!a[i].isValid() || !b[i].isValid())
            return false;
        // Colours stored in different models, such as HSV and RGB, differ under == even when they
        // look alike, so they are compared as RGB components.
        const QColor x = a[i].toRgb();
        const QColor y = b[i].toRgb();
        const float differences[]
            = {x.redF() - y.redF(), x.greenF() - y.greenF(), x.blueF() - y.blueF(), x.alphaF() - y.alphaF()};
        for (const float difference : differences)
            if (std::fabs(difference) > 0.0005f)
                return false;
    }
    return true;
}

void TSLGradientMarkerBarView::setGradientColors(const QList<QColor> &colors)
{
    if (gradientColorsEqual(colors, m_gradientColors) || gradientColorsEqual(colors, m_currentColors))
        return;
    m_gradientColors = colors;
    // The fade pairs colours by index, so it needs lists of equal length; a list of another length
    // is shown at once.
    if (m_animatesGradientChanges && !m_currentColors.isEmpty() && m_currentColors.size() == colors.size()
        && isVisible() && !TSLAccessibilityDisplayShouldReduceMotion()) {
        // Starting from the colours on screen lets a new target take over in the middle of a fade
        // without a jump.
        m_startColors = m_currentColors;
        m_gradientClock.start();
        if (!m_gradientTimer.isActive())
            m_gradientTimer.start();
        return;
    }
    // Ends a fade still running towards the previous target, whose next tick would replace the
    // colours set below.
    stopGradientAnimation();
    m_currentColors = m_gradientColors;
    update();
}

void TSLGradientMarkerBarView::setShowsSecondaryMarker(bool shows)
{
    m_showsSecondaryMarker = shows;
    update();
}

void TSLGradientMarkerBarView::stopGradientAnimation()
{
    m_gradientTimer.stop();
    m_startColors.clear();
}

void TSLGradientMarkerBarView::tickGradient()
{
    const double elapsed = m_gradientClock.nsecsElapsed() / 1e9;
    if (!(elapsed > 0))
        return;
    const double progress = std::min(1.0, elapsed / AnimationSeconds);
    QList<QColor> colors;
    const qsizetype count = std::min(m_startColors.size(), m_gradientColors.size());
    for (qsizetype i = 0; i < count; ++i)
        colors.append(interpolatedColorFrom(m_startColors[i], m_gradientColors[i], progress));
    // With nothing to mix, the target is taken over at once and the timer stops.
    if (colors.isEmpty()) {
        m_currentColors = m_gradientColors;
        stopGradientAnimation();
    } else {
        m_currentColors = colors;
        if (progress >= 1)
            stopGradientAnimation();
    }
    update();
}

void TSLGradientMarkerBarView::hideEvent(QHideEvent *event)
{
    // A fade cut short by hiding ends on its target, so the bar doesn't come back with half-mixed
    // colours and the timer doesn't run on while it is hidden.
    if (isAnimatingGradient()) {
        stopGradientAnimation();
        m_currentColors = m_gradientColors;
    }
    TSLBarBaseView::hideEvent(event);
}

// Returns an invalid colour when either end is not fully saturated, which tells
// interpolatedColorFrom() to mix in RGB instead.
QColor TSLGradientMarkerBarView::interpolatedHSBColorFrom(const QColor &from, const QColor &to, double progress)
{
    const QColor a = from.toHsv();
    const QColor b = to.toHsv();
    if (a.hsvSaturationF() < 0.9999f || b.hsvSaturationF() < 0.9999f)
        return QColor();
    // Qt gives achromatic colours hue -1; saturated ones always have a hue.
    const double hueA = std::max(0.0f, a.hsvHueF());
    const double hueB = std::max(0.0f, b.hsvHueF());
    // A step of more than half the circle is turned to go the other way. From hue 0.95 to 0.15 the
    // difference of -0.8 becomes 0.2; halfway the hue is 1.05, which wraps to 0.05 below.
    double difference = hueB - hueA;
    if (difference > 0.5)
        difference -= 1;
    else if (difference < -0.5)
        difference += 1;
    double hue = hueA + difference * progress;
    // QColor::fromHsvF() takes hues from 0 to 1, so one that has crossed red is brought back into
    // that range.
    if (hue < 0)
        hue += 1;
    else if (hue >= 1)
        hue -= 1;
    auto mix = [&](double x, double y) { return float(std::clamp(x + (y - x) * progress, 0.0, 1.0)); };
    return QColor::fromHsvF(float(hue), mix(a.hsvSaturationF(), b.hsvSaturationF()), mix(a.valueF(), b.valueF()),
                            mix(a.alphaF(), b.alphaF()));
}

QColor TSLGradientMarkerBarView::interpolatedColorFrom(const QColor &from, const QColor &to, double progress)
{
    const QColor hsb = interpolatedHSBColorFrom(from, to, progress);
    if (hsb.isValid())
        return hsb;
    // An invalid colour is mixed as opaque black.
    const QColor a = from.isValid() ? from.toRgb() : QColor(0, 0, 0);
    const QColor b = to.isValid() ? to.toRgb() : QColor(0, 0, 0);
    auto mix = [&](float x, float y) { return float(x + (y - x) * progress); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

std::optional<QColor> TSLGradientMarkerBarView::barBackgroundColor() const
{
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.12f);
}

QColor TSLGradientMarkerBarView::referenceLineColor() const
{
    return usesDarkAppearance() ? QColor::fromRgbF(0, 0, 0, 0.4f) : QColor::fromRgbF(0, 0, 0, 0.33f);
}

void TSLGradientMarkerBarView::drawBar(QPainter &painter)
{
    QList<QColor> colors = m_currentColors.isEmpty() ? m_gradientColors : m_currentColors;
    // A gradient needs two colours: with a single one the stop position below would be 0 divided
    // by 0. Shorter lists are drawn as the default; three colours sit at 0, 0.5 and 1.
    if (colors.size() < 2)
        colors = tslDefaultGradient();
    const QRectF bounds = barBounds();
    QLinearGradient gradient(bounds.topLeft(), bounds.topRight());
    for (qsizetype i = 0; i < colors.size(); ++i)
        gradient.setColorAt(double(i) / double(colors.size() - 1), colors[i]);
    painter.fillRect(bounds, gradient);
    drawReferenceLineAtValue(painter, referenceValue(), bounds);
    drawMarkers(painter, m_showsSecondaryMarker);
}
