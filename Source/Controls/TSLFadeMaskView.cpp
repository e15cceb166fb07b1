/*
 * Fades the view's left and right edges by laying an opacity effect with a horizontal gradient
 * mask over it. Setters, resizes and layout, direction or style events all lead to
 * updateMaskForCurrentBounds(), which either removes the effect or has applyFadeMask() rebuild the
 * mask for the current width. The stop positions are fractions of the width, so a new width needs
 * new stops.
 */
#include "TSLFadeMaskView.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>

#include <algorithm>

static constexpr double FadeMaskLength = 20;
static constexpr int FadeMaskStopsPerEdge = 14;
static constexpr double FadeMaskOverflowTolerance = 0.5;

static double fadeMaskSmoothstep(double x)
{
    // The quintic runs from 0 to 1 with zero slope at both ends, so the fade joins the opaque
    // middle smoothly; at 0.5 it gives 0.125 * (0.5 * -12 + 10) = 0.5.
    return x * x * x * (x * (6 * x - 15) + 10);
}

TSLFadeMaskView::TSLFadeMaskView(QWidget *parent)
    : QWidget(parent)
{
}

void TSLFadeMaskView::setFadedEdges(int edges)
{
    m_fadedEdges = edges;
    updateMaskForCurrentBounds();
}

void TSLFadeMaskView::setOnlyWhenOverflowing(bool only)
{
    m_onlyWhenOverflowing = only;
    updateMaskForCurrentBounds();
}

// A child needs its preferred size when that is larger than its minimum, else its minimum.
bool TSLFadeMaskView::subviewsOverflowBounds() const
{
    const int width = this->width();
    const int height = this->height();
    if (width <= 0 || height <= 0)
        return false;
    for (const QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden())
            continue;
        const QSize intrinsic = child->sizeHint();
        const QSize fitting = child->minimumSizeHint().expandedTo(child->minimumSize());
        // In a view 100 wide, a child with hint 120 and minimum 40 needs 120 and overflows; with
        // no hint (-1) it needs 40 and fits.
        const int neededWidth
            = intrinsic.width() > 0 && intrinsic.width() > fitting.width() ? intrinsic.width() : fitting.width();
        const int neededHeight
            = intrinsic.height() > 0 && intrinsic.height() > fitting.height() ? intrinsic.height() : fitting.height();
        // Each child is held against the whole view, wherever it sits; one that is too large is
        // enough.
        if (neededWidth > width + FadeMaskOverflowTolerance || neededHeight > height + FadeMaskOverflowTolerance)
            return true;
    }
    return false;
}

std::vector<TSLFadeMaskStop> TSLFadeMaskView::fadeMaskStops(double width, int fadedEdges, Qt::LayoutDirection direction)
{
    if (width <= 1)
        return {};
    const double fade = std::min(FadeMaskLength, width);
    // At width 100 the fade is 20 long, so a = 0.2 and b = 0.8, and the stretch between them stays
    // opaque.
    const double a = fade / width;
    const double b = (width - fade) / width;
    const bool leading = fadedEdges == FadeLeading || fadedEdges == FadeBoth;
    const bool trailing = fadedEdges == FadeTrailing || fadedEdges == FadeBoth;
    // Leading and trailing become sides here: in a right-to-left layout a leading fade lies on the
    // right.
    const bool leftToRight = direction != Qt::RightToLeft;
    const bool fadesLeft = leftToRight ? leading : trailing;
    const bool fadesRight = leftToRight ? trailing : leading;

    std::vector<TSLFadeMaskStop> stops;
    if (fadesLeft) {
        for (int i = 0; i < FadeMaskStopsPerEdge; ++i) {
            const double t = double(i) / (FadeMaskStopsPerEdge - 1);
            // Alpha climbs from 0 at the edge (t = 0) to 1 at a (t = 1), with t in steps of 1/13.
            stops.push_back({t * a, 1 - fadeMaskSmoothstep(1 - t)});
        }
    } else {
        stops.push_back({0, 1});
        stops.push_back({a, 1});
    }
    stops.push_back({a, 1});
    stops.push_back({b, 1});
    if (fadesRight) {
        for (int i = 0; i < FadeMaskStopsPerEdge; ++i) {
            const double t = double(i) / (FadeMaskStopsPerEdge - 1);
            stops.push_back({b + t * (1 - b), 1 - fadeMaskSmoothstep(t)});
        }
    } else {
        stops.push_back({1, 1});
    }
    return stops;
}

void TSLFadeMaskView::updateMaskForCurrentBounds()
{
    if (m_fadedEdges == FadeNone || (m_onlyWhenOverflowing && !subviewsOverflowBounds())) {
        m_maskStops.clear();
        // Removing the effect deletes it, so applyFadeMask() makes a new one next time.
        setGraphicsEffect(nullptr);
        return;
    }
    applyFadeMask();
}

void TSLFadeMaskView::applyFadeMask()
{
    std::vector<TSLFadeMaskStop> stops = fadeMaskStops(width(), m_fadedEdges, layoutDirection());
    // A view at most 1 wide gives no stops and keeps the mask it had.
    if (stops.empty())
        return;
    m_maskStops = std::move(stops);
    QLinearGradient gradient(0, 0, width(), 0);
    QGradientStops gradientStops;
    for (const TSLFadeMaskStop &stop : m_maskStops) {
        QColor white(Qt::white);
        white.setAlphaF(float(stop.alpha));
        gradientStops.append({stop.location, white});
    }
    gradient.setStops(gradientStops);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        // The view takes it over; made without a parent, so that no child event comes back here.
        effect = new QGraphicsOpacityEffect;
        setGraphicsEffect(effect);
    }
    // The effect's default opacity is 0.7, which would dim the opaque middle as well.
    effect->setOpacity(1);
    effect->setOpacityMask(QBrush(gradient));
}

bool TSLFadeMaskView::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        // A child is told to its parent while it is still being made: its
        // needs are asked for later, once (layout requests are merged).
        if (static_cast<QChildEvent *>(event)->child()->isWidgetType())
            QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
        break;
    case QEvent::LayoutRequest:
    case QEvent::LayoutDirectionChange:
    case QEvent::StyleChange:
        updateMaskForCurrentBounds();
        break;
    default:
        break;
    }
    return handled;
}

void TSLFadeMaskView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMaskForCurrentBounds();
}
