/*
 * Scrolls one child widget inside this one: the origin is kept as a fractional point, and the
 * child is moved to its negated, rounded value.
 */
#include "GRNLClipView.h"

#include <algorithm>

GRNLClipView::GRNLClipView(QWidget *parent)
    : QWidget(parent)
{
}

void GRNLClipView::setDocumentView(QWidget *view)
{
    if (view == m_documentView)
        return;
    // The previous view is destroyed here, not handed back; a null argument just empties the clip
    // view.
    delete m_documentView;
    m_documentView = view;
    if (!view)
        return;
    view->setParent(this);
    view->move((-m_boundsOrigin).toPoint());
    view->show();
}

QRectF GRNLClipView::documentRect() const
{
    return m_documentView ? QRectF(QPointF(0, 0), QSizeF(m_documentView->size())) : QRectF();
}

void GRNLClipView::setBoundsOrigin(QPointF origin)
{
    if (!m_scrollingEnabled || origin == m_boundsOrigin)
        return;
    m_boundsOrigin = origin;
    if (m_documentView)
        m_documentView->move((-origin).toPoint());
    if (m_postsBoundsChangedNotifications)
        emit boundsDidChange();
}

void GRNLClipView::scrollToPoint(QPointF point)
{
    // Kept within the document, as a scroll bar would keep it.
    const QRectF document = documentRect();
    // A document narrower than the view gives 0 instead of a negative limit, as std::clamp needs:
    // max(0, 300 - 400) = 0.
    const double maxX = std::max(0.0, document.width() - width());
    const double maxY = std::max(0.0, document.height() - height());
    setBoundsOrigin(QPointF(std::clamp(point.x(), 0.0, maxX), std::clamp(point.y(), 0.0, maxY)));
}
