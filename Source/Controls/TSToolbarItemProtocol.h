#pragma once

#include <QList>

class QAction;

// What the bottom toolbar strip asks of every item it lays out: whether the
// item may leave the row for lack of room, and the menu items that stand for
// it in the overflow menu while it is away (none leaves it out of the menu).
// Menu items without a parent are handed over to the menu that shows them.
// Main thread only.
class TSToolbarItemProtocol
{
public:
    virtual ~TSToolbarItemProtocol() = default;
    virtual QList<QAction *> menuItemsForOverflowMenu() = 0;
    virtual bool canOverflow() const = 0;
};
