#pragma once

#include <QList>

class QWidget;
class TSTextToolbarViewController;

// Answers the items of the text scope's bottom toolbar (the text scope,
// which asks its current layout). Main thread only.
class TSTextToolbarViewControllerDelegate
{
public:
    virtual QList<QWidget *> leadingItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar) = 0;
    virtual QList<QWidget *> centerItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar) = 0;
    virtual QList<QWidget *> trailingItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar) = 0;
    virtual void toolbarControllerWillRemoveItem(TSTextToolbarViewController *, QWidget *) { }

protected:
    ~TSTextToolbarViewControllerDelegate() = default;
};
