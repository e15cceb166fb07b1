/*
 * Shows a window onto a virtual document by moving an origin rather than a widget. Scrolling,
 * resizing and a new document size each constrain the origin to the document, and moveTo then
 * stores it, repaints the document view and tells listeners.
 */
#include "VLClipView.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

VLClipView::VLClipView(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

void VLClipView::setDocumentView(QWidget *view)
{
    if (view == m_documentView)
        return;
    delete m_documentView;
    m_documentView = view;
    if (!view)
        return;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
}

void VLClipView::setDocumentSize(QSizeF size)
{
    if (size == m_documentSize)
        return;
    m_documentSize = size;
    // Sent before the origin is constrained, so listeners may still see an origin beyond the end
    // of a document that has shrunk.
    emit documentSizeDidChange();
    moveTo(constrainedOrigin(m_boundsOrigin));
}

QPointF VLClipView::constrainedOrigin(QPointF origin) const
{
    // Rounding the size up keeps a last partial point reachable: a document 100.5 high in a view
    // 40 high scrolls to 61. The lower limit of 0 covers documents smaller than the view and keeps
    // the clamp's bounds in order.
    const double maxX = std::max(0.0, std::ceil(m_documentSize.width()) - width());
    const double maxY = std::max(0.0, std::ceil(m_documentSize.height()) - height());
    return QPointF(std::clamp(std::floor(origin.x()), 0.0, maxX), std::clamp(std::floor(origin.y()), 0.0, maxY));
}

void VLClipView::scrollToPoint(QPointF point)
{
    // The direction compares the raw request with the current origin, before constraining. A
    // request past the end therefore counts as down even when nothing moves.
    m_scrollDirectionY = point.y() > m_boundsOrigin.y() ? ScrollDirectionDown
        : point.y() < m_boundsOrigin.y()                ? ScrollDirectionUp
                                                        : ScrollDirectionNone;
    moveTo(constrainedOrigin(point));
}

void VLClipView::moveTo(QPointF origin)
{
    if (origin == m_boundsOrigin)
        return;
    m_boundsOrigin = origin;
    if (m_documentView)
        m_documentView->update();
    emit boundsDidChange();
}

void VLClipView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_documentView)
        m_documentView->setGeometry(rect());
    // A new size is a change of bounds too, whether or not the origin moves.
    const QPointF origin = constrainedOrigin(m_boundsOrigin);
    if (origin != m_boundsOrigin)
        moveTo(origin);
    else
        emit boundsDidChange();
}
