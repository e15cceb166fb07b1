/*
 * Decides when an image view's mini map shows, keeps it in step with the scroll position and
 * image, and fades it out when idle. Calls to update() are rate-limited through m_refreshTimer and
 * end in updateImmediately. Showing and hiding the widget is separate from the idle fade, which
 * changes only its alpha. m_animating marks a running show or hide and holds off further
 * visibility changes until its completion runs.
 */
#include "TSLImageMiniMapPresenter.h"

#include "TSLImageMiniMap.h"
#include "TSLImageScopeScrollClipView.h"
#include "TSLImageScopeScrollView.h"
#include "TSLImageView.h"
#include "TSLImageViewDelegate.h"
#include "TSLTimingFunction.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>
#include <cmath>

TSLImageMiniMapPresenter::TSLImageMiniMapPresenter(TSLImageView &view)
    : QObject(&view)
    , m_view(view)
    , m_miniMap(new TSLImageMiniMap(&view))
    , m_fadeTimer(new QTimer(this))
    , m_refreshTimer(new QTimer(this))
{
    m_miniMap->hide();
    m_miniMap->setAlphaValue(0);
    m_miniMap->installEventFilter(this);
    view.scrollView()->viewport()->installEventFilter(this);
    m_fadeTimer->setSingleShot(true);
    m_fadeTimer->setInterval(FadeOutDelayMilliseconds);
    connect(m_fadeTimer, &QTimer::timeout, this, &TSLImageMiniMapPresenter::fadeTimerFired);
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, this, &TSLImageMiniMapPresenter::updateImmediately);
    // Fills in the default functions. This has to happen before the first update or filtered
    // event, which call them without a check.
    setEnvironment({});
}

bool TSLImageMiniMapPresenter::eventFilter(QObject *watched, QEvent *event)
{
    // Wheel and pinch events hold no mouse button down, so their time is kept for the default
    // isTracking.
    if (watched == m_view.scrollView()->viewport()
        && (event->type() == QEvent::Wheel || event->type() == QEvent::NativeGesture))
        m_lastWheelOrPinchTime = m_environment.now();
    if (watched == m_miniMap && (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
        && !m_miniMap->isHidden() && m_miniMap->alphaValue() < 1) {
        animateAlpha(1);
        scheduleFadeOut();
    }
    return QObject::eventFilter(watched, event);
}

void TSLImageMiniMapPresenter::setEnvironment(Environment environment)
{
    if (!environment.now)
        environment.now
            = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
    if (!environment.isTracking)
        environment.isTracking = [this] {
            // A gesture counts as running while a button is down or a wheel or pinch event is
            // recent. The time comes from m_environment, so a replaced clock applies here too.
            return QGuiApplication::mouseButtons() != Qt::NoButton
                || m_environment.now() - m_lastWheelOrPinchTime < IdleRefreshDelay;
        };
    if (!environment.pointerPosition)
        environment.pointerPosition = [] { return QCursor::pos(); };
    m_environment = std::move(environment);
}

void TSLImageMiniMapPresenter::setBehavior(TSLImageMiniMapBehavior behavior)
{
    if (behavior == m_behavior)
        return;
    m_behavior = behavior;
    updateVisibility();
}

void TSLImageMiniMapPresenter::update()
{
    const double now = m_environment.now();
    double interval = TrackingRefreshInterval;
    // Outside a gesture the elapsed time becomes 0, so each call restarts the wait and the refresh
    // comes once calls have paused. During a gesture the last update time is kept, so refreshes go
    // on at TrackingRefreshInterval even under steady calls.
    if (!m_environment.isTracking()) {
        m_lastUpdateTime = now;
        interval = IdleRefreshDelay;
    }
    m_refreshTimer->stop();
    if (interval > now - m_lastUpdateTime) {
        // Intervals are in seconds, the timer takes milliseconds.
        m_refreshTimer->start(int(std::lround(interval * 1000)));
        return;
    }
    m_lastUpdateTime = now;
    updateImmediately();
}

void TSLImageMiniMapPresenter::updateImmediately()
{
    // Visibility comes first because the other two do nothing on a hidden map. The rect comes
    // before the image because the thumbnail is rendered with the scale that the content size
    // gives.
    updateVisibility();
    updateRect();
    updateImage();
}

bool TSLImageMiniMapPresenter::shouldShowBasedOnZoom() const
{
    const TSLImageScopeScrollView *scrollView = m_view.scrollView();
    const QRectF d = scrollView->documentFrame();
    // Written as a negation so that NaN sizes are turned away as well.
    if (!(d.width() > 0) || !(d.height() > 0))
        return false;
    const QRectF b = scrollView->clipView()->bounds();
    // Rounded outwards so that fractions of a point don't count as overflow: a document ending at
    // 100.4 fits bounds ending at 100.2, which round up to 101.
    const QRectF v(QPointF(std::floor(b.left()), std::floor(b.top())),
                   QPointF(std::ceil(b.right()), std::ceil(b.bottom())));
    const double t = OverflowTolerance;
    return d.left() < v.left() - t || d.right() > v.right() + t || d.top() < v.top() - t || d.bottom() > v.bottom() + t;
}

void TSLImageMiniMapPresenter::updateVisibility()
{
    // A change asked for during a show or hide is not queued; it takes effect at the next call
    // after the animation.
    if (m_view.image().isNull() || m_animating)
        return;
    bool wanted = false;
    if (m_behavior == TSLImageMiniMapBehaviorAlways)
        wanted = true;
    else if (m_behavior == TSLImageMiniMapBehaviorAutomatic)
        wanted = shouldShowBasedOnZoom();
    // Nothing to do if the wish is unchanged and the widget's hidden state already agrees with it.
    if (wanted == m_targetVisible && m_miniMap->isHidden() != wanted)
        return;
    m_targetVisible = wanted;
    if (wanted) {
        const bool wasShown = !m_miniMap->isHidden();
        m_miniMap->setAlphaValue(0);
        m_miniMap->show();
        if (wasShown) {
            updateImage();
            updateRect();
        }
    } else {
        m_miniMap->setAlphaValue(1);
    }
    layout();
    m_animating = true;
    QPointer<TSLImageMiniMapPresenter> self(this);
    // The widget is hidden only after the fade has finished, or it would vanish at once. A
    // finished show starts the countdown to the idle fade.
    animateAlpha(wanted ? 1 : 0, [self, wanted] {
        if (!self)
            return;
        self->m_animating = false;
        if (wanted) {
            self->m_miniMap->setAlphaValue(1);
            self->scheduleFadeOut();
        } else {
            self->m_miniMap->hide();
            self->m_fadeTimer->stop();
        }
    });
}

void TSLImageMiniMapPresenter::updateRect()
{
    if (m_miniMap->isHidden())
        return;
    const TSLImageScopeScrollView *scrollView = m_view.scrollView();
    // The map's own image gives the content size once there is one; until then the document's
    // frame stands in.
    const QSizeF contentSize
        = m_miniMap->image().isNull() ? scrollView->documentFrame().size() : m_miniMap->image().extent().size();
    m_miniMap->setContentSize(contentSize);
    m_miniMap->setViewportRect(scrollView->clipView()->bounds());
    layout();
}

void TSLImageMiniMapPresenter::updateImage()
{
    if (m_miniMap->isHidden())
        return;
    TSLImageViewDelegate *delegate = m_view.delegate();
    const TSLCIImage supplied = delegate ? delegate->miniMapImageForImageView(&m_view) : TSLCIImage();
    // An image from the delegate wins over the view's own. Passing the same one again costs no
    // rendering, as the map compares first.
    m_miniMap->setImage(supplied.isNull() ? m_view.image() : supplied);
    layout();
}

void TSLImageMiniMapPresenter::updateForInteraction()
{
    // A show or hide must not be interrupted here: its completion clears m_animating, and a
    // stopped animation doesn't emit finished.
    if (m_miniMap->isHidden() || m_animating)
        return;
    m_fadeTimer->stop();
    if (m_miniMap->alphaValue() < 1)
        animateAlpha(1);
    scheduleFadeOut();
}

void TSLImageMiniMapPresenter::scheduleFadeOut()
{
    m_fadeTimer->start(FadeOutDelayMilliseconds);
}

bool TSLImageMiniMapPresenter::containsPointer() const
{
    return m_miniMap->rect().contains(m_miniMap->mapFromGlobal(m_environment.pointerPosition()));
}

void TSLImageMiniMapPresenter::fadeTimerFired()
{
    m_fadeTimer->stop();
    if (m_miniMap->isHidden() || m_animating)
        return;
    // It stays while the pointer rests on it.
    if (containsPointer()) {
        // Waits another full delay and then looks again, so the fade follows once the pointer has
        // left.
        scheduleFadeOut();
        return;
    }
    // Only the alpha goes to 0. The widget isn't hidden, so its rect and image stay current and
    // updateForInteraction can bring it back.
    animateAlpha(0);
}

void TSLImageMiniMapPresenter::animateAlpha(double target, std::function<void()> completion)
{
    if (m_alphaAnimation)
        m_alphaAnimation->stop();
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(FadeMilliseconds);
    animation->setEasingCurve(TSLEaseInEaseOut());
    // Starts from the present alpha, so a fade turned round halfway goes on from there.
    animation->setStartValue(m_miniMap->alphaValue());
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, m_miniMap,
            [miniMap = m_miniMap](const QVariant &alpha) { miniMap->setAlphaValue(alpha.toDouble()); });
    if (completion)
        connect(animation, &QVariantAnimation::finished, this, completion);
    m_alphaAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Pinned to the top trailing corner, clear of the vertical scroller.
void TSLImageMiniMapPresenter::layout()
{
    const QScrollBar *scroller = m_view.scrollView()->verticalScrollBar();
    const int trailing = Margin + (scroller && scroller->isVisible() ? scroller->width() : 0);
    const QSize hint = m_miniMap->sizeHint();
    // The size hint changes with the content size, which is why updateRect and updateImage lay out
    // again.
    const QSize size(std::min(hint.width(), MaximumSide), std::min(hint.height(), MaximumSide));
    m_miniMap->setGeometry(m_view.width() - trailing - size.width(), Margin, size.width(), size.height());
    // Keeps the map above its sibling widgets in the view.
    m_miniMap->raise();
}
