/*
 * Fills the item edge to edge with one wrapped widget, and adopts parentless overflow menu items
 * so that they are deleted with it.
 */
#include "TSToolbarItem.h"

#include <QAction>
#include <QVBoxLayout>

TSToolbarItem::TSToolbarItem(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TSToolbarItem::setView(QWidget *view)
{
    // Setting the current view again must not delete it.
    if (view == m_view)
        return;
    delete m_view.data();
    m_view = view;
    if (view)
        layout()->addWidget(view);
}

void TSToolbarItem::setOverflowMenuItems(const QList<QAction *> &items)
{
    for (QAction *item : items)
        if (!item->parent())
            item->setParent(this);
    m_overflowMenuItems = items;
}
