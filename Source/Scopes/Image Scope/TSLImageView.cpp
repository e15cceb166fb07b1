/*
 * Shows one image that can be scrolled and zoomed, with a mini map and a pixel crosshair on top.
 * The scroll view holds the position, magnification and zoom mode, while the render view draws and
 * this class keeps them in step. Each scroll or size change arrives in
 * contentViewDidChangeSizeOrPosition, which refits if the mode asks for it and then updates
 * drawing, hover, crosshair and mini map. Zoom commands set the mode first and then the
 * magnification. Hover reports are held back during animations and drags and sent afterwards from
 * the pointer's current place.
 */
#include "TSLImageView.h"

#include "TSLImageScopeScrollClipView.h"
#include "TSLImageScopeScrollDocumentView.h"
#include "TSLImageScopeScrollView.h"
#include "TSLImageViewDelegate.h"
#include "TSLImageViewState.h"
#include "TSLMTKView.h"
#include "TSLPixelInspectorCrosshairView.h"
#include "TSLTimingFunction.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <memory>

// The render view reaches this many points beyond the image view, so that
// the image is already drawn where an overscroll or a zoom uncovers it.
static constexpr double kRenderBorderWidth = 100;
static constexpr double kCrosshairSize = 8;

TSLImageView::TSLImageView(QWidget *parent)
    : QWidget(parent)
    , m_renderView(new TSLMTKView(this))
    , m_scrollView(new TSLImageScopeScrollView(this))
    , m_crosshairView(new TSLPixelInspectorCrosshairView(this))
    , m_miniMapPresenter(new TSLImageMiniMapPresenter(*this))
{
    m_scrollView->documentView()->setImageView(this);
    m_miniMapPresenter->miniMap()->setDelegate(this);
    m_renderView->setBorderWidth(kRenderBorderWidth);
    m_crosshairView->hide();
    updateMinMaxMagnification();
    updateCursor();
    connect(m_scrollView, &TSLImageScopeScrollView::contentViewDidChangeSizeOrPosition, this,
            &TSLImageView::contentViewDidChangeSizeOrPosition);
    // Sampling can be held back by an animation or by a drag, so the end of either tries the
    // flush; the flush itself checks that neither is still going on.
    connect(m_scrollView, &TSLImageScopeScrollView::animationStateDidChange, this,
            &TSLImageView::flushDeferredHoverIfPossible);
    connect(m_scrollView->documentView(), &TSLImageScopeScrollDocumentView::dragStateDidChange, this,
            &TSLImageView::flushDeferredHoverIfPossible);
    connect(m_scrollView, &TSLImageScopeScrollView::hoverMoved, this, [this](QPointF clipPoint) {
        // Real pointer movement sets this flag, and from then on scrolling under a resting pointer
        // may report hovers as well.
        m_pointerHovers = true;
        hoverAtViewPoint(m_scrollView->clipView()->mapTo(this, clipPoint));
    });
    connect(m_scrollView, &TSLImageScopeScrollView::hoverExited, this, &TSLImageView::hoverExited);
    connect(m_scrollView, &TSLImageScopeScrollView::contextMenuRequested, this,
            [this](QPointF clipPoint, QPoint globalPoint) {
                if (!m_delegate)
                    return;
                const QPointF point = m_scrollView->clipView()->convertPointToDocument(clipPoint);
                // Outside the image the delegate gets a null image but still the document point,
                // so it can offer a different menu there.
                const bool overImage = !m_image.isNull() && m_scrollView->documentFrame().contains(point);
                if (QMenu *menu = m_delegate->imageViewMenuForImage(this, overImage ? &m_image : nullptr, point))
                    menu->popup(globalPoint);
            });
}

TSLImageView::~TSLImageView()
{
    // The mini map's presenter watches the scroll view's viewport, which ends
    // with this view's children: it goes first, while this view is whole.
    delete m_miniMapPresenter;
}

const std::array<float, 21> &TSLImageView::zoomSteps()
{
    return TSLImageZoomSteps;
}

TSLImageScopeScrollDocumentView *TSLImageView::documentView() const
{
    return m_scrollView->documentView();
}

void TSLImageView::setImage(const TSLCIImage &image)
{
    if (image == m_image)
        return;
    const bool hadImage = !m_image.isNull();
    // The old extent is taken before the image is replaced, as it decides whether the document has
    // to change.
    const QRectF oldExtent = m_image.extent();
    m_image = image;
    if (image.extent() != oldExtent) {
        // The scroll view still has the old document size here, so this is the centre the user was
        // looking at. It is restored as a fraction: a view centred at (0.25, 0.5) stays there when
        // the image doubles in size. A first image starts in the middle.
        const QPointF relativeCenter = hadImage ? relativeCenterInDocument() : QPointF(0.5, 0.5);
        m_scrollView->setDocumentSize(image.extent().size());
        m_scrollView->scrollToRelativeCenter(relativeCenter);
    }
    m_miniMapPresenter->updateRect();
    m_miniMapPresenter->updateImage();
    m_renderView->update();
    update();
}

void TSLImageView::updateMinMaxMagnification()
{
    // Zoom factors count screen pixels per image pixel, magnifications count points. At a backing
    // scale of 2, zoom factor 1 is magnification 0.5, so the limits depend on the screen.
    const double pointsPerPixel = 1 / backingScaleFactor();
    m_scrollView->setMinMagnification(zoomSteps().front() * pointsPerPixel);
    m_scrollView->setMaxMagnification(zoomSteps().back() * pointsPerPixel);
}

double TSLImageView::zoomFactor() const
{
    return m_scrollView->magnification() * backingScaleFactor();
}

void TSLImageView::setZoomFactor(double zoomFactor, bool animated)
{
    const double magnification = zoomFactor / backingScaleFactor();
    // The mode changes before the magnification, because contentViewDidChangeSizeOrPosition would
    // pull the view back to the fitted size if Fit or Adaptive were still set.
    setCurrentZoomMode(TSLImageZoomModeManual);
    // setImageMagnification does nothing without an image, so the magnification is set directly
    // and is in place when an image arrives.
    if (m_image.isNull())
        m_scrollView->setMagnification(magnification);
    else
        setImageMagnification(magnification, QPointF(), animated);
}

void TSLImageView::setImageZoomFactor(double zoomFactor, QPointF centerPoint, bool animated)
{
    setCurrentZoomMode(TSLImageZoomModeManual);
    setImageMagnification(zoomFactor / backingScaleFactor(), centerPoint, animated);
}

void TSLImageView::setImageMagnification(double magnification, QPointF, bool animated)
{
    if (m_image.isNull())
        return;
    // Read before the overscroll is reset, so that the zoom holds on to the centre that was in
    // view until now.
    const QPointF relativeCenter = m_scrollView->relativeCenterInDocument();
    m_scrollView->resetOverscrollImmediately();
    // While this is set, contentViewDidChangeSizeOrPosition does not refit; otherwise the first
    // step of an animated zoom to fit would jump straight to its end.
    m_isAnimatingZoom = animated;
    QPointer<TSLImageView> self(this);
    // The completion may run after this view is gone, hence the guarded pointer. It clears the
    // flag, so refitting works again from then on.
    m_scrollView->setMagnificationPreservingRelativeCenter(magnification, relativeCenter, animated, [self] {
        if (!self)
            return;
        self->m_isAnimatingZoom = false;
        self->m_renderView->update();
    });
}

bool TSLImageView::canZoomIn() const
{
    // Narrowed to float, the type of the steps, so that the rounding left by the trip through a
    // double magnification does not make the last step look unreached.
    return float(zoomFactor()) < zoomSteps().back();
}

bool TSLImageView::canZoomOut() const
{
    return float(zoomFactor()) > zoomSteps().front();
}

// Steps on from where a running zoom is heading, so that quick presses each
// take one step.
void TSLImageView::zoomIn()
{
    if (!canZoomIn())
        return;
    const float target = float(m_scrollView->targetMagnification() * backingScaleFactor());
    // The steps ascend, so the first one above the target is the next step, also when the target
    // lies between two steps after a pinch or a fit.
    const auto next
        = std::find_if(zoomSteps().begin(), zoomSteps().end(), [target](float step) { return step > target; });
    // canZoomIn looks at the current magnification, but a running zoom may already be heading for
    // the last step. Then no larger step is found and the press has no effect.
    if (next != zoomSteps().end())
        setImageZoomFactor(*next, QPointF(), true);
}

void TSLImageView::zoomOut()
{
    if (!canZoomOut())
        return;
    const float target = float(m_scrollView->targetMagnification() * backingScaleFactor());
    // Searched from the largest step down, so the first one below the target is the nearest
    // smaller step.
    const auto next
        = std::find_if(zoomSteps().rbegin(), zoomSteps().rend(), [target](float step) { return step < target; });
    if (next != zoomSteps().rend())
        setImageZoomFactor(*next, QPointF(), true);
}

void TSLImageView::zoomImageToFit(bool animated)
{
    setCurrentZoomMode(TSLImageZoomModeFit);
    setImageMagnification(magnificationToFit(), QPointF(), animated);
}

void TSLImageView::zoomImageAdaptive(bool animated)
{
    setCurrentZoomMode(TSLImageZoomModeAdaptive);
    // The smaller of the two keeps small images at actual size and shrinks large ones to fit: 2 to
    // fit and 0.5 for actual pixels gives 0.5, while 0.3 to fit gives 0.3.
    setImageMagnification(std::min(magnificationToFit(), magnificationForActualPixels()), QPointF(), animated);
}

void TSLImageView::zoomImageToActualSize(bool animated)
{
    setCurrentZoomMode(TSLImageZoomModeManual);
    setImageMagnification(magnificationForActualPixels(), QPointF(), animated);
}

void TSLImageView::zoomImageToRect(const QRectF &documentRect)
{
    // An empty rectangle would lead to a division by zero below.
    if (documentRect.isEmpty() || m_image.isNull())
        return;
    const QSizeF target = m_scrollView->clipView()->size();
    // The tighter side decides, with a tenth left free. A 100 by 200 rectangle in a 1000 by 800
    // clip gives 9 and 3.6, so 3.6 is used and the rectangle becomes 720 points high. The clamp
    // then keeps the result within the zoom limits.
    const double magnification = std::clamp(
        std::min(0.9 * target.width() / documentRect.width(), 0.9 * target.height() / documentRect.height()),
        m_scrollView->minMagnification(), m_scrollView->maxMagnification());
    setCurrentZoomMode(TSLImageZoomModeManual);
    setImageMagnification(magnification, QPointF(), true);
    // The rectangle then glides to the middle. It waits for the zoom to
    // end: every zoom step re-centres the view on the old relative centre,
    // and would otherwise undo the glide whenever it ran last.
    QPointer<TSLImageView> self(this);
    QTimer::singleShot(50, this, [self, center = documentRect.center()] {
        if (!self)
            return;
        if (!self->m_scrollView->isAnimating()) {
            self->glideToDocumentCenter(center);
            return;
        }
        // The slot has to disconnect itself after one glide, but its connection exists only once
        // connect has returned. The shared pointer lets the slot reach the value filled in
        // afterwards.
        auto waiting = std::make_shared<QMetaObject::Connection>();
        *waiting = connect(self->m_scrollView, &TSLImageScopeScrollView::animationStateDidChange, self,
                           [self, center, waiting] {
                               if (self->m_scrollView->isAnimating())
                                   return;
                               disconnect(*waiting);
                               self->glideToDocumentCenter(center);
                           });
    });
}

void TSLImageView::glideToDocumentCenter(QPointF center)
{
    TSLImageScopeScrollClipView *clip = m_scrollView->clipView();
    const QSizeF size = clip->bounds().size();
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(150);
    animation->setEasingCurve(TSLEaseInEaseOut());
    animation->setStartValue(clip->boundsOrigin());
    // The animation moves the top left corner of the visible part, so half its size is taken off:
    // centre (500, 400) with 200 by 100 visible ends at origin (400, 350).
    animation->setEndValue(center - QPointF(size.width() / 2, size.height() / 2));
    // The clip view is the connection's context, so no step reaches it once it has been destroyed.
    connect(animation, &QVariantAnimation::valueChanged, clip,
            [clip](const QVariant &origin) { clip->setBoundsOrigin(origin.toPointF()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

qint64 TSLImageView::currentZoomMode() const
{
    return m_scrollView->magnificationMode();
}

void TSLImageView::setCurrentZoomMode(qint64 mode)
{
    m_scrollView->setMagnificationMode(mode);
}

double TSLImageView::magnificationToFit() const
{
    return m_scrollView->magnificationToFit();
}

double TSLImageView::magnificationForActualPixels() const
{
    return m_scrollView->magnificationForActualPixels();
}

QPointF TSLImageView::relativeCenterInDocument() const
{
    return m_scrollView->relativeCenterInDocument();
}

void TSLImageView::scrollToRelativeCenter(QPointF relativeCenter)
{
    m_scrollView->scrollToRelativeCenter(relativeCenter);
}

QMarginsF TSLImageView::contentInsets() const
{
    return m_scrollView->contentInsets();
}

void TSLImageView::setContentInsets(const QMarginsF &insets)
{
    m_scrollView->setContentInsets(insets);
}

QPointF TSLImageView::convertPointToDocument(QPointF viewPoint) const
{
    const TSLImageScopeScrollClipView *clip = m_scrollView->clipView();
    // Two steps: from this view to the clip view as plain widgets, then through scroll position
    // and magnification to the document. convertPointFromDocument takes them in reverse order.
    return clip->convertPointToDocument(clip->mapFrom(this, viewPoint));
}

QPointF TSLImageView::convertPointFromDocument(QPointF documentPoint) const
{
    const TSLImageScopeScrollClipView *clip = m_scrollView->clipView();
    return clip->mapTo(this, clip->convertPointFromDocument(documentPoint));
}

QColor TSLImageView::backgroundColor() const
{
    return m_renderView->backgroundColor();
}

void TSLImageView::setBackgroundColor(const QColor &color)
{
    m_renderView->setBackgroundColor(color);
}

void TSLImageView::setTransparencyColor(const QBrush &brush)
{
    m_transparencyColor = brush;
    m_renderView->update();
}

void TSLImageView::contentViewDidChangeSizeOrPosition()
{
    // Fit and Adaptive follow every resize; the refit itself changes the
    // bounds and comes back here once.
    if (!m_isAnimatingZoom && !m_refitting && !m_image.isNull()) {
        // Zero stands for a mode that does not follow the size, such as Manual, and leaves the
        // magnification alone.
        double wanted = 0;
        if (currentZoomMode() == TSLImageZoomModeFit)
            wanted = magnificationToFit();
        else if (currentZoomMode() == TSLImageZoomModeAdaptive)
            wanted = std::min(magnificationToFit(), magnificationForActualPixels());
        if (wanted > 0 && wanted != m_scrollView->magnification()) {
            // setMagnification comes back into this method before it returns. The flag makes that
            // inner call skip the refit but still do the updates below.
            m_refitting = true;
            m_scrollView->setMagnification(wanted);
            m_refitting = false;
        }
    }
    m_renderView->update();
    // Scrolling moves another pixel under a pointer that rests, so the hover is reported again
    // without any mouse event.
    notifyHoverForCurrentMouseLocationIfNeeded();
    refreshPixelInspectorCrosshairPosition();
    m_miniMapPresenter->update();
    m_miniMapPresenter->updateForInteraction();
}

bool TSLImageView::shouldDeferPixelInspectorSampling() const
{
    return m_scrollView->isAnimating() || documentView()->isDraggingDocument();
}

void TSLImageView::hoverAtViewPoint(QPointF viewPoint)
{
    if (!m_delegate)
        return;
    if (shouldDeferPixelInspectorSampling()) {
        // Only the need is noted, not the point, since the content under the pointer will have
        // moved by the time of the flush.
        m_needsHoverRefreshAfterAnimation = true;
        return;
    }
    m_delegate->imageViewDidHoverAtDocumentPoint(this, convertPointToDocument(viewPoint));
}

// A window that opens, or a layout that changes, under a pointer the user
// has not moved over the view is no hover: the pixel inspector keeps its
// first point, the pictures' middle, until the pointer moves.
void TSLImageView::notifyHoverForCurrentMouseLocationIfNeeded()
{
    if (!m_delegate || !m_pointerHovers || !window() || !window()->isVisible())
        return;
    // Scrolling and the end of an animation carry no pointer position, so it is asked for here.
    // The pointer may also have left the view, hence the test below.
    const QPointF location = mapFromGlobal(QCursor::pos());
    if (rect().contains(location.toPoint()))
        hoverAtViewPoint(location);
}

void TSLImageView::flushDeferredHoverIfPossible()
{
    if (!m_needsHoverRefreshAfterAnimation || shouldDeferPixelInspectorSampling())
        return;
    // Cleared before the report, so that a hover deferred again during it stays noted.
    m_needsHoverRefreshAfterAnimation = false;
    notifyHoverForCurrentMouseLocationIfNeeded();
}

void TSLImageView::hoverExited()
{
    // A pending refresh is dropped, or the end of an animation would report a hover after the
    // exit. Clearing the other flag stops scrolling from doing so until the pointer moves over the
    // view again.
    m_needsHoverRefreshAfterAnimation = false;
    m_pointerHovers = false;
    if (m_delegate)
        m_delegate->imageViewDidExitHover(this);
}

void TSLImageView::setPixelInspectorCursorActive(bool active)
{
    if (active == m_pixelInspectorCursorActive)
        return;
    m_pixelInspectorCursorActive = active;
    updateCursor();
}

void TSLImageView::updateCursor()
{
    setCursor(m_pixelInspectorCursorActive ? Qt::CrossCursor : Qt::OpenHandCursor);
}

void TSLImageView::setPixelInspectorCrosshairVisible(bool visible)
{
    m_pixelInspectorCrosshairVisible = visible;
    m_crosshairView->setVisible(visible);
    refreshPixelInspectorCrosshairPosition();
}

void TSLImageView::setPixelInspectorCrosshairDocumentPoint(QPointF point)
{
    m_pixelInspectorCrosshairDocumentPoint = point;
    refreshPixelInspectorCrosshairPosition();
}

void TSLImageView::refreshPixelInspectorCrosshairPosition()
{
    // Hidden first and shown again only when all tests below pass, so a missing image or a point
    // out of sight needs no branch of its own.
    m_crosshairView->setCrosshairVisible(false);
    if (m_pixelInspectorCrosshairVisible && !m_image.isNull()) {
        // Above magnification 1, point (12.7, 3.2) becomes (12.5, 3.5), the middle of its pixel;
        // at 1 or below it is used as given.
        const double m = m_scrollView->magnification();
        QPointF point = m_pixelInspectorCrosshairDocumentPoint;
        // Zoomed in, the crosshair points at the middle of the pixel.
        if (m > 1)
            point = QPointF(std::floor(point.x()) + 0.5, std::floor(point.y()) + 0.5);
        m_crosshairView->setCrosshairSize(kCrosshairSize);
        // The scale grows with the zoom but never falls below 1, so the crosshair does not shrink
        // with a zoomed-out image.
        m_crosshairView->setCrosshairScale(std::max(m, 1.0));
        // The point must lie in the document and, once converted, inside this view; after
        // scrolling, the first can hold without the second.
        if (m_scrollView->documentFrame().contains(point)) {
            const QPointF viewPoint = convertPointFromDocument(point);
            if (QRectF(rect()).contains(viewPoint)) {
                m_crosshairView->setCrosshairPoint(viewPoint);
                m_crosshairView->setCrosshairVisible(true);
            }
        }
    }
    m_crosshairView->update();
}

QVariantMap TSLImageView::stateDictionary() const
{
    TSLImageViewState state;
    state.setZoomFactor(zoomFactor());
    state.setZoomMode(currentZoomMode());
    // Saved as a fraction of the document, so that it still names the same place when the window
    // has another size.
    state.setRelativeScrollCenter(relativeCenterInDocument());
    return state.stateDictionary();
}

void TSLImageView::restoreFromStateDictionary(const QVariantMap &dictionary)
{
    TSLImageViewState state;
    state.restoreFromStateDictionary(dictionary);
    scrollToRelativeCenter(state.relativeScrollCenter());
}

bool TSLImageView::event(QEvent *event)
{
    // Another screen may have another backing scale, which changes the magnifications that the
    // zoom steps stand for. Showing the view refreshes the limits as well, as its screen may have
    // changed since the constructor set them.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)
        updateMinMaxMagnification();
    if (event->type() == QEvent::ScreenChangeInternal)
        m_miniMapPresenter->updateVisibility();
    return QWidget::event(event);
}

void TSLImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int border = int(kRenderBorderWidth);
    // Reaches past this view on every side: at 800 by 600 it starts at (-100, -100) and measures
    // 1000 by 800.
    m_renderView->setGeometry(rect().adjusted(-border, -border, border, border));
    m_scrollView->setGeometry(rect());
    m_crosshairView->setGeometry(rect());
    m_miniMapPresenter->layout();
}

void TSLImageView::setMiniMapBehavior(TSLImageMiniMapBehavior behavior)
{
    m_miniMapPresenter->setBehavior(behavior);
}

void TSLImageView::miniMapDidNavigateToPercentage(TSLImageMiniMap *, QPointF fraction, bool animated)
{
    const QSizeF document = m_scrollView->documentFrame().size();
    TSLImageScopeScrollClipView *clip = m_scrollView->clipView();
    const QSizeF visible = clip->bounds().size();
    // The chosen fraction is to land in the middle of the view. In a 1000 by 800 document with 200
    // by 100 visible, (0.5, 0.25) gives origin (400, 150). Near the edges the result can fall
    // outside the document, so it goes through constrainScrollOrigin.
    const QPointF origin
        = documentView()->constrainScrollOrigin(QPointF(fraction.x() * document.width() - visible.width() / 2,
                                                        fraction.y() * document.height() - visible.height() / 2));
    if (animated) {
        auto *animation = new QVariantAnimation(this);
        animation->setDuration(TSLImageScrollAnimationMilliseconds);
        animation->setEasingCurve(TSLEaseInEaseOut());
        animation->setStartValue(clip->boundsOrigin());
        animation->setEndValue(origin);
        connect(animation, &QVariantAnimation::valueChanged, clip,
                [clip](const QVariant &value) { clip->setBoundsOrigin(value.toPointF()); });
        // The steps move the clip view directly, so the scroll view is brought in line once at the
        // end; the branch without animation does it at once.
        connect(animation, &QVariantAnimation::finished, m_scrollView,
                [scrollView = m_scrollView] { scrollView->reflectScrolledClipView(); });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        clip->setBoundsOrigin(origin);
        m_scrollView->reflectScrolledClipView();
    }
    m_miniMapPresenter->updateForInteraction();
}

// A pinch on the mini map zooms as one on the image would.
void TSLImageView::miniMapDidReceiveGesture(TSLImageMiniMap *miniMap, QNativeGestureEvent *gesture)
{
    QWidget *viewport = m_scrollView->viewport();
    // The gesture's position is relative to the mini map and has to be expressed in the viewport's
    // coordinates before the event is passed on.
    const QPointF local = viewport->mapFrom(this, miniMap->mapTo(this, gesture->position()));
    // An event's position belongs to its receiver, so a new event is built with the converted
    // point while type, device, value and delta stay the same. sendEvent delivers it before
    // returning, so it can live on the stack.
    QNativeGestureEvent forwarded(gesture->gestureType(), gesture->pointingDevice(), gesture->fingerCount(), local,
                                  local, gesture->globalPosition(), gesture->value(), gesture->delta());
    QCoreApplication::sendEvent(viewport, &forwarded);
}

void TSLImageView::miniMapDidEndPanning(TSLImageMiniMap *)
{
    // Snap-back is turned on when the pan ends and not during its moves, which set the clip view's
    // origin directly.
    m_scrollView->setShouldSnapback(true);
}
