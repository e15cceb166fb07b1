/*
 * Places four optional views by hand instead of with a QLayout. Installing a view, a resize and a
 * layout request all end in layoutViews, which recomputes the geometry from the current bounds and
 * the toolbar's size hint; install then restores the stacking order.
 */
#include "TSLContainerWithToolbarView.h"

#include <QEvent>

#include <algorithm>

TSLContainerWithToolbarView::TSLContainerWithToolbarView(QWidget *parent)
    : QWidget(parent)
{
}

TSLContainerWithToolbarView *TSLContainerWithToolbarView::containerView()
{
    return new TSLContainerWithToolbarView;
}

void TSLContainerWithToolbarView::install(QPointer<QWidget> &slot, QWidget *view)
{
    if (slot == view)
        return;
    // A view that has since been given another parent belongs there now, so it is neither hidden
    // nor detached.
    if (slot && slot->parentWidget() == this) {
        slot->hide();
        slot->setParent(nullptr);
    }
    slot = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutViews();
    // Later views lie above earlier ones: overlays above content and toolbar.
    for (QWidget *above : {m_contentOverlayView.data(), m_overlayView.data()}) {
        if (above)
            above->raise();
    }
}

void TSLContainerWithToolbarView::setContentView(QWidget *view)
{
    install(m_contentView, view);
}

void TSLContainerWithToolbarView::setToolbarView(QWidget *view)
{
    install(m_toolbarView, view);
}

void TSLContainerWithToolbarView::setContentOverlayView(QWidget *view)
{
    install(m_contentOverlayView, view);
}

void TSLContainerWithToolbarView::setOverlayView(QWidget *view)
{
    install(m_overlayView, view);
}

void TSLContainerWithToolbarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

bool TSLContainerWithToolbarView::event(QEvent *event)
{
    // Qt posts this event to a parent without a layout when a child's size hint or visibility
    // changes.
    if (event->type() == QEvent::LayoutRequest)
        layoutViews();
    return QWidget::event(event);
}

void TSLContainerWithToolbarView::layoutViews()
{
    const QRect bounds = rect();
    const int toolbarHeight = m_toolbarView ? m_toolbarView->sizeHint().height() : 0;
    const QRect content(bounds.x(), bounds.y(), bounds.width(), std::max(0, bounds.height() - toolbarHeight));
    if (m_contentView)
        m_contentView->setGeometry(content);
    if (m_contentOverlayView)
        m_contentOverlayView->setGeometry(content);
    // bottom() is the last row inside a QRect: at height 300 with a toolbar 40 high, the content
    // is 260 high, bottom() is 259 and the toolbar starts at 260.
    if (m_toolbarView)
        m_toolbarView->setGeometry(bounds.x(), content.bottom() + 1, bounds.width(), toolbarHeight);
    if (m_overlayView)
        m_overlayView->setGeometry(content);
}
