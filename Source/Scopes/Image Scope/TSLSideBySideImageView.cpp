/*
 * Shows two images in the two halves of one widget and keeps both at the same zoom and scroll
 * position. When one scroll view reports a change of its content, follow copies zoom mode,
 * magnification and bounds origin to the other view, while commands from outside reach both views
 * through applySynchronizedBlock. Both paths set m_isSynchronizing, so the notifications they
 * cause on the way are not followed. The getters ask image view A alone, which relies on the two
 * views being in step. Image views and placeholder take their places from the same halfRects, so
 * they line up.
 */
#include "TSLSideBySideImageView.h"

#include "TSLImageScopeScrollClipView.h"
#include "TSLImageScopeScrollView.h"
#include "TSLImageView.h"
#include "TSLTiffData.h"

#include <QResizeEvent>

TSLSideBySideImageView::TSLSideBySideImageView(QWidget *parent)
    : QWidget(parent)
    , m_imageViewA(new TSLImageView(this))
    , m_imageViewB(new TSLImageView(this))
{
    // B's vertical bar serves both views, since scrolling B moves A through follow once both
    // images are set. setVertical leaves these policies alone, so A has no vertical bar when
    // stacked either.
    m_imageViewA->scrollView()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_imageViewA->scrollView()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_imageViewB->scrollView()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_imageViewB->scrollView()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Connected in both directions, so whichever view is moved becomes the source. Without the
    // flag in follow the two connections would keep answering each other.
    connect(m_imageViewA->scrollView(), &TSLImageScopeScrollView::contentViewDidChangeSizeOrPosition, this,
            [this] { follow(m_imageViewA, m_imageViewB); });
    connect(m_imageViewB->scrollView(), &TSLImageScopeScrollView::contentViewDidChangeSizeOrPosition, this,
            [this] { follow(m_imageViewB, m_imageViewA); });
    layoutImageViews();
    handOutMiniMapBehavior();
}

std::pair<QRectF, QRectF> TSLSideBySideImageView::halfRects(QSizeF size, bool vertical)
{
    if (vertical) {
        // For a width of 403 each half gets 201.5 - 1.5 = 200: A covers 0 to 200, B starts at 403
        // - 200 = 203, and 3 points stay free between them.
        const double width = 0.5 * size.width() - HalfInset;
        return {QRectF(0, 0, width, size.height()), QRectF(size.width() - width, 0, width, size.height())};
    }
    const double height = 0.5 * size.height() - HalfInset;
    return {QRectF(0, 0, size.width(), height), QRectF(0, size.height() - height, size.width(), height)};
}

void TSLSideBySideImageView::setVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    // The carrier of the mini map depends on the orientation, so it has to be chosen again after
    // m_vertical has changed.
    handOutMiniMapBehavior();
    layoutImageViews();
    updatePlaceholder();
}

void TSLSideBySideImageView::setMiniMapBehavior(TSLImageMiniMapBehavior behavior)
{
    if (behavior == m_miniMapBehavior)
        return;
    m_miniMapBehavior = behavior;
    handOutMiniMapBehavior();
}

// Only the right-hand or the upper view carries the mini map.
void TSLSideBySideImageView::handOutMiniMapBehavior()
{
    // The view without the map is switched off explicitly; otherwise both would carry one after a
    // change of orientation.
    m_imageViewA->setMiniMapBehavior(m_vertical ? TSLImageMiniMapBehaviorOff : m_miniMapBehavior);
    m_imageViewB->setMiniMapBehavior(m_vertical ? m_miniMapBehavior : TSLImageMiniMapBehaviorOff);
}

void TSLSideBySideImageView::setImageA(const TSLCIImage &imageA, const TSLCIImage &imageB)
{
    if (imageA == m_imageA && imageB == m_imageB)
        return;
    // Each side is compared on its own, so replacing one image does not set the other view's image
    // again.
    if (!(imageA == m_imageA)) {
        m_imageA = imageA;
        // m_imageA keeps the image as it was given and only the view gets the normalized one, so
        // the comparison above works on what callers pass in.
        m_imageViewA->setImage(TSLImageByNormalizingOrigin(imageA));
    }
    if (!(imageB == m_imageB)) {
        m_imageB = imageB;
        m_imageViewB->setImage(TSLImageByNormalizingOrigin(imageB));
    }
    // Has to follow the assignments above, because the placeholder's presence and its half depend
    // on which stored image is null.
    updatePlaceholder();
}

void TSLSideBySideImageView::updatePlaceholder()
{
    if (!m_placeholderView)
        return;
    // Taken out first in any case: a placeholder left from an earlier call then passes the parent
    // check below, and it stays away when both images are present. Without a parent it is no
    // longer deleted along with this view.
    if (isAncestorOf(m_placeholderView))
        m_placeholderView->setParent(nullptr);
    if (m_placeholderView->parentWidget())
        return; // it lives elsewhere
    if (!m_imageA.isNull() && !m_imageB.isNull())
        return;
    m_placeholderView->setParent(this);
    placePlaceholder();
    m_placeholderView->raise();
    // Changing the parent hides a widget, so it must be shown again explicitly.
    m_placeholderView->show();
}

void TSLSideBySideImageView::placePlaceholder()
{
    // Runs on every layout, so also while the placeholder is absent or sits in another widget. The
    // halves are in this view's coordinates and fit a direct child only.
    if (!m_placeholderView || m_placeholderView->parentWidget() != this)
        return;
    const auto [halfA, halfB] = halfRects(size(), m_vertical);
    // A's half wins when both images are missing; B's half is used only when A has an image.
    m_placeholderView->setGeometry((m_imageA.isNull() ? halfA : halfB).toRect());
}

void TSLSideBySideImageView::layoutImageViews()
{
    const auto [halfA, halfB] = halfRects(size(), m_vertical);
    m_imageViewA->setGeometry(halfA.toRect());
    m_imageViewB->setGeometry(halfB.toRect());
    placePlaceholder();
}

void TSLSideBySideImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutImageViews();
}

void TSLSideBySideImageView::setDelegate(TSLImageViewDelegate *delegate)
{
    m_imageViewA->setDelegate(delegate);
    m_imageViewB->setDelegate(delegate);
}

QColor TSLSideBySideImageView::backgroundColor() const
{
    return m_imageViewA->backgroundColor();
}

void TSLSideBySideImageView::setBackgroundColor(const QColor &color)
{
    m_imageViewA->setBackgroundColor(color);
    m_imageViewB->setBackgroundColor(color);
}

QBrush TSLSideBySideImageView::transparencyColor() const
{
    return m_imageViewA->transparencyColor();
}

void TSLSideBySideImageView::setTransparencyColor(const QBrush &brush)
{
    m_imageViewA->setTransparencyColor(brush);
    m_imageViewB->setTransparencyColor(brush);
}

double TSLSideBySideImageView::zoomFactor() const
{
    return m_imageViewA->zoomFactor();
}

qint64 TSLSideBySideImageView::currentZoomMode() const
{
    return m_imageViewA->currentZoomMode();
}

bool TSLSideBySideImageView::isZoomToFit() const
{
    return m_imageViewA->isZoomToFit();
}

bool TSLSideBySideImageView::isAdaptiveZoom() const
{
    return m_imageViewA->isAdaptiveZoom();
}

TSLImageToolMode TSLSideBySideImageView::currentToolMode() const
{
    return m_imageViewA->currentToolMode();
}

QMarginsF TSLSideBySideImageView::contentInsets() const
{
    return m_imageViewA->contentInsets();
}

QPointF TSLSideBySideImageView::relativeCenterInDocument() const
{
    return m_imageViewA->relativeCenterInDocument();
}

bool TSLSideBySideImageView::canZoomIn() const
{
    // Relies on the zoom steps being in ascending order: at the last step or beyond it there is
    // nothing left to zoom into, and canZoomOut mirrors this with the first step.
    return zoomFactor() < TSLImageZoomSteps.back();
}

bool TSLSideBySideImageView::canZoomOut() const
{
    return zoomFactor() > TSLImageZoomSteps.front();
}

void TSLSideBySideImageView::applySynchronizedBlock(const std::function<void(TSLImageView *)> &perView)
{
    // Calls must not be nested: the inner one would clear the flag and turn following back on for
    // the rest of the outer block. The flag covers only what is emitted during the two calls; a
    // later notification goes through follow again.
    m_isSynchronizing = true;
    perView(m_imageViewA);
    perView(m_imageViewB);
    m_isSynchronizing = false;
}

void TSLSideBySideImageView::setZoomFactor(double zoomFactor, bool animated)
{
    applySynchronizedBlock([&](TSLImageView *view) { view->setZoomFactor(zoomFactor, animated); });
}

void TSLSideBySideImageView::setCurrentToolMode(TSLImageToolMode mode)
{
    applySynchronizedBlock([&](TSLImageView *view) { view->setCurrentToolMode(mode); });
}

void TSLSideBySideImageView::setCurrentZoomMode(qint64 mode)
{
    applySynchronizedBlock([&](TSLImageView *view) { view->setCurrentZoomMode(mode); });
}

void TSLSideBySideImageView::setContentInsets(const QMarginsF &insets)
{
    applySynchronizedBlock([&](TSLImageView *view) { view->setContentInsets(insets); });
}

void TSLSideBySideImageView::zoomImageToRect(const QRectF &documentRect)
{
    applySynchronizedBlock([&](TSLImageView *view) { view->zoomImageToRect(documentRect); });
}

void TSLSideBySideImageView::zoomImageToFit(bool animated)
{
    applySynchronizedBlock([&](TSLImageView *view) { view->zoomImageToFit(animated); });
}

void TSLSideBySideImageView::zoomImageAdaptive(bool animated)
{
    applySynchronizedBlock([&](TSLImageView *view) { view->zoomImageAdaptive(animated); });
}

void TSLSideBySideImageView::zoomImageToActualSize(bool animated)
{
    applySynchronizedBlock([&](TSLImageView *view) { view->zoomImageToActualSize(animated); });
}

void TSLSideBySideImageView::zoomIn()
{
    applySynchronizedBlock([](TSLImageView *view) { view->zoomIn(); });
}

void TSLSideBySideImageView::zoomOut()
{
    applySynchronizedBlock([](TSLImageView *view) { view->zoomOut(); });
}

void TSLSideBySideImageView::scrollToRelativeCenter(QPointF relativeCenter)
{
    applySynchronizedBlock([&](TSLImageView *view) { view->scrollToRelativeCenter(relativeCenter); });
}

// Brings target in line with source; the notifications target posts while
// it follows do not travel back.
void TSLSideBySideImageView::follow(TSLImageView *source, TSLImageView *target)
{
    // With one image missing there is nothing to align, so the views then move independently.
    if (m_isSynchronizing || m_imageA.isNull() || m_imageB.isNull())
        return;
    m_isSynchronizing = true;
    // The order matters: mode, then magnification, then origin. Each later value overrides what an
    // earlier setter may have moved, so the target ends with the source's numbers.
    target->setCurrentZoomMode(source->currentZoomMode());
    target->scrollView()->setMagnification(source->scrollView()->magnification());
    target->scrollView()->clipView()->setBoundsOrigin(source->scrollView()->clipView()->boundsOrigin());
    // Comes last because the origin was set on the clip view directly, not through the scroll
    // view.
    target->scrollView()->reflectScrolledClipView();
    m_isSynchronizing = false;
}
