#pragma once

#include "TSToolbarItemProtocol.h"

#include <QPointer>
#include <QWidget>

// Wraps any widget for the bottom toolbar strip: the wrapped view fills the
// item, which may overflow and stands in the overflow menu by the menu items
// it is given. Never takes the keyboard focus. Owns its view; main thread only.
class TSToolbarItem : public QWidget, public TSToolbarItemProtocol
{
    Q_OBJECT

public:
    explicit TSToolbarItem(QWidget *parent = nullptr);

    QWidget *view() const { return m_view; }
    // The current view is deleted when another one takes its place.
    void setView(QWidget *view);
    QList<QAction *> overflowMenuItems() const { return m_overflowMenuItems; }
    // Parentless items become the item's own.
    void setOverflowMenuItems(const QList<QAction *> &items);
    void setCanOverflow(bool canOverflow) { m_canOverflow = canOverflow; }

    // TSToolbarItemProtocol
    QList<QAction *> menuItemsForOverflowMenu() override { return m_overflowMenuItems; }
    bool canOverflow() const override { return m_canOverflow; }

private:
    QPointer<QWidget> m_view;
    QList<QAction *> m_overflowMenuItems;
    bool m_canOverflow = true;
};
