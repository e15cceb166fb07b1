/*
 * Keeps up to two views stretched over its whole area without a layout: install sizes a view once,
 * and resizeEvent repeats that after a size change.
 */
#include "TSLContainerView.h"

TSLContainerView::TSLContainerView(QWidget *parent)
    : QWidget(parent)
{
}

TSLContainerView *TSLContainerView::containerView()
{
    return new TSLContainerView;
}

void TSLContainerView::setContentView(QWidget *view)
{
    install(m_contentView, view);
    // Reparenting puts the new content on top of its siblings, so the placeholder has to be raised
    // above it again.
    if (m_contentPlaceholderView)
        m_contentPlaceholderView->raise();
}

void TSLContainerView::setContentPlaceholderView(QWidget *view)
{
    install(m_contentPlaceholderView, view);
}

void TSLContainerView::install(QPointer<QWidget> &slot, QWidget *view)
{
    if (slot == view)
        return;
    if (slot) {
        slot->hide();
        slot->setParent(nullptr);
    }
    slot = view;
    if (!view)
        return;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
}

void TSLContainerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QWidget *view : {m_contentView.data(), m_contentPlaceholderView.data()}) {
        if (view)
            view->setGeometry(rect());
    }
}
