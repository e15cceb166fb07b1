/*
 * Turns wheel, pinch, mouse and scroll bar input into changes of the clip view's bounds origin and
 * of the magnification. Wheel and pinch events first go through resetOverscroll, which may use
 * them up, and then reach scrollByPoints or magnify; left-button events go to the document view.
 * When the clip view reports changed bounds, the scroll bars are brought up to date and
 * contentViewDidChangeSizeOrPosition is emitted. Zoom and snapback run as separate animations
 * whose flags together make up isAnimating, so code that changes one of these flags calls
 * postAnimationStateIfNeeded afterwards.
 */
#include "TSLImageScopeScrollView.h"

#include "TSLImageScopeScrollClipView.h"
#include "TSLImageScopeScrollDocumentView.h"
#include "TSLTimingFunction.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// One notch of a mouse wheel (120 eighths of a degree) scrolls this many points.
static constexpr double kPointsPerWheelNotch = 48;

// The clip view becomes the viewport and so receives the mouse and gesture events that
// viewportEvent sees. The connection to boundsDidChange updates the bars before it emits, so a
// listener finds them in step with the bounds.
TSLImageScopeScrollView::TSLImageScopeScrollView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_clipView(new TSLImageScopeScrollClipView(this))
    , m_documentView(new TSLImageScopeScrollDocumentView(this))
{
    setViewport(m_clipView);
    m_clipView->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TSLImageScopeScrollView::scrollBarMoved);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TSLImageScopeScrollView::scrollBarMoved);
    connect(m_clipView, &TSLImageScopeScrollClipView::boundsDidChange, this, [this] {
        reflectScrolledClipView();
        emit contentViewDidChangeSizeOrPosition();
    });
}

QRectF TSLImageScopeScrollView::documentFrame() const
{
    return m_documentView->frame();
}

// Setting the origin to its present value looks idle, but it passes the old origin through the
// clip view again, now against the new document size.
void TSLImageScopeScrollView::setDocumentSize(QSizeF size)
{
    m_documentView->setFrame(QRectF(QPointF(0, 0), size));
    m_clipView->setBoundsOrigin(m_clipView->boundsOrigin());
}

// The centre is read before the magnification changes and the size after it, because bounds are in
// document units and shrink as the magnification grows. A clip view 800 points wide shows 800
// units at 1 and 400 at 2, so the new origin lies 200 left of the old centre. While a zoom
// preserves a relative centre, the last step replaces this origin with the one for that centre.
void TSLImageScopeScrollView::setMagnification(double magnification)
{
    magnification = std::clamp(magnification, m_minMagnification, m_maxMagnification);
    const QPointF center = m_clipView->bounds().center();
    m_magnification = magnification;
    const QSizeF size = m_clipView->bounds().size();
    m_clipView->setBoundsOrigin(center - QPointF(size.width() / 2, size.height() / 2));
    if (m_isPreservingRelativeCenter)
        scrollToPreserveRelativeCenter(m_animatingRelativeCenter);
}

void TSLImageScopeScrollView::setContentInsets(const QMarginsF &insets)
{
    m_contentInsets = insets;
    m_clipView->setBoundsOrigin(m_clipView->boundsOrigin());
}

// Insets are in view points, so dividing by the magnification turns them into document units.
// Insets of 20 left and 20 right at magnification 2 take 20 units off the width.
QSizeF TSLImageScopeScrollView::availableSizeForBoundsSize(QSizeF boundsSize) const
{
    const double m = m_magnification;
    return QSizeF(boundsSize.width() - (m_contentInsets.left() + m_contentInsets.right()) / m,
                  boundsSize.height() - (m_contentInsets.top() + m_contentInsets.bottom()) / m);
}

// The smaller of the two ratios lets both sides fit: a 1000 x 500 document in a free area of 500 x
// 500 gives min(0.5, 1) = 0.5. A document without width or height answers 1 instead of dividing by
// zero. The result is not held to the minimum and maximum here; the setters do that.
double TSLImageScopeScrollView::magnificationToFit() const
{
    const QRectF d = documentFrame();
    if (d.width() == 0 || d.height() == 0)
        return 1;
    const double availableWidth = m_clipView->width() - m_contentInsets.left() - m_contentInsets.right();
    const double availableHeight = m_clipView->height() - m_contentInsets.top() - m_contentInsets.bottom();
    const double fit = std::min(availableWidth / d.width(), availableHeight / d.height());
    return std::isinf(fit) ? 1 : fit;
}

double TSLImageScopeScrollView::magnificationForActualPixels() const
{
    // With a device pixel ratio of 2, a magnification of 0.5 puts one image pixel on one screen
    // pixel.
    return 1 / devicePixelRatioF();
}

double TSLImageScopeScrollView::targetMagnification() const
{
    return m_hasTargetMagnification ? m_targetMagnification : m_magnification;
}

// Emits only when the combined state differs from the last one reported, so a zoom that begins
// during a snapback adds no second signal. The new state is stored before the emit, so a listener
// that causes another call is compared with the current value.
void TSLImageScopeScrollView::postAnimationStateIfNeeded()
{
    if (isAnimating() == m_lastNotifiedAnimationState)
        return;
    m_lastNotifiedAnimationState = isAnimating();
    emit animationStateDidChange();
}

// Calls step with eased progress between 0 and 1, and finished once the end is reached. Qt does
// not emit finished for an animation stopped midway, so the two cancel methods reset the flags
// themselves. The animation deletes itself when it stops, which is why the members that hold it
// are QPointers.
static QVariantAnimation *startAnimation(QObject *parent, int milliseconds, std::function<void(double)> step,
                                         std::function<void()> finished)
{
    auto *animation = new QVariantAnimation(parent);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(TSLEaseOut());
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, parent,
                     [step = std::move(step)](const QVariant &value) { step(value.toDouble()); });
    QObject::connect(animation, &QVariantAnimation::finished, parent, std::move(finished));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

// Any running zoom is cancelled first, and the completion of a zoom cut short is not called. The
// new zoom then runs through setMagnification, which recentres on relativeCenter at each step as
// long as m_isPreservingRelativeCenter is set.
void TSLImageScopeScrollView::setMagnificationPreservingRelativeCenter(double magnification, QPointF relativeCenter,
                                                                       bool animated, std::function<void()> completion)
{
    cancelZoomAnimation();
    // A target beyond the limits would never be reached, and the view would
    // count as animating (holding back hover reports) for good.
    magnification = std::clamp(magnification, m_minMagnification, m_maxMagnification);
    // Target and flags are in place before the state is posted, so a listener can already read the
    // new targetMagnification.
    m_targetMagnification = magnification;
    m_hasTargetMagnification = true;
    m_isPreservingRelativeCenter = true;
    m_animatingRelativeCenter = relativeCenter;
    postAnimationStateIfNeeded();
    if (!animated) {
        m_clipView->setRelativeCenterPosition(QPointF(0.5, 0.5));
        setMagnification(magnification);
        finishMagnification(true, completion);
        return;
    }
    // There is nothing to animate, but the completion still runs, here before this method returns.
    if (m_magnification == magnification) {
        finishMagnification(true, completion);
        return;
    }
    // The document's placement glides back to the centre with the zoom.
    m_clipView->setAnimatingRelativeCenterPosition(true);
    const double startMagnification = m_magnification;
    const QPointF startPosition = m_clipView->relativeCenterPosition();
    m_zoomAnimation = startAnimation(
        this, TSLImageScrollAnimationMilliseconds,
        [this, startMagnification, magnification, startPosition](double t) {
            // Placement and magnification use the same progress: from 1 to 3, a t of 0.5 gives
            // magnification 2 and a placement halfway to the centre.
            m_clipView->setRelativeCenterPosition(startPosition + (QPointF(0.5, 0.5) - startPosition) * t);
            setMagnification(startMagnification + (magnification - startMagnification) * t);
        },
        [this, magnification, completion] {
            m_clipView->setAnimatingRelativeCenterPosition(false);
            // Rounding in start + (target - start) * 1 can miss the target by a last digit, so the
            // comparison allows a tiny error in proportion to the target.
            finishMagnification(std::abs(m_magnification - magnification) <= 1e-9 * magnification, completion);
        });
}

void TSLImageScopeScrollView::finishMagnification(bool reachedTarget, const std::function<void()> &completion)
{
    if (reachedTarget) {
        m_hasTargetMagnification = false;
        m_isPreservingRelativeCenter = false;
    }
    // The flags are cleared before the state is posted, since isAnimating reads them. The
    // completion comes last, so it may start another zoom without this method then overwriting
    // that zoom's state.
    postAnimationStateIfNeeded();
    m_clipView->setRelativeCenterPosition(QPointF(0.5, 0.5));
    if (completion)
        completion();
}

// Does by hand what the finished callback would have done, because stopping the animation midway
// does not run it. Also works when no zoom is running.
void TSLImageScopeScrollView::cancelZoomAnimation()
{
    m_hasTargetMagnification = false;
    m_isPreservingRelativeCenter = false;
    postAnimationStateIfNeeded();
    m_clipView->setAnimatingRelativeCenterPosition(false);
    // Stopping leaves magnification and placement where the last step put them.
    if (m_zoomAnimation)
        m_zoomAnimation->stop();
}

void TSLImageScopeScrollView::scrollToPreserveRelativeCenter(QPointF relativeCenter)
{
    const QRectF d = documentFrame();
    const QSizeF size = m_clipView->bounds().size();
    // When the document fits in both directions there is nothing to scroll. If it is larger in
    // just one direction, the origin is still set for both.
    if (size.width() >= d.width() && size.height() >= d.height())
        return;
    // The wanted centre less half the visible size: a width of 1000, a relative centre of 0.25 and
    // 400 visible units give 250 - 200 = 50.
    m_clipView->setBoundsOrigin(QPointF(d.width() * relativeCenter.x() + d.x() - size.width() / 2,
                                        d.height() * relativeCenter.y() + d.y() - size.height() / 2));
}

// While a snapback runs or the left button is down, the event is swallowed, so that it doesn't
// scroll against the animation or a drag. Otherwise the placement returns to the centre, and a
// pending snapback uses up this one event.
bool TSLImageScopeScrollView::resetOverscroll()
{
    if (m_isAnimatingSnapback || (QGuiApplication::mouseButtons() & Qt::LeftButton))
        return true;
    if (m_clipView->relativeCenterPosition() != QPointF(0.5, 0.5))
        m_clipView->setRelativeCenterPosition(QPointF(0.5, 0.5));
    if (!m_shouldSnapback)
        return false;
    // Cleared before the animation starts, so one overscroll causes one snapback. The event counts
    // as used even if the distance turns out too small to animate.
    m_shouldSnapback = false;
    animateSnapbackIfNeeded();
    return true;
}

// Ends the overscroll state without moving the bounds, for callers that are about to set a new
// position themselves.
void TSLImageScopeScrollView::resetOverscrollImmediately()
{
    cancelSnapbackAnimation();
    m_shouldSnapback = false;
}

void TSLImageScopeScrollView::animateSnapbackIfNeeded()
{
    const QPointF from = m_clipView->boundsOrigin();
    // QRectF's topLeft is the corner with the smallest x and y. With y up that is the lower left
    // corner, the same point as the bounds origin.
    const QPointF to = m_clipView->constrainBoundsRect(m_clipView->bounds()).topLeft();
    // Offsets of at most one document unit in both directions are left as they are.
    if (std::abs(to.x() - from.x()) <= 1 && std::abs(to.y() - from.y()) <= 1)
        return;
    m_isAnimatingSnapback = true;
    postAnimationStateIfNeeded();
    // The animation starts outside the permitted range. With the constraint in force, its
    // intermediate steps would be moved to the end position at once.
    m_clipView->setAllowsUnconstrainedBounds(true);
    m_snapbackAnimation = startAnimation(
        this, TSLImageScrollAnimationMilliseconds,
        [this, from, to](double t) { m_clipView->setBoundsOrigin(from + (to - from) * t); },
        [this] {
            m_clipView->setAllowsUnconstrainedBounds(false);
            m_isAnimatingSnapback = false;
            postAnimationStateIfNeeded();
        });
}

// Stopping midway does not run the finished callback, so the flag and the constraint are restored
// here. The early return keeps a call without a running snapback from touching the clip view.
void TSLImageScopeScrollView::cancelSnapbackAnimation()
{
    if (!m_isAnimatingSnapback)
        return;
    m_isAnimatingSnapback = false;
    postAnimationStateIfNeeded();
    m_clipView->setAllowsUnconstrainedBounds(false);
    if (m_snapbackAnimation)
        m_snapbackAnimation->stop();
}

QPointF TSLImageScopeScrollView::relativeCenterInDocument() const
{
    const QRectF d = documentFrame();
    // Written as a negated comparison so that a NaN size also gets the middle as its answer.
    if (!(d.width() > 0) || !(d.height() > 0))
        return QPointF(0.5, 0.5);
    // Only the part of the bounds that lies over the document counts. With a document 1000 wide
    // and bounds from -200 to 600, the visible part is 0 to 600 and the relative centre 0.3, not
    // 0.2.
    const QRectF v = m_clipView->bounds().intersected(d);
    return QPointF((v.x() + v.width() / 2 - d.x()) / d.width(), (v.y() + v.height() / 2 - d.y()) / d.height());
}

// The reverse of relativeCenterInDocument, and like it measured by the visible part of the
// document. Without any overlap there is no such part, and nothing moves.
void TSLImageScopeScrollView::scrollToRelativeCenter(QPointF relativeCenter)
{
    const QRectF d = documentFrame();
    const QRectF v = m_clipView->bounds().intersected(d);
    if (d.isEmpty() || v.isEmpty())
        return;
    const QPointF origin(d.width() * relativeCenter.x() + d.x() - v.width() / 2,
                         d.height() * relativeCenter.y() + d.y() - v.height() / 2);
    if (origin != m_clipView->boundsOrigin())
        m_clipView->setBoundsOrigin(origin);
    m_clipView->setRelativeCenterPosition(relativeCenter);
    // A document smaller than the view takes its place from the new position.
    m_clipView->setBoundsOrigin(m_clipView->boundsOrigin());
}

// With fit 0.4 and actual pixels 1, a current value of 0.5 is nearer to fit and goes to 1, while a
// current value of 1 goes to 0.4.
double TSLImageScopeScrollView::smartMagnificationTarget(double current, double fit, double actualPixels)
{
    return std::abs(current - actualPixels) < std::abs(current - fit) ? fit : actualPixels;
}

void TSLImageScopeScrollView::smartMagnify()
{
    // Taken before the overscroll state is dropped and the zoom begins, so the zoom keeps the
    // centre the user was looking at.
    const QPointF relativeCenter = relativeCenterInDocument();
    resetOverscrollImmediately();
    // The mode stays manual during the zoom and becomes fit only in the completion. A zoom cut
    // short on the way to fit therefore remains manual, as its completion isn't run.
    m_magnificationMode = TSLImageZoomModeManual;
    const double fit = magnificationToFit();
    const double target = smartMagnificationTarget(m_magnification, fit, magnificationForActualPixels());
    QPointer<TSLImageScopeScrollView> self(this);
    setMagnificationPreservingRelativeCenter(target, relativeCenter, true, [self, toFit = target == fit] {
        if (self && toFit)
            self->m_magnificationMode = TSLImageZoomModeFit;
    });
}

// The document point under the widget point is found at the old magnification, then the origin is
// chosen so that it lies there again. An anchor at x 300 under a point 100 from the left edge
// gives an origin of 250 at magnification 2. The member is set directly because setMagnification
// would hold the centre instead. Widget y runs down, hence the height minus y.
void TSLImageScopeScrollView::magnify(double delta, QPointF widgetPoint)
{
    const QPointF anchor = m_clipView->convertPointToDocument(widgetPoint);
    m_magnification = std::clamp(m_magnification * (1 + delta), m_minMagnification, m_maxMagnification);
    m_clipView->setBoundsOrigin(anchor
                                - QPointF(widgetPoint.x(), m_clipView->height() - widgetPoint.y()) / m_magnification);
}

// The signs differ because delta has y down and the document y up. At magnification 2, a notch of
// 48 points away from the user raises the origin by 24 units and shows what lies further up.
void TSLImageScopeScrollView::scrollByPoints(QPointF delta)
{
    if (!(m_magnification > 0))
        return;
    const QPointF origin = m_clipView->boundsOrigin();
    m_clipView->setBoundsOrigin(
        QPointF(origin.x() - delta.x() / m_magnification, origin.y() + delta.y() / m_magnification));
}

void TSLImageScopeScrollView::reflectScrolledClipView()
{
    // Setting a range or value makes the bars emit valueChanged. Without this guard scrollBarMoved
    // would write the rounded and clamped bar value back into the bounds and undo an overscroll.
    if (m_reflecting)
        return;
    m_reflecting = true;
    const QRectF d = documentFrame();
    const QRectF b = m_clipView->bounds();
    const double m = m_magnification;
    const QMarginsF insets = m_contentInsets;
    // All lengths here are view points. Content no larger than the visible length gives a maximum
    // of 0, and an overscrolled value is held at the nearer end of the bar.
    const auto reflect = [](QScrollBar *bar, double content, double visible, double value) {
        const int maximum = std::max(0, int(std::lround(content - visible)));
        bar->setRange(0, maximum);
        bar->setPageStep(std::max(1, int(visible)));
        bar->setSingleStep(20);
        bar->setValue(std::clamp(int(std::lround(value)), 0, maximum));
    };
    reflect(horizontalScrollBar(), d.width() * m + insets.left() + insets.right(), m_clipView->width(),
            b.x() * m + insets.left());
    // The bar counts from the top while the bounds count from the bottom. For a height of 1000 and
    // bounds from 600 to 1000 the value is 0, the top end, at magnification 1 without insets.
    reflect(verticalScrollBar(), d.height() * m + insets.top() + insets.bottom(), m_clipView->height(),
            (d.height() - b.y() - b.height()) * m + insets.top());
    m_reflecting = false;
}

// Undoes the sums of reflectScrolledClipView, so the two must change together. A horizontal value
// of 0 with a left inset of 10 at magnification 2 gives x = -5, which leaves room for the inset.
void TSLImageScopeScrollView::scrollBarMoved()
{
    if (m_reflecting || !(m_magnification > 0))
        return;
    const double m = m_magnification;
    const QRectF b = m_clipView->bounds();
    const double x = (horizontalScrollBar()->value() - m_contentInsets.left()) / m;
    const double top = documentFrame().height() - (verticalScrollBar()->value() - m_contentInsets.top()) / m;
    m_clipView->setBoundsOrigin(QPointF(x, top - b.height()));
}

void TSLImageScopeScrollView::scrollContentsBy(int, int)
{
    // The clip view's bounds are the scroll position; nothing is moved by pixels.
}

// Negating y makes an upward movement increase it, as the document view expects for drags. Global
// coordinates do not shift when the document scrolls under the pointer.
QPointF TSLImageScopeScrollView::windowPoint(QPointF globalPoint) const
{
    return QPointF(globalPoint.x(), -globalPoint.y());
}

void TSLImageScopeScrollView::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (resetOverscroll())
        return;
    // Devices that report pixels are followed exactly. Others are converted from angles: 60
    // eighths of a degree are half a notch, so 24 points.
    const QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                        : QPointF(event->angleDelta()) / 120.0 * kPointsPerWheelNotch;
    scrollByPoints(delta);
}

// Returning true ends the handling here, while false lets the clip view process the event itself.
bool TSLImageScopeScrollView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // Meta-click stands for the right button, as on one-button mice.
        if (event->type() == QEvent::MouseButtonPress && (mouse->modifiers() & Qt::MetaModifier)) {
            emit contextMenuRequested(mouse->position(), mouse->globalPosition().toPoint());
            return true;
        }
        // Kept until the release, because a release event does not tell whether it ends a double
        // click.
        m_clickCount = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
        m_documentView->mouseDown(windowPoint(mouse->globalPosition()));
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() & Qt::LeftButton)
            m_documentView->mouseDragged(windowPoint(mouse->globalPosition()));
        else
            emit hoverMoved(mouse->position());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The release is given in document coordinates, unlike the press and the drag, because it
        // names the image point that was clicked.
        m_documentView->mouseUp(m_clipView->convertPointToDocument(mouse->position()), m_clickCount,
                                mouse->modifiers() & Qt::ShiftModifier);
        return true;
    }
    case QEvent::ContextMenu: {
        auto *request = static_cast<QContextMenuEvent *>(event);
        emit contextMenuRequested(request->pos(), request->globalPos());
        return true;
    }
    case QEvent::Resize:
        // Left to the clip view, which keeps its bounds constrained.
        return false;
    case QEvent::Leave:
        emit hoverExited();
        return false;
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::SmartZoomNativeGesture) {
            smartMagnify();
            return true;
        }
        if (gesture->gestureType() != Qt::ZoomNativeGesture)
            return false;
        // A pinch step that is used up by the return from an overscroll changes neither the mode
        // nor the magnification.
        if (!resetOverscroll()) {
            m_magnificationMode = TSLImageZoomModeManual;
            magnify(gesture->value(), gesture->position());
        }
        return true;
    }
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}
