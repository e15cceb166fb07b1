/*
 * Keeps the split picture in step with the splitter's handles. A drag goes from the splitter view
 * to the comparison view as a relative mask point, and a point set here moves the handle and
 * renders again. Scrolling or resizing also ends in updateImage, which turns the handle centres
 * into image coordinates and gives the filtered result to the image view. Handles must be placed
 * before each render, because their centres define the line.
 */
#include "TSLImageSplitterMaskView.h"

#include "TSLImageComparisonAlignment.h"
#include "TSLImageComparisonView.h"
#include "TSLImageScopeScrollView.h"
#include "TSLImageSplitterGeometry.h"
#include "TSLImageView.h"
#include "TSLSplitterFilter.h"
#include "TSLTiffData.h"

#include <QResizeEvent>

TSLImageSplitterMaskView::TSLImageSplitterMaskView(TSLImageComparisonView *comparisonView, TSLImageView *imageView)
    : QWidget(comparisonView)
    , m_splitterView(new TSLImageSplitterView(TSLRectEdgeMinY, TSLRectEdgeMaxY, this))
    , m_imageComparisonView(comparisonView)
    , m_imageView(imageView)
{
    m_splitterView->setDelegate(this);
    // Only the handles and the line take the mouse; elsewhere it reaches the image view below.
    connect(m_splitterView, &TSLImageSplitterView::interactiveRegionChanged, this,
            [this] { setMask(m_splitterView->interactiveRegion()); });
    // The handles stay where they are on the screen, so scrolling and zooming move the split across the image.
    connect(imageView->scrollView(), &TSLImageScopeScrollView::contentViewDidChangeSizeOrPosition, this, [this] {
        if (!isHidden())
            updateImage();
    });
}

void TSLImageSplitterMaskView::setMaskPoint1(QPointF point)
{
    // An unchanged point returns here, which spares a render and ends any loop in which a handle
    // move comes back as a mask point.
    if (point == m_maskPoint1)
        return;
    m_maskPoint1 = point;
    m_splitterView->setPoint1(point);
    updateImage();
}

void TSLImageSplitterMaskView::setMaskPoint2(QPointF point)
{
    if (point == m_maskPoint2)
        return;
    m_maskPoint2 = point;
    m_splitterView->setPoint2(point);
    updateImage();
}

void TSLImageSplitterMaskView::updateImage()
{
    // Only Split shows the split: a mask point moved or a scroll in another
    // mode must not replace that mode's picture.
    if (!m_imageComparisonView || !m_imageView
        || m_imageComparisonView->comparisonMode() != TSLImageComparisonModeSplit)
        return;
    const TSLCIImage a = m_imageComparisonView->alignment()->comparableImage(VLSideA);
    const TSLCIImage b = m_imageComparisonView->alignment()->comparableImage(VLSideB);
    if (a.isNull() || b.isNull())
        return;
    // Document points count from the top left of both images' union, so adding that corner gives
    // image coordinates. With extents starting at (-10, 0) and (0, 0), document point (30, 5)
    // becomes (20, 5).
    const QPointF origin = a.extent().united(b.extent()).topLeft();
    const auto documentPoint = [&](const TSLImageSplitterHandleView *handle) {
        const QPointF inComparisonView = m_splitterView->mapTo(m_imageComparisonView.data(), handle->center());
        const QPointF inImageView = m_imageView->mapFrom(m_imageComparisonView.data(), inComparisonView);
        return m_imageView->convertPointToDocument(inImageView) + origin;
    };
    TSLSplitterFilter filter;
    filter.setInputBackgroundImage(a);
    filter.setInputImage(b);
    filter.setLocation1(documentPoint(m_splitterView->handle1()));
    filter.setLocation2(documentPoint(m_splitterView->handle2()));
    m_imageView->setImage(TSLImageByNormalizingOrigin(filter.outputImage()));
}

void TSLImageSplitterMaskView::imageSplitterViewDidMoveHandle(TSLImageSplitterView *,
                                                              TSLImageSplitterHandleView *handle,
                                                              QPointF relativePosition)
{
    if (!m_imageComparisonView)
        return;
    if (handle == m_splitterView->handle1())
        m_imageComparisonView->setMaskPoint1(relativePosition);
    else
        m_imageComparisonView->setMaskPoint2(relativePosition);
}

void TSLImageSplitterMaskView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Geometry comes first, since the handles are laid out inside the splitter view's own
    // rectangle.
    m_splitterView->setGeometry(rect());
    relayoutIfSizeChanged();
}

void TSLImageSplitterMaskView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    relayoutIfSizeChanged();
}

// Re-renders only when the size actually changed since the last render.
void TSLImageSplitterMaskView::relayoutIfSizeChanged()
{
    // A resize while hidden leaves the stored size alone, so the next showEvent sees the
    // difference and catches up.
    if (isHidden() || size() == m_lastLayoutSize)
        return;
    m_lastLayoutSize = size();
    // updateImage reads the handle centres, so the handles must already sit at their places for
    // the new size.
    m_splitterView->layoutHandles();
    updateImage();
}
