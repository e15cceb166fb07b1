#include "TSTextScopeContainerView.h"

#include <QVBoxLayout>

TSTextScopeContainerView *TSTextScopeContainerView::containerView()
{
    return new TSTextScopeContainerView;
}

TSTextScopeContainerView::TSTextScopeContainerView(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void TSTextScopeContainerView::replace(QPointer<QWidget> &slot, QWidget *view, int index, int stretch)
{
    if (slot == view)
        return;
    if (slot) {
        m_layout->removeWidget(slot);
        slot->setParent(nullptr);
        slot->deleteLater();
    }
    slot = view;
    if (view)
        m_layout->insertWidget(index, view, stretch);
}

void TSTextScopeContainerView::setSearchView(QWidget *view)
{
    replace(m_searchView, view, 0, 0);
}

void TSTextScopeContainerView::setContentView(QWidget *view)
{
    replace(m_contentView, view, m_searchView ? 1 : 0, 1);
    // A layout switched in an open window takes its size at once, not after
    // the next pass of the event loop: it is scrolled to the selected change
    // right away, and where that change sits depends on the panes' height.
    if (view && isVisible()) {
        view->show();
        m_layout->activate();
    }
}

void TSTextScopeContainerView::setToolbarView(QWidget *view)
{
    replace(m_toolbarView, view, m_layout->count(), 0);
    if (view)
        view->setHidden(m_toolbarHidden);
}

void TSTextScopeContainerView::setToolbarHidden(bool hidden)
{
    m_toolbarHidden = hidden;
    if (m_toolbarView)
        m_toolbarView->setHidden(hidden);
}
