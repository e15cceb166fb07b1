/*
 * Gives its two views the same full rectangle, so they lie on top of each other; either setter
 * makes its view a child and lays both out again.
 */
#include "TSTextScope1UpContainerView.h"

TSTextScope1UpContainerView::TSTextScope1UpContainerView(QWidget *parent)
    : TSLiveResizeView(parent)
{
}

void TSTextScope1UpContainerView::setContentView(QWidget *view)
{
    m_contentView = view;
    // Reparenting hides a widget in Qt, so a view that is already a child is left alone.
    if (view && view->parentWidget() != this)
        view->setParent(this);
    layoutSubviews();
}

void TSTextScope1UpContainerView::setPlaceholderView(QWidget *view)
{
    m_placeholderView = view;
    if (view && view->parentWidget() != this)
        view->setParent(this);
    layoutSubviews();
}

void TSTextScope1UpContainerView::layoutSubviews()
{
    setFrame(m_contentView, rect());
    setFrame(m_placeholderView, rect());
}
