/*
 * Presents the single image view and the side-by-side view as one display. Zoom and scroll calls
 * go to the view that is active, while appearance and tool settings are written to both views and
 * read back from the primary one. Zoom changes are gathered from the scroll views and reported
 * through one signal, and only if the factor or the mode differs from what was last reported. A
 * place can be read from the view of one mode and shown in that of another.
 */
#include "TSLImageComparisonDisplay.h"

#include "TSLImageComparisonEnumerations.h"
#include "TSLImageScopeScrollView.h"
#include "TSLImageView.h"
#include "TSLSideBySideImageView.h"

// Both views, and image view A inside the side-by-side view, must exist already, since their
// scroll views are connected here.
TSLImageComparisonDisplay::TSLImageComparisonDisplay(TSLImageView *primaryImageView,
                                                     TSLSideBySideImageView *sideBySideImageView, QObject *parent)
    : QObject(parent)
    , m_primaryImageView(primaryImageView)
    , m_sideBySideImageView(sideBySideImageView)
{
    // Both views a mode zooms; every magnification change moves their content.
    for (TSLImageView *zoomView : {m_primaryImageView, m_sideBySideImageView->imageViewA()})
        connect(zoomView->scrollView(), &TSLImageScopeScrollView::contentViewDidChangeSizeOrPosition, this,
                &TSLImageComparisonDisplay::notifyZoomIfChanged);
}

// Runs for each move of the content, including plain scrolling, which leaves factor and mode
// unchanged and ends at the comparison. A change from fit to manual at the same factor of 0.5 is
// still reported, because the mode differs.
void TSLImageComparisonDisplay::notifyZoomIfChanged()
{
    const double factor = zoomFactor();
    const qint64 mode = currentZoomMode();
    if (factor == m_notifiedZoomFactor && mode == m_notifiedZoomMode)
        return;
    // Stored before the signal goes out, so a listener that causes another call here does not
    // trigger the same report twice.
    m_notifiedZoomFactor = factor;
    m_notifiedZoomMode = mode;
    emit zoomFactorChanged();
}

// Takes the mode as an argument instead of using the active one, so a place can be read from or
// shown in a mode that is not on screen.
TSLImageView *TSLImageComparisonDisplay::zoomImageViewForMode(quint64 mode) const
{
    if (mode == TSLImageComparisonModeTwoUp && m_sideBySideImageView->imageViewA())
        return m_sideBySideImageView->imageViewA();
    return m_primaryImageView;
}

TSLImageComparisonDisplay::Place TSLImageComparisonDisplay::placeInMode(quint64 mode) const
{
    const TSLImageView *view = zoomImageViewForMode(mode);
    return {view->currentZoomMode(), view->zoomFactor(), view->relativeCenterInDocument()};
}

void TSLImageComparisonDisplay::showPlaceInMode(quint64 mode, const Place &place)
{
    TSLImageView *view = zoomImageViewForMode(mode);
    // Adaptive and fit are applied as modes and ignore the stored factor, since the view works out
    // its own from its size. Only manual zoom carries the number over: a place at 2.0 is shown at
    // 2.0. An unknown mode leaves the zoom untouched, but the scrolling below still happens.
    switch (place.zoomMode) {
    case TSLImageZoomModeAdaptive:
        view->zoomImageAdaptive(false);
        break;
    case TSLImageZoomModeFit:
        view->zoomImageToFit(false);
        break;
    case TSLImageZoomModeManual:
        view->setImageZoomFactor(place.zoomFactor, QPointF(), false);
        break;
    default:
        break;
    }
    // Comes after the zoom, which would otherwise move the content away from the restored centre.
    // (0.5, 0.5) is the middle of the document and is left to the zoom itself.
    if (place.relativeCenter != QPointF(0.5, 0.5))
        view->scrollToRelativeCenter(place.relativeCenter);
    view->update();
}

double TSLImageComparisonDisplay::zoomFactor() const
{
    // The parameter is auto so that the same lambda fits whichever class of view is passed to it;
    // each needs a method of this name.
    return onActiveZoomView([&](auto *view) { return view->zoomFactor(); });
}

void TSLImageComparisonDisplay::setZoomFactor(double zoomFactor, bool animated)
{
    return onActiveZoomView([&](auto *view) { return view->setZoomFactor(zoomFactor, animated); });
}

qint64 TSLImageComparisonDisplay::currentZoomMode() const
{
    return onActiveZoomView([&](auto *view) { return view->currentZoomMode(); });
}

void TSLImageComparisonDisplay::setCurrentZoomMode(qint64 mode)
{
    onActiveZoomView([&](auto *view) { return view->setCurrentZoomMode(mode); });
    // The mode can change without moving the content, and then no scroll view signal arrives. If
    // one did arrive, this second call finds nothing new and stays silent.
    notifyZoomIfChanged();
}

bool TSLImageComparisonDisplay::isZoomToFit() const
{
    return currentZoomMode() == TSLImageZoomModeFit;
}

bool TSLImageComparisonDisplay::isAdaptiveZoom() const
{
    return currentZoomMode() == TSLImageZoomModeAdaptive;
}

bool TSLImageComparisonDisplay::canZoomIn() const
{
    return onActiveZoomView([&](auto *view) { return view->canZoomIn(); });
}

bool TSLImageComparisonDisplay::canZoomOut() const
{
    return onActiveZoomView([&](auto *view) { return view->canZoomOut(); });
}

void TSLImageComparisonDisplay::zoomImageToRect(const QRectF &documentRect)
{
    return onActiveZoomView([&](auto *view) { return view->zoomImageToRect(documentRect); });
}

void TSLImageComparisonDisplay::zoomImageToFit(bool animated)
{
    // Unlike setCurrentZoomMode(), this does not notify by itself; the report comes from the
    // connection made in the constructor once the content changes size or position.
    return onActiveZoomView([&](auto *view) { return view->zoomImageToFit(animated); });
}

void TSLImageComparisonDisplay::zoomImageAdaptive(bool animated)
{
    return onActiveZoomView([&](auto *view) { return view->zoomImageAdaptive(animated); });
}

void TSLImageComparisonDisplay::zoomImageToActualSize(bool animated)
{
    return onActiveZoomView([&](auto *view) { return view->zoomImageToActualSize(animated); });
}

void TSLImageComparisonDisplay::zoomIn()
{
    return onActiveZoomView([&](auto *view) { return view->zoomIn(); });
}

void TSLImageComparisonDisplay::zoomOut()
{
    return onActiveZoomView([&](auto *view) { return view->zoomOut(); });
}

QPointF TSLImageComparisonDisplay::relativeCenterInDocument() const
{
    return onActiveZoomView([&](auto *view) { return view->relativeCenterInDocument(); });
}

void TSLImageComparisonDisplay::scrollToRelativeCenter(QPointF relativeCenter)
{
    return onActiveZoomView([&](auto *view) { return view->scrollToRelativeCenter(relativeCenter); });
}

QMarginsF TSLImageComparisonDisplay::contentInsets() const
{
    // The primary view can answer for both, because the setter below gives them the same value.
    // The other paired settings work the same way.
    return m_primaryImageView->contentInsets();
}

void TSLImageComparisonDisplay::setContentInsets(const QMarginsF &insets)
{
    // The view that is not on screen is set as well, so a change of comparison mode needs no
    // copying of settings. A value set on one view directly would break this agreement.
    m_primaryImageView->setContentInsets(insets);
    m_sideBySideImageView->setContentInsets(insets);
}

QColor TSLImageComparisonDisplay::backgroundColor() const
{
    return m_primaryImageView->backgroundColor();
}

void TSLImageComparisonDisplay::setBackgroundColor(const QColor &color)
{
    m_primaryImageView->setBackgroundColor(color);
    m_sideBySideImageView->setBackgroundColor(color);
}

QBrush TSLImageComparisonDisplay::transparencyColor() const
{
    return m_primaryImageView->transparencyColor();
}

void TSLImageComparisonDisplay::setTransparencyColor(const QBrush &brush)
{
    m_primaryImageView->setTransparencyColor(brush);
    m_sideBySideImageView->setTransparencyColor(brush);
}

TSLImageToolMode TSLImageComparisonDisplay::currentToolMode() const
{
    return m_primaryImageView->currentToolMode();
}

void TSLImageComparisonDisplay::setCurrentToolMode(TSLImageToolMode mode)
{
    // Both views get the tool, so it stays the same when the comparison mode changes.
    m_primaryImageView->setCurrentToolMode(mode);
    m_sideBySideImageView->setCurrentToolMode(mode);
}

TSLImageMiniMapBehavior TSLImageComparisonDisplay::miniMapBehavior() const
{
    return m_primaryImageView->miniMapBehavior();
}

void TSLImageComparisonDisplay::setMiniMapBehavior(TSLImageMiniMapBehavior behavior)
{
    m_primaryImageView->setMiniMapBehavior(behavior);
    m_sideBySideImageView->setMiniMapBehavior(behavior);
}
