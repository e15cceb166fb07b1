/*
 * Stacks up to three views in one margin-free column. The setters go through install, which uses a
 * Slot value both as array index and as rank from top to bottom, so the order of the enum is the
 * order on screen.
 */
#include "TSImageScopeContainerView.h"

#include <QVBoxLayout>

TSImageScopeContainerView::TSImageScopeContainerView(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

TSImageScopeContainerView *TSImageScopeContainerView::containerView()
{
    return new TSImageScopeContainerView;
}

void TSImageScopeContainerView::setToolbarHidden(bool hidden)
{
    m_toolbarHidden = hidden;
    if (m_slots[Toolbar])
        m_slots[Toolbar]->setVisible(!hidden);
}

void TSImageScopeContainerView::install(Slot slot, QWidget *view)
{
    QPointer<QWidget> &current = m_slots[slot];
    if (current == view)
        return;
    if (current) {
        m_column->removeWidget(current);
        current->hide();
        current->setParent(nullptr);
    }
    current = view;
    if (!view)
        return;
    // The slots keep their order whichever is filled first.
    int index = 0;
    // Only filled slots count: a toolbar with content but no merge bar above it gets index 1.
    for (int earlier = 0; earlier < slot; ++earlier)
        index += m_slots[earlier] ? 1 : 0;
    view->setParent(this);
    m_column->insertWidget(index, view, slot == Content ? 1 : 0);
    // The hidden flag outlives the toolbar view, so one installed later follows an earlier
    // setToolbarHidden.
    view->setVisible(slot != Toolbar || !m_toolbarHidden);
}
