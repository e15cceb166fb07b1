/*
 * Forwards bounds changes of a text pane to the sync-scroll controller set on it; with no
 * controller set it scrolls freely and reports nothing.
 */
#include "TSTextSyncClipView.h"

#include "TSSyncScrollController.h"
#include "VLScrollView.h"

TSTextSyncClipView::TSTextSyncClipView(QWidget *parent)
    : VLClipView(parent)
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &VLClipView::boundsDidChange, this, &TSTextSyncClipView::boundsDidChangeHandler);
}

TSSyncScrollController *TSTextSyncClipView::syncScrollController() const
{
    return m_syncScrollController;
}

void TSTextSyncClipView::setSyncScrollController(TSSyncScrollController *controller)
{
    m_syncScrollController = controller;
}

bool TSTextSyncClipView::mayScroll() const
{
    return !m_syncScrollController || m_syncScrollController->isScrollingEnabled();
}

void TSTextSyncClipView::scrollToPoint(QPointF point)
{
    if (mayScroll())
        VLClipView::scrollToPoint(point);
}

void TSTextSyncClipView::boundsDidChangeHandler()
{
    // Null bounds or an empty visible rect mean there is no position worth passing on, so the
    // other panes are not moved by it. Without a document view the search for the scroll view
    // starts here.
    if (!m_syncScrollController || bounds().isNull())
        return;
    VLScrollView *scrollView = enclosingVLScrollView(documentView() ? documentView() : this);
    if (!scrollView || scrollView->documentVisibleRect().isEmpty())
        return;
    m_syncScrollController->scrollViewDidScrollToPoint(scrollView, boundsOrigin());
}
