/*
 * Stacks a path bar and a content view in a column, where only the content has stretch and so
 * takes the spare height. Both setters go through install, which takes the old view out before it
 * inserts the new one.
 */
#include "TSLViewerContainerView.h"

#include <QVBoxLayout>

TSLViewerContainerView::TSLViewerContainerView(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

TSLViewerContainerView *TSLViewerContainerView::containerView()
{
    return new TSLViewerContainerView;
}

void TSLViewerContainerView::setPathBarView(QWidget *view)
{
    install(m_pathBarView, view, 0, 0);
}

void TSLViewerContainerView::setContentView(QWidget *view)
{
    // Without a path bar the content is the first item; a path bar set later goes in at 0 and
    // pushes it down.
    install(m_contentView, view, m_pathBarView ? 1 : 0, 1);
}

void TSLViewerContainerView::install(QPointer<QWidget> &slot, QWidget *view, int index, int stretch)
{
    if (slot == view)
        return;
    if (slot) {
        m_column->removeWidget(slot);
        slot->hide();
        slot->setParent(nullptr);
    }
    slot = view;
    if (!view)
        return;
    const bool hidden = view->isHidden() && view->testAttribute(Qt::WA_WState_ExplicitShowHide);
    view->setParent(this);
    m_column->insertWidget(index, view, stretch);
    view->setVisible(!hidden);
}
