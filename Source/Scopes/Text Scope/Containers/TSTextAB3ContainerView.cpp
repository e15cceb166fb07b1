/*
 * Places three panes in a row, with optional strips between them, from one set of rectangles
 * computed in layoutSubviews. The setters go through adopt, which stores the view, makes it a
 * child and lays everything out again, so the views can be set in any order.
 */
#include "TSTextAB3ContainerView.h"

#include <cmath>

TSTextAB3ContainerView::TSTextAB3ContainerView(QWidget *parent)
    : TSLiveResizeView(parent)
{
}

void TSTextAB3ContainerView::adopt(QPointer<QWidget> &slot, QWidget *view)
{
    slot = view;
    // Qt hides a widget when it is reparented, so a view that is already a child is left alone.
    if (view && view->parentWidget() != this)
        view->setParent(this);
    layoutSubviews();
}

void TSTextAB3ContainerView::layoutSubviews()
{
    const QRectF bounds = rect();
    const double x = bounds.x(), y = bounds.y(), w = bounds.width(), h = bounds.height();
    const int connections = m_connectionsViewA && m_connectionsViewB ? 2 : 0;
    // Panes get whole widths: at 1000 with both strips, (1000 - 100) / 3 gives 300 and the panes
    // start at 0, 350 and 700; without strips they get 333 each and 1 is left over at the right.
    const double paneWidth = std::floor((w - ConnectionsViewWidth * connections) / 3);
    const double step = connections ? paneWidth + ConnectionsViewWidth : paneWidth;
    const QRectF paneA(x, y, paneWidth, h);
    const QRectF connectionsA(paneA.right(), y, ConnectionsViewWidth, h);
    const QRectF merged = paneA.translated(step, 0);
    const QRectF connectionsB = connectionsA.translated(paneWidth + ConnectionsViewWidth, 0);
    const QRectF paneB = merged.translated(step, 0);

    setFrame(m_contentViewMerged, merged);
    setFrame(m_placeholderViewA, paneA);
    setFrame(m_placeholderViewMerged, merged);
    setFrame(m_placeholderViewB, paneB);
    setFrame(m_connectionsViewA, connectionsA);
    setFrame(m_connectionsViewB, connectionsB);
    if (m_contentViewMerged) {
        setFrame(m_contentViewA, paneA);
        setFrame(m_contentViewMergedShadow, merged);
        setFrame(m_contentViewB, paneB);
        return;
    }
    const QRectF halfA(x, y, std::floor(w * 0.5), h);
    setFrame(m_contentViewA, halfA);
    setFrame(m_contentViewB, QRectF(halfA.right(), y, x + w - halfA.right(), h));
}
