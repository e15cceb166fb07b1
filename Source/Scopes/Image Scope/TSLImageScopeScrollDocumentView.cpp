/*
 * Turns presses, drags and releases on an image scope's document into panning, zooming and clicks
 * for the image view's delegate. mouseDown records the starting point and origin, mouseDragged
 * works from that record, and mouseUp ends the press and reports a click if it never became a
 * drag. A single click is held back on a timer, so a double click or a drag can still withdraw it.
 * Panning hands the clip view both a relative centre position and an origin, which cover small and
 * large documents.
 */
#include "TSLImageScopeScrollDocumentView.h"

#include "TSLImageScopeScrollClipView.h"
#include "TSLImageScopeScrollView.h"
#include "TSLImageView.h"
#include "TSLImageViewDelegate.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

// A press becomes a drag once the pointer has moved more than this many
// points on either axis.
static constexpr double kDragThreshold = 2;

TSLImageScopeScrollDocumentView::TSLImageScopeScrollDocumentView(TSLImageScopeScrollView *scrollView)
    : QObject(scrollView)
    , m_scrollView(scrollView)
{
    m_pendingSingleClick.setSingleShot(true);
    // A coarse timer may fire a little early, taking a slow double click for
    // a single one.
    m_pendingSingleClick.setTimerType(Qt::PreciseTimer);
    connect(&m_pendingSingleClick, &QTimer::timeout, this, [this] {
        // The view and its delegate are checked when the timer fires, as either may have gone
        // since the click.
        if (m_imageView && m_imageView->delegate())
            m_imageView->delegate()->imageViewDidSingleClickAtDocumentPoint(m_imageView, m_pendingSingleClickPoint);
    });
}

TSLImageView *TSLImageScopeScrollDocumentView::imageView() const
{
    return m_imageView;
}

void TSLImageScopeScrollDocumentView::setImageView(TSLImageView *imageView)
{
    m_imageView = imageView;
}

// Gives the origins that keep the centre of the available area on the document. With 400
// available, a frame 1000 wide and no insets, x runs from -200 to 800, which puts the centre
// between 0 and 1000. Returns false and leaves the range unset when there is no usable
// magnification or area.
bool TSLImageScopeScrollDocumentView::originRange(OriginRange *range) const
{
    const double m = m_scrollView->magnification();
    if (!(m > 0))
        return false;
    const QMarginsF insets = m_scrollView->contentInsets();
    const QSizeF available = m_scrollView->availableSizeForBoundsSize(m_scrollView->clipView()->bounds().size());
    if (!(available.width() > 0) || !(available.height() > 0))
        return false;
    range->lowerX = insets.left() / m - available.width() / 2;
    range->upperX = m_frame.width() - available.width() / 2 - insets.right() / m;
    range->lowerY = insets.bottom() / m - available.height() / 2;
    range->upperY = m_frame.height() - available.height() / 2 - insets.top() / m;
    return true;
}

// The lower bound wins when the range is empty.
static double limited(double value, double lower, double upper)
{
    return std::max(lower, std::min(value, upper));
}

QPointF TSLImageScopeScrollDocumentView::constrainScrollOrigin(QPointF origin) const
{
    OriginRange range;
    if (!originRange(&range))
        return origin;
    return QPointF(limited(origin.x(), range.lowerX, range.upperX), limited(origin.y(), range.lowerY, range.upperY));
}

static double relativePosition(double origin, double lower, double upper)
{
    if (!(upper - lower > 0))
        return 0.5;
    // Maps the lower bound to -0.5, the middle to 0.5 and the upper bound to 1.5. In a range from
    // -200 to 800, an origin of 50 gives 0. An empty range is answered with 0.5 above, which
    // avoids dividing by zero.
    return std::clamp(2 * (origin - lower) / (upper - lower) - 0.5, -0.5, 1.5);
}

QPointF TSLImageScopeScrollDocumentView::convertScrollOriginToRelativeCenterPosition(QPointF origin) const
{
    OriginRange range;
    if (!originRange(&range))
        return QPointF(0.5, 0.5);
    return QPointF(relativePosition(origin.x(), range.lowerX, range.upperX),
                   relativePosition(origin.y(), range.lowerY, range.upperY));
}

// Signals only when the state differs from the one last announced, so it may be called freely, but
// after the press flags have been updated.
void TSLImageScopeScrollDocumentView::postDragStateIfNeeded()
{
    if (isDraggingDocument() == m_lastNotifiedDraggingState)
        return;
    m_lastNotifiedDraggingState = isDraggingDocument();
    emit dragStateDidChange();
}

void TSLImageScopeScrollDocumentView::mouseDown(QPointF windowPoint)
{
    m_mouseDragStart = windowPoint;
    // Drags are measured from this origin and not from the previous move, so limiting one step
    // does not build up an error in the next.
    m_documentOriginDragStart = m_scrollView->clipView()->boundsOrigin();
    m_isMouseDown = true;
    m_didDrag = false;
    postDragStateIfNeeded();
    m_scrollView->clipView()->setCursor(Qt::ClosedHandCursor);
}

void TSLImageScopeScrollDocumentView::mouseDragged(QPointF windowPoint)
{
    if (!m_isMouseDown)
        return;
    // Moving exactly 2 points is still a click. Once set, the flag stays until the next press, so
    // returning to the start does not turn a drag back into a click.
    if (!m_didDrag
        && (std::abs(windowPoint.x() - m_mouseDragStart.x()) > kDragThreshold
            || std::abs(windowPoint.y() - m_mouseDragStart.y()) > kDragThreshold)) {
        m_didDrag = true;
        postDragStateIfNeeded();
        cancelPendingSingleClick();
    }
    const double m = m_scrollView->magnification();
    // The drag flag is already set by now, so with other tools too a moved pointer does not count
    // as a click on release.
    if (!m_imageView || m_imageView->currentToolMode() != TSLImageToolModePan || !(m > 0))
        return;
    // At magnification 2, moving the pointer 100 to the right moves the origin 50 to the left.
    // Both axes use the same sign, so window points need y up, like the document.
    const QPointF origin = constrainScrollOrigin(m_documentOriginDragStart + (m_mouseDragStart - windowPoint) / m);
    TSLImageScopeScrollClipView *clip = m_scrollView->clipView();
    // The inverse of the clip view's placement of a small document, so that
    // the document stays where the pointer put it.
    const QMarginsF insets = m_scrollView->contentInsets();
    const QSizeF available = m_scrollView->availableSizeForBoundsSize(clip->bounds().size());
    QPointF position = clip->relativeCenterPosition();
    const double freeX = available.width() - m_frame.width();
    const double freeY = available.height() - m_frame.height();
    // With 400 available, a width of 200 and no insets, an origin of -100 gives -100 / 200 + 1 =
    // 0.5. An axis without free space keeps its position, which also avoids dividing by zero.
    if (freeX > 0)
        position.setX((origin.x() + insets.left() / m) / freeX + 1);
    if (freeY > 0)
        position.setY((origin.y() + insets.bottom() / m) / freeY + 1);
    // Must come before the origin is set, because the clip view places a small document by this
    // position and not by the origin it is given.
    clip->setRelativeCenterPosition(position);
    clip->setBoundsOrigin(origin);
}

void TSLImageScopeScrollDocumentView::mouseUp(QPointF documentPoint, int clickCount, bool shiftHeld)
{
    if (!m_isMouseDown)
        return;
    m_scrollView->clipView()->unsetCursor();
    if (m_imageView && m_imageView->currentToolMode() == TSLImageToolModeZoom) {
        if (shiftHeld)
            m_imageView->zoomOut();
        else
            m_imageView->zoomIn();
    }
    // Taken before the signal below, whose receivers may run code of their own.
    const bool didDrag = m_didDrag;
    m_isMouseDown = false;
    postDragStateIfNeeded();
    if (!didDrag)
        handlePixelInspectorClick(documentPoint, clickCount);
    m_scrollView->setShouldSnapback(true);
}

// Clicks outside the document or without an image are ignored, as are third and later clicks of a
// series.
void TSLImageScopeScrollDocumentView::handlePixelInspectorClick(QPointF documentPoint, int clickCount)
{
    if (!m_imageView || m_imageView->image().isNull() || !m_frame.contains(documentPoint))
        return;
    if (clickCount == 1) {
        m_lastSingleClickDocumentPoint = documentPoint;
        m_hasLastSingleClickDocumentPoint = true;
        scheduleSingleClickAtDocumentPoint(documentPoint);
    } else if (clickCount == 2) {
        cancelPendingSingleClick();
        // The double click is reported where its first click landed, even if the pointer drifted
        // in between; its own point serves when none is stored.
        const QPointF point = m_hasLastSingleClickDocumentPoint ? m_lastSingleClickDocumentPoint : documentPoint;
        m_hasLastSingleClickDocumentPoint = false;
        if (m_imageView->delegate())
            m_imageView->delegate()->imageViewDidDoubleClickAtDocumentPoint(m_imageView, point);
    }
}

void TSLImageScopeScrollDocumentView::scheduleSingleClickAtDocumentPoint(QPointF point)
{
    cancelPendingSingleClick();
    m_pendingSingleClickPoint = point;
    // Waits the full double-click interval, so every single click reaches the delegate with that
    // delay.
    m_pendingSingleClick.start(QApplication::doubleClickInterval());
}

void TSLImageScopeScrollDocumentView::cancelPendingSingleClick()
{
    m_pendingSingleClick.stop();
}
