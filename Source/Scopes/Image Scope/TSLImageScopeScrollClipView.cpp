/*
 * Holds the origin of the visible area and turns every proposed origin into an allowed one before
 * storing it. Scrolling, resizing and animated centring all go through setBoundsOrigin, which
 * constrains, stores and then signals. On each axis a document larger than the available area is
 * clamped to its edges, and a smaller one is placed by the relative centre position.
 */
#include "TSLImageScopeScrollClipView.h"

#include "TSLImageScopeScrollView.h"

#include <algorithm>
#include <cmath>

TSLImageScopeScrollClipView::TSLImageScopeScrollClipView(TSLImageScopeScrollView *scrollView)
    : QWidget(scrollView)
    , m_scrollView(scrollView)
{
    setAutoFillBackground(false);
    setMouseTracking(true);
}

QRectF TSLImageScopeScrollClipView::bounds() const
{
    const double m = m_scrollView->magnification();
    // Written as a negated test so that NaN is caught along with zero and negative values.
    if (!(m > 0))
        return QRectF(m_boundsOrigin, QSizeF());
    return QRectF(m_boundsOrigin, QSizeF(width() / m, height() / m));
}

void TSLImageScopeScrollClipView::setBoundsOrigin(QPointF origin)
{
    const QRectF constrained = constrainBoundsRect(QRectF(origin, bounds().size()));
    m_boundsOrigin = constrained.topLeft();
    // Sent even when the constraint leaves the origin where it was.
    emit boundsDidChange();
}

void TSLImageScopeScrollClipView::setRelativeCenterPosition(QPointF position)
{
    m_relativeCenterPosition = position;
    // Outside an animation the new position takes effect only when the origin is next set.
    if (m_animatingRelativeCenterPosition)
        setBoundsOrigin(m_boundsOrigin);
}

// Keeps a document larger than the available area inside it, insets included.
QRectF TSLImageScopeScrollClipView::platformConstrainedBounds(const QRectF &proposed) const
{
    const double m = m_scrollView->magnification();
    if (!(m > 0))
        return proposed;
    const QMarginsF insets = m_scrollView->contentInsets();
    const QRectF d = m_scrollView->documentFrame();
    QRectF r = proposed;
    const QSizeF available = m_scrollView->availableSizeForBoundsSize(proposed.size());
    if (available.width() < d.width())
        r.moveLeft(
            std::clamp(proposed.x(), d.x() - insets.left() / m, d.right() + insets.right() / m - proposed.width()));
    // In document coordinates y runs up, so the rectangle's top is the lower visible edge and
    // takes the bottom inset.
    if (available.height() < d.height())
        r.moveTop(
            std::clamp(proposed.y(), d.y() - insets.bottom() / m, d.bottom() + insets.top() / m - proposed.height()));
    return r;
}

QRectF TSLImageScopeScrollClipView::constrainBoundsRect(const QRectF &proposed) const
{
    if (m_allowsUnconstrainedBounds) {
        // An infinite origin cannot be stored, so the current bounds are kept instead.
        if (std::isinf(proposed.x()) || std::isinf(proposed.y()))
            return bounds();
        return proposed;
    }
    QRectF r = platformConstrainedBounds(proposed);
    const double m = m_scrollView->magnification();
    if (!(m > 0) || !(proposed.width() > 0) || !(proposed.height() > 0))
        return r;
    const QMarginsF insets = m_scrollView->contentInsets();
    const QRectF d = m_scrollView->documentFrame();
    const QSizeF available = m_scrollView->availableSizeForBoundsSize(proposed.size());
    // With 400 available, a width of 200 and no insets, position 0.5 gives -100, leaving 100 free
    // on each side; 1 gives 0 and 0 gives -200. Equal sizes are handled here, since the clamp
    // above takes only larger documents.
    if (available.width() >= d.width())
        r.moveLeft(std::floor((m_relativeCenterPosition.x() - 1) * (available.width() - d.width()))
                   - insets.left() / m);
    if (available.height() >= d.height())
        r.moveTop(std::floor((m_relativeCenterPosition.y() - 1) * (available.height() - d.height()))
                  - insets.bottom() / m);
    return r;
}

QPointF TSLImageScopeScrollClipView::convertPointToDocument(QPointF widgetPoint) const
{
    const double m = m_scrollView->magnification();
    // Widget y runs down: at height 300 and magnification 2, widget y 100 lies 100 document units
    // above the bounds origin. Needs a magnification above zero.
    return QPointF(m_boundsOrigin.x() + widgetPoint.x() / m, m_boundsOrigin.y() + (height() - widgetPoint.y()) / m);
}

QPointF TSLImageScopeScrollClipView::convertPointFromDocument(QPointF documentPoint) const
{
    const double m = m_scrollView->magnification();
    return QPointF((documentPoint.x() - m_boundsOrigin.x()) * m,
                   height() - (documentPoint.y() - m_boundsOrigin.y()) * m);
}

void TSLImageScopeScrollClipView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The allowed origin depends on the widget's size, so it is worked out again after a resize.
    setBoundsOrigin(m_boundsOrigin);
}
