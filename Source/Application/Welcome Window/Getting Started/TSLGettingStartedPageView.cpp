/*
 * Draws the page's picture with outlined callouts and lights them in turn, showing the tooltip of
 * the lit one. The rotation is a chain of delayed callbacks, each carrying the task number it
 * started with; raising m_currentTask outdates the pending ones, which is how hovering, hiding and
 * restarting interrupt it. Rotation and pointer events change just the active and hovered index;
 * updateCalloutAnimations turns these into animation targets, and the animations' value changes
 * trigger repaints. Tooltip sizes are measured ahead of painting and must be measured again when
 * the font changes.
 */
#include "TSLGettingStartedPageView.h"

#include "TSThemeColors.h"

#include <QAbstractTextDocumentLayout>
#include <QColorSpace>
#include <QColorTransform>
#include <QEasingCurve>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr int GettingStartedShownMilliseconds = 300;
constexpr int GettingStartedHoverMilliseconds = 200;

// QEasingCurve passes progress from 0 to 1, while the spring formula wants seconds, so progress is
// scaled by the animation's length. It is a free function because setCustomType takes a plain
// function pointer.
qreal gettingStartedSpringCurve(qreal progress)
{
    return TSLGettingStartedPageView::springValue(progress * TSLGettingStartedPageView::SpringMilliseconds / 1000.0);
}

QFont gettingStartedTooltipTitleFont(const QFont &base)
{
    QFont font = base;
    font.setPointSizeF(TSLGettingStartedPageView::TooltipTitlePointSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

// The tooltip's body: Markdown without HTML, wrapped at the width given.
void gettingStartedTooltipBody(QTextDocument &document, const GettingStartedTooltip &tooltip, const QFont &font,
                               qreal textWidth)
{
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setMarkdown(
        tooltip.body,
        QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML));
    document.setTextWidth(textWidth);
}

// A rounded rectangle stroked inside its outline: the shape inset by half the line.
void gettingStartedStrokeInside(QPainter &painter, const QRectF &rect, qreal radius, const QBrush &brush,
                                qreal lineWidth)
{
    // A pen is centred on its path, so half its width would fall outside the rectangle. With a
    // line of 4 and a radius of 8 the path is inset by 2 and gets radius 6, which keeps the outer
    // edge on the original curve.
    const qreal inset = lineWidth / 2;
    QPen pen(brush, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal innerRadius = std::max<qreal>(radius - inset, 0);
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), innerRadius, innerRadius);
}

// A soft shadow of a rounded rectangle: rings fading out to the radius.
void gettingStartedSoftShadow(QPainter &painter, const QRectF &rect, qreal cornerRadius, QColor colour, qreal radius,
                              bool filled)
{
    if (colour.alphaF() <= 0 || radius <= 0)
        return;
    // With at least two rings the strongest factor below is 1.6 / 2 = 0.8, so the alpha stays in
    // range. A radius of 2.5 gives three rings, with spreads of about 2.5, 1.67 and 0.83.
    const int rings = std::max(2, int(std::ceil(radius)));
    const qreal alpha = colour.alphaF();
    for (int ring = rings; ring >= 1; --ring) {
        const qreal spread = radius * ring / rings;
        // The outermost ring is the faintest. As the rings overlap, their alphas add up towards
        // the shape and make the fade.
        colour.setAlphaF(float(alpha * (1 - qreal(ring - 1) / rings) / rings * 1.6));
        // Filled rings are grown shapes for a body that covers their middle. Unfilled ones are
        // strokes of twice the spread centred on the outline, so they reach equally far inwards
        // and outwards and leave the middle of a callout clear.
        painter.setPen(filled ? QPen(Qt::NoPen) : QPen(colour, 2 * spread));
        painter.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
        const QRectF grown = filled ? rect.adjusted(-spread, -spread, spread, spread) : rect;
        painter.drawRoundedRect(grown, cornerRadius + (filled ? spread : 0), cornerRadius + (filled ? spread : 0));
    }
}

} // namespace

TSLGettingStartedPageView::TSLGettingStartedPageView(GettingStartedPage page, GettingStartedPageImages images,
                                                     QWidget *parent)
    : QWidget(parent)
    , m_page(std::move(page))
    , m_images(std::move(images))
    , m_sleeper([](qint64 nanoseconds, QObject *context, std::function<void()> then) {
        // The sleeper counts in nanoseconds and QTimer in milliseconds: 1.5 seconds arrive as
        // 1500000000 and become 1500. Passing the context object drops the callback if the view is
        // destroyed first.
        QTimer::singleShot(int(nanoseconds / 1000000), context, std::move(then));
    })
{
    // Without tracking, move events arrive only while a button is pressed, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    for (qsizetype index = 0; index < m_page.callouts.size(); ++index) {
        CalloutAnimations animations;
        // Pointers to the struct's fields let one loop create the three animations. They start and
        // end at 0, the resting state, and belong to the view as its children.
        for (QVariantAnimation **animation : {&animations.shown, &animations.glow, &animations.hover}) {
            *animation = new QVariantAnimation(this);
            (*animation)->setStartValue(0.0);
            (*animation)->setEndValue(0.0);
            connect(*animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        }
        QEasingCurve spring;
        spring.setCustomType(gettingStartedSpringCurve);
        animations.shown->setEasingCurve(spring);
        animations.shown->setDuration(SpringMilliseconds);
        animations.glow->setEasingCurve(QEasingCurve::InOutQuad);
        animations.glow->setDuration(GettingStartedShownMilliseconds);
        animations.hover->setEasingCurve(QEasingCurve::InOutQuad);
        animations.hover->setDuration(GettingStartedHoverMilliseconds);
        m_animations.append(animations);
    }
    measureTooltips();
}

qreal TSLGettingStartedPageView::springValue(qreal seconds)
{
    if (seconds <= 0)
        return 0;
    // Step response of an underdamped spring from 0 to 1, starting at rest. The damping fraction
    // must stay below 1, or the square root gives 0 or no number and the division by
    // dampedFrequency breaks. The curve overshoots 1 before it settles, which paintTooltip has to
    // allow for.
    const qreal naturalFrequency = 2 * std::numbers::pi / SpringResponse;
    const qreal decay = SpringDampingFraction * naturalFrequency;
    const qreal dampedFrequency = naturalFrequency * std::sqrt(1 - SpringDampingFraction * SpringDampingFraction);
    return 1
        - std::exp(-decay * seconds)
        * (std::cos(dampedFrequency * seconds) + decay / dampedFrequency * std::sin(dampedFrequency * seconds));
}

QColor TSLGettingStartedPageView::highlightColor()
{
    // The components are Display P3 values converted to sRGB; the static keeps the result, so the
    // conversion runs once.
    static const QColor colour = QColorSpace(QColorSpace::DisplayP3)
                                     .transformationToColorSpace(QColorSpace(QColorSpace::SRgb))
                                     .map(QColor::fromRgbF(1.0f, 0.93f, 0.05f));
    return colour;
}

QPointF TSLGettingStartedPageView::tooltipOrigin(const QRectF &callout, const GettingStartedTooltip &tooltip,
                                                 const QSizeF &size)
{
    if (tooltip.frame)
        return tooltip.frame->topLeft();
    using Side = TSLGettingStartedTooltipSide;
    using Alignment = TSLGettingStartedTooltipAlignment;
    // Places the tooltip along the callout's edge, horizontally for Above and Below, vertically
    // for the other two sides. For a callout from x 100 to 300 and a tooltip 120 wide, Start gives
    // 100, Center 200 - 60 = 140 and End 300 - 120 = 180.
    const auto along = [&tooltip](qreal start, qreal middle, qreal end, qreal extent) {
        switch (tooltip.alignment) {
        case Alignment::Start:
            return start;
        case Alignment::Center:
            return middle - extent / 2;
        case Alignment::End:
            return end - extent;
        }
        return start;
    };
    switch (tooltip.side) {
    case Side::Above:
        return {along(callout.left(), callout.center().x(), callout.right(), size.width()),
                callout.top() - TooltipGap - size.height()};
    case Side::Below:
        return {along(callout.left(), callout.center().x(), callout.right(), size.width()),
                callout.bottom() + TooltipGap};
    case Side::Leading:
        return {callout.left() - TooltipGap - size.width(),
                along(callout.top(), callout.center().y(), callout.bottom(), size.height())};
    case Side::Trailing:
        return {callout.right() + TooltipGap,
                along(callout.top(), callout.center().y(), callout.bottom(), size.height())};
    }
    return callout.bottomLeft();
}

QPointF TSLGettingStartedPageView::clampedTooltipOffset(const QPointF &origin, const QSizeF &size,
                                                        const QSizeF &pageArea)
{
    // The inner max keeps the upper bound from going negative. At x 500, a tooltip 340 wide in an
    // area of 800 moves to 460; in an area of 300 the bound is 0, so its left edge stays visible
    // and the right is cut.
    return {std::min(std::max<qreal>(origin.x(), 0), std::max<qreal>(pageArea.width() - size.width(), 0)),
            std::min(std::max<qreal>(origin.y(), 0), std::max<qreal>(pageArea.height() - size.height(), 0))};
}

QPointF TSLGettingStartedPageView::tooltipAnchor(TSLGettingStartedTooltipSide side,
                                                 TSLGettingStartedTooltipAlignment alignment)
{
    using Side = TSLGettingStartedTooltipSide;
    // The anchor is a fraction of the tooltip's box on the edge facing the callout, so the tooltip
    // appears to grow out of it. Above with Center gives (0.5, 1), the middle of the bottom edge.
    const qreal position = alignment == TSLGettingStartedTooltipAlignment::Start ? 0
        : alignment == TSLGettingStartedTooltipAlignment::Center                 ? 0.5
                                                                                 : 1;
    switch (side) {
    case Side::Above:
        return {position, 1};
    case Side::Below:
        return {position, 0};
    case Side::Leading:
        return {1, position};
    case Side::Trailing:
        return {0, position};
    }
    return {0, 0};
}

void TSLGettingStartedPageView::measureTooltips()
{
    const QFont titleFont = gettingStartedTooltipTitleFont(font());
    for (qsizetype index = 0; index < m_page.callouts.size(); ++index) {
        const GettingStartedTooltip &tooltip = m_page.callouts[index].tooltip;
        // The maximum width includes the padding on both sides; the floor of 1 keeps a very small
        // maximum from giving a zero or negative wrap width.
        const qreal maxTextWidth = std::max<qreal>(tooltip.effectiveMaxWidth() - 2 * TooltipPadding, 1);
        QTextDocument body;
        gettingStartedTooltipBody(body, tooltip, font(), maxTextWidth);
        const QFontMetricsF titleMetrics(titleFont);
        const qreal titleWidth
            = titleMetrics.boundingRect(QRectF(0, 0, maxTextWidth, 1e6), Qt::TextWordWrap, tooltip.title).width();
        // Short texts shrink the box to the wider of title and body. Heights are taken only after
        // this, because they depend on the final wrap width.
        const qreal textWidth = std::min(maxTextWidth, std::max(titleWidth, body.idealWidth()));
        body.setTextWidth(textWidth);
        const qreal titleHeight
            = titleMetrics.boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap, tooltip.title).height();
        // The 4 is the gap between title and body and must match the one in paintTooltip. Rounding
        // up keeps the text from needing more room than the box gives.
        setTooltipSize(int(index),
                       QSizeF(std::ceil(textWidth + 2 * TooltipPadding),
                              std::ceil(titleHeight + 4 + body.size().height() + 2 * TooltipPadding)));
    }
}

QSizeF TSLGettingStartedPageView::tooltipSize(int index) const
{
    // Before a size is known, the maximum width with zero height stands in for it.
    if (const auto size = m_tooltipSizes.constFind(index); size != m_tooltipSizes.constEnd())
        return *size;
    return {m_page.callouts.value(index).tooltip.effectiveMaxWidth(), 0};
}

void TSLGettingStartedPageView::setTooltipSize(int index, const QSizeF &size)
{
    m_tooltipSizes.insert(index, size);
    update();
}

QRectF TSLGettingStartedPageView::tooltipRect(int index) const
{
    const GettingStartedCallout &callout = m_page.callouts.at(index);
    const QSizeF size = tooltipSize(index);
    // A place given by hand in the tooltip's frame goes through the clamp as well, so it too is
    // pulled back into the page area.
    return {clampedTooltipOffset(tooltipOrigin(callout.rect, callout.tooltip, size), size, QSizeF(this->size())), size};
}

QRectF TSLGettingStartedPageView::pictureRect() const
{
    const QSizeF &imageSize = m_page.imageSize;
    // A picture larger than the view gets a negative origin and is cut equally on both sides: 800
    // in a width of 600 starts at -100.
    return {QPointF((width() - imageSize.width()) / 2, (height() - imageSize.height()) / 2), imageSize};
}

const GettingStartedPicture &TSLGettingStartedPageView::currentPicture() const
{
    if (m_images.dark && isDarkPalette(palette()))
        return *m_images.dark;
    return m_images.light;
}

void TSLGettingStartedPageView::sleep(double seconds, quint64 task, std::function<void()> then)
{
    const auto nanoseconds = qint64(seconds * 1e9);
    // A cancelled sleep is not removed; it still fires, finds a newer task number and does
    // nothing.
    m_sleeper(nanoseconds, this, [this, task, then = std::move(then)] {
        if (task == m_currentTask)
            then();
    });
}

void TSLGettingStartedPageView::cancelRotationTask()
{
    // Callbacks waiting under the old number are now outdated. Code that starts a new task must
    // come after this.
    ++m_currentTask;
    m_rotationRunning = false;
}

void TSLGettingStartedPageView::startRotation()
{
    // Calling this while a rotation is waiting replaces it: the old sleep is outdated and the idle
    // delay begins anew at the first callout.
    cancelRotationTask();
    setActiveIndex(std::nullopt);
    startTask(m_page.idleDelaySeconds, 0);
}

// A new task: sleeps, then lights the callout and goes round from there.
void TSLGettingStartedPageView::startTask(double seconds, int nextIndex)
{
    // Takes the current number without raising it, so callers cancel first; otherwise two chains
    // would share one number and both run on.
    const quint64 task = m_currentTask;
    m_rotationRunning = true;
    sleep(seconds, task, [this, task, nextIndex] {
        setActiveIndex(nextIndex);
        rotationLoop(nextIndex, task);
    });
}

void TSLGettingStartedPageView::rotationLoop(int index, quint64 task)
{
    // Without callouts the chain ends here, before the modulo below could divide by zero. The
    // running flag is cleared only by the task that still owns it.
    if (m_page.callouts.isEmpty() || task != m_currentTask) {
        if (task == m_currentTask)
            m_rotationRunning = false;
        return;
    }
    const double duration = m_page.callouts.at(index).effectiveDurationSeconds(m_page.defaultDurationSeconds);
    // Lit for the callout's duration, then dark for the gap, then the next one. With three
    // callouts, index 2 is followed by (2 + 1) % 3 = 0; a single callout follows itself after the
    // gap.
    sleep(duration, task, [this, index, task] {
        setActiveIndex(std::nullopt);
        sleep(GapSeconds, task, [this, index, task] {
            const int next = int((index + 1) % m_page.callouts.size());
            setActiveIndex(next);
            rotationLoop(next, task);
        });
    });
}

void TSLGettingStartedPageView::stopRotation()
{
    cancelRotationTask();
}

void TSLGettingStartedPageView::hoverChanged(int index, bool entering)
{
    if (entering) {
        // Entering stops the rotation for as long as the pointer stays, with no sleep left to move
        // the light elsewhere.
        cancelRotationTask();
        setHoveredIndex(index);
        return;
    }
    // A leave for a callout that is not the hovered one is ignored, so it cannot clear another's
    // hover or restart the rotation.
    if (m_hoveredIndex != index)
        return;
    setHoveredIndex(std::nullopt);
    setActiveIndex(std::nullopt);
    cancelRotationTask();
    if (m_page.callouts.isEmpty())
        return;
    // The rotation resumes after the callout just left, and after the short gap instead of the
    // long idle delay.
    startTask(GapSeconds, int((index + 1) % m_page.callouts.size()));
}

void TSLGettingStartedPageView::setActiveIndex(std::optional<int> index)
{
    m_activeIndex = index;
    updateCalloutAnimations();
}

void TSLGettingStartedPageView::setHoveredIndex(std::optional<int> index)
{
    m_hoveredIndex = index;
    updateCalloutAnimations();
}

// Each callout eases towards what it should show now.
void TSLGettingStartedPageView::updateCalloutAnimations()
{
    const std::optional<int> shown = displayedIndex();
    for (qsizetype index = 0; index < m_animations.size(); ++index) {
        const CalloutAnimations &animations = m_animations[index];
        const auto moveTo = [this](QVariantAnimation *animation, qreal target) {
            // Restarting an animation that already heads for this target would stretch it at each
            // call. The 1 is added because qFuzzyCompare does not work against zero.
            if (qFuzzyCompare(animation->endValue().toReal() + 1, target + 1))
                return;
            // Must be read before stop(): a stopped animation answers with its end value. If a
            // fade-in is turned round at 0.4, it goes back from 0.4 and does not jump to 1 first.
            const qreal from = animationValue(animation);
            animation->stop();
            animation->setStartValue(from);
            animation->setEndValue(target);
            animation->start();
        };
        const bool isShown = shown == index;
        moveTo(animations.shown, isShown ? 1 : 0);
        moveTo(animations.glow, isShown ? 1 : 0);
        moveTo(animations.hover, m_hoveredIndex == index ? 1 : 0);
    }
    update();
}

qreal TSLGettingStartedPageView::animationValue(const QVariantAnimation *animation) const
{
    // At rest the end value is used, since the spring curve need not be exactly 1 when its time
    // runs out.
    return animation->state() == QAbstractAnimation::Running ? animation->currentValue().toReal()
                                                             : animation->endValue().toReal();
}

std::optional<int> TSLGettingStartedPageView::calloutAt(const QPointF &point) const
{
    // The outline drawn last lies on top.
    for (qsizetype index = m_page.callouts.size() - 1; index >= 0; --index)
        if (m_page.callouts[index].rect.contains(point))
            return int(index);
    return std::nullopt;
}

void TSLGettingStartedPageView::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<int> under = calloutAt(event->position());
    if (under != m_pointerIndex) {
        // The leave is reported before the enter. Moving straight between two callouts thus starts
        // a rotation task that the enter cancels at once; in the other order the leave would come
        // while the new callout is already hovered.
        const std::optional<int> previous = std::exchange(m_pointerIndex, under);
        if (previous)
            hoverChanged(*previous, false);
        if (under)
            hoverChanged(*under, true);
    }
    QWidget::mouseMoveEvent(event);
}

void TSLGettingStartedPageView::leaveEvent(QEvent *event)
{
    // No move event reports that the pointer has left the widget, so the hovered callout is
    // released here.
    if (const std::optional<int> previous = std::exchange(m_pointerIndex, std::nullopt))
        hoverChanged(*previous, false);
    QWidget::leaveEvent(event);
}

void TSLGettingStartedPageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    startRotation();
}

void TSLGettingStartedPageView::hideEvent(QHideEvent *event)
{
    // Keeps the rotation from running on unseen; showEvent begins it afresh.
    stopRotation();
    QWidget::hideEvent(event);
}

void TSLGettingStartedPageView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        measureTooltips();
    QWidget::changeEvent(event);
}

void TSLGettingStartedPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setRenderHint(QPainter::Antialiasing);
    paintPicture(painter);
    // Highlights and tooltips are painted in separate passes, so that no outline of a later
    // callout covers an earlier one's tooltip.
    for (qsizetype index = 0; index < m_page.callouts.size(); ++index)
        paintHighlight(painter, int(index));
    for (qsizetype index = 0; index < m_page.callouts.size(); ++index)
        paintTooltip(painter, int(index));
}

void TSLGettingStartedPageView::paintPicture(QPainter &painter) const
{
    const QRectF picture = pictureRect();
    const QImage &image = currentPicture().imageForDevicePixelRatio(devicePixelRatioF());
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(picture, PictureCornerRadius, PictureCornerRadius);
    // The rounded clip is for the picture alone; restore() lifts it before the frame, which lies
    // outside the picture, is drawn.
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, image);
    painter.restore();
    // Grown by the line width and then stroked inside, the frame forms a band that touches the
    // picture's edge without covering it.
    const QRectF frame = picture.adjusted(-FrameLineWidth, -FrameLineWidth, FrameLineWidth, FrameLineWidth);
    QLinearGradient gradient(frame.topLeft(), frame.bottomRight());
    gradient.setColorAt(0, QColor::fromRgbF(0.776f, 0.408f, 1.0f));
    gradient.setColorAt(1, QColor::fromRgbF(0.58f, 0.216f, 1.0f));
    gettingStartedStrokeInside(painter, frame, FrameCornerRadius, gradient, FrameLineWidth);
}

void TSLGettingStartedPageView::paintHighlight(QPainter &painter, int index) const
{
    const GettingStartedCallout &callout = m_page.callouts.at(index);
    const CalloutAnimations &animations = m_animations.at(index);
    // The glow animation, unlike the spring, stays between 0 and 1, and so does shownOnly below.
    const qreal shown = animationValue(animations.glow);
    const qreal hovered = animationValue(animations.hover);
    const qreal radius = callout.effectiveCornerRadius();
    const QColor yellow = highlightColor();
    painter.save();
    // Under the outline: a drop shadow (lighter and wider while hovered or
    // resting, darker and tighter while shown), then the yellow glow.
    const qreal shownOnly = shown * (1 - hovered);
    QColor shadow(Qt::black);
    // A callout that is shown but not hovered gets alpha 0.25 and radius 1.5; a resting or hovered
    // one gets 0.1 and 2.5.
    shadow.setAlphaF(float(0.1 + 0.15 * shownOnly));
    // The middle of the yellow line, so that shadow and glow spread evenly to both of its sides.
    const QRectF outline = callout.rect.adjusted(HighlightLineWidth / 2, HighlightLineWidth / 2,
                                                 -HighlightLineWidth / 2, -HighlightLineWidth / 2);
    gettingStartedSoftShadow(painter, outline.translated(0, 2), radius, shadow, 2.5 - shownOnly, false);
    QColor glow = yellow;
    // At rest this alpha is 0 and the glow call returns without drawing.
    glow.setAlphaF(float(0.75 * std::max(shown, hovered)));
    gettingStartedSoftShadow(painter, outline, radius, glow, 4.5, false);
    gettingStartedStrokeInside(painter, callout.rect, radius, yellow, HighlightLineWidth);
    painter.restore();
}

void TSLGettingStartedPageView::paintTooltip(QPainter &painter, int index) const
{
    const qreal shown = animationValue(m_animations.at(index).shown);
    // Also skips the slightly negative values the spring passes through when a tooltip hides and
    // overshoots 0.
    if (shown <= 0.001)
        return;
    const GettingStartedTooltip &tooltip = m_page.callouts.at(index).tooltip;
    const QRectF box = tooltipRect(index);
    const QPointF anchorUnit = tooltipAnchor(tooltip.side, tooltip.alignment);
    const QPointF anchor(box.left() + anchorUnit.x() * box.width(), box.top() + anchorUnit.y() * box.height());
    // Grows from TooltipHiddenScale at 0 to full size at 1. Overshoot may enlarge the box briefly,
    // whereas the opacity is clamped to its range.
    const qreal scale = TooltipHiddenScale + (1 - TooltipHiddenScale) * shown;
    painter.save();
    painter.setOpacity(std::clamp<qreal>(shown, 0, 1));
    // Moving the anchor to the origin, scaling and moving back keeps the anchor point fixed while
    // the box grows around it.
    painter.translate(anchor);
    painter.scale(scale, scale);
    painter.translate(-anchor);
    QColor shadow(Qt::black);
    shadow.setAlphaF(0.25f);
    gettingStartedSoftShadow(painter, box.translated(0, 4), TooltipCornerRadius, shadow, 20, true);
    QColor material = palette().color(QPalette::Window);
    material.setAlphaF(0.94f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(material);
    painter.drawRoundedRect(box, TooltipCornerRadius, TooltipCornerRadius);
    QColor yellowTint(Qt::yellow);
    yellowTint.setAlphaF(0.05f);
    painter.setBrush(yellowTint);
    painter.drawRoundedRect(box, TooltipCornerRadius, TooltipCornerRadius);

    const QRectF text = box.adjusted(TooltipPadding, TooltipPadding, -TooltipPadding, -TooltipPadding);
    const QFont titleFont = gettingStartedTooltipTitleFont(font());
    painter.setFont(titleFont);
    // The accent as text: the dark appearance's selection blue reads at under
    // 2:1 on the tooltip, its link blue is the accent made for reading.
    painter.setPen(palette().color(isDarkPalette(palette()) ? QPalette::Link : QPalette::Highlight));
    QRectF titleRect;
    // titleRect receives the space the wrapped title really takes, which decides where the body
    // begins.
    painter.drawText(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, tooltip.title, &titleRect);
    QTextDocument body;
    // The box was rounded up when measured, so this width is no smaller than the measured one and
    // the lines need not break earlier.
    gettingStartedTooltipBody(body, tooltip, font(), text.width());
    // The document draws from its own origin, so the painter is moved to where the body belongs.
    painter.translate(text.left(), titleRect.bottom() + 4);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The box is filled with the Window colour, so the body takes the text colour that goes with
    // it.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    body.documentLayout()->draw(&painter, context);
    painter.restore();
}
