/*
 * Connects the comparison view's pointer events with the pixel inspector and draws the inspector's
 * marks back into the image views. Hover and clicks note the image view under the pointer in
 * m_pointerImageView and pass the point on to the shared inspector code. When a point is recorded,
 * that view becomes m_lastPixelInspectorHoverView, which updatePixelInspectorIndicators uses to
 * decide which half of Two-Up gets the crosshair. A debug command draws the content rects of both
 * images in a panel.
 */
#include "TSLImageScopeViewController.h"

#include "TSLImageComparisonAlignment.h"
#include "TSLImageComparisonInspectorSource.h"
#include "TSLImageDebugPictures.h"
#include "TSLImagePixelInspectorViewController.h"
#include "TSLImageProcessor.h"
#include "TSLImageView.h"
#include "TSLImageViewDebugPanel.h"
#include "TSLSideBySideImageView.h"

TSLPixelInspectorCoordinating *TSLImageScopeViewController::pixelInspectorCoordinator() const
{
    return imagePixelInspectorCoordinator();
}

void TSLImageScopeViewController::imageComparisonViewDidHoverAtDocumentPoint(TSLImageComparisonView *, QPointF point,
                                                                             TSLImageView *imageView)
{
    // Set before the point is passed on, so that a point recorded during that call is put down to
    // the right half. The click handlers keep the same order.
    m_pointerImageView = imageView;
    pixelInspectorHoverAtDocumentPoint(point);
}

// Keeps the view of the recorded point apart from the view under the pointer, which may change
// without a new point being recorded.
void TSLImageScopeViewController::pixelInspectorDidRecordPoint()
{
    m_lastPixelInspectorHoverView = m_pointerImageView;
}

void TSLImageScopeViewController::imageComparisonViewDidExitHover(TSLImageComparisonView *)
{
    pixelInspectorExitHover();
}

void TSLImageScopeViewController::imageComparisonViewDidSingleClickAtDocumentPoint(TSLImageComparisonView *,
                                                                                   QPointF point,
                                                                                   TSLImageView *imageView)
{
    m_pointerImageView = imageView;
    pixelInspectorSingleClickAtDocumentPoint(point);
}

void TSLImageScopeViewController::imageComparisonViewDidDoubleClickAtDocumentPoint(TSLImageComparisonView *,
                                                                                   QPointF point,
                                                                                   TSLImageView *imageView)
{
    m_pointerImageView = imageView;
    pixelInspectorDoubleClickAtDocumentPoint(point);
}

void TSLImageScopeViewController::imageComparisonViewDidChangeAlignment(TSLImageComparisonView *)
{
    TSLImagePixelInspectorCoordinator *coordinator = imagePixelInspectorCoordinator();
    // A hidden inspector has no sample on show, so the change of alignment needs no work here.
    if (!coordinator->isVisible())
        return;
    // Also the sample the inspector took by itself before the pointer came:
    // under the new alignment its point shows another pixel of B.
    coordinator->refreshCurrentSample();
    updatePixelInspectorIndicators();
}

void TSLImageScopeViewController::updatePixelInspectorIndicators()
{
    if (!m_imageComparisonView)
        return;
    const TSLImagePixelInspectorCoordinator *coordinator = imagePixelInspectorCoordinator();
    const bool visible = coordinator->isVisible();
    const bool frozen = coordinator->isFrozen();
    const bool stored = lastPixelInspectorDocumentPoint().has_value();
    // True means the mark follows the pointer: never while frozen, otherwise while the pointer
    // hovers. The remaining true, for a hidden inspector or no stored point, has no effect, as the
    // crosshair needs both.
    const bool following = frozen ? false : (visible && stored ? pixelInspectorHoverActive() : true);
    const bool twoUp = m_imageComparisonView->comparisonMode() == 0 && m_imageComparisonView->sideBySideImageView();
    // Outside Two-Up there is one view to mark; second stays null and the loop skips it.
    TSLImageView *first = twoUp ? m_imageComparisonView->sideBySideImageView()->imageViewA()
                                : m_imageComparisonView->primaryImageView();
    TSLImageView *second = twoUp ? m_imageComparisonView->sideBySideImageView()->imageViewB() : nullptr;
    const bool cursor = visible && !frozen && pixelInspectorHoverActive();
    for (TSLImageView *view : {first, second}) {
        if (!view)
            continue;
        view->setPixelInspectorCursorActive(cursor);
        bool crosshair = visible && stored;
        // With the pointer over A in Two-Up, A gets no crosshair and B does. If the last view is
        // neither half, both show it. Outside Two-Up it stays off while the pointer is followed.
        // When frozen, or after the pointer has left, this step is skipped and the views all show
        // the stored point.
        if (crosshair && following)
            // The pointer marks its own spot; the other half of Two-Up shows where it is.
            crosshair = twoUp
                && (m_lastPixelInspectorHoverView != first && m_lastPixelInspectorHoverView != second
                        ? true
                        : view != m_lastPixelInspectorHoverView);
        view->setPixelInspectorCrosshairVisible(crosshair);
        if (crosshair)
            view->setPixelInspectorCrosshairDocumentPoint(*lastPixelInspectorDocumentPoint());
    }
}

void TSLImageScopeViewController::debugShowContentRectVisualization(QObject *)
{
    // Image A is the reference for the path and the picture, so nothing can be drawn without it.
    // The test also guards the dereference of the view below.
    if (!m_imageComparisonView || m_imageComparisonView->alignment()->comparableImage(VLSideA).isNull()) {
        qWarning("No comparable image available for content rect visualization");
        return;
    }
    const TSLImageComparisonAlignment &alignment = *m_imageComparisonView->alignment();
    const std::optional<QPainterPath> pathB = TSLImageProcessor::contentPathForImage(
        alignment.image(VLSideB), alignment.comparableImage(VLSideA), alignment.effectiveAlignmentMode(),
        alignment.imageAlignment(), alignment.manualTransform(), alignment.observation(), false);
    const QImage picture = TSLDebugVisualizationForContentRects(
        m_inspectorSource->pixelInspectorContentRectA(), m_inspectorSource->pixelInspectorContentRectB(), pathB,
        alignment.comparableImage(VLSideA), alignment.effectiveAlignmentMode());
    // A null picture means there is nothing to show, so no panel is opened.
    if (picture.isNull())
        return;
    auto *panel = new TSLImageViewDebugPanel;
    panel->setImage(picture);
    panel->setText(m_inspectorSource->contentRectVisualizationText());
    panel->showWindow();
}
