#pragma once

#include <QList>

#include <optional>

class QMenu;
class QWidget;
class TSToolbarView;

// Supplies a bottom toolbar strip's three groups of items and hears of
// removals and of the overflow menu. Every method is optional: a group
// method answering nothing (std::nullopt) leaves that group as it is.
// Main thread only.
class TSToolbarDelegate
{
public:
    virtual ~TSToolbarDelegate() = default;
    virtual std::optional<QList<QWidget *>> leadingItemsForToolbar(TSToolbarView *) { return std::nullopt; }
    virtual std::optional<QList<QWidget *>> centerItemsForToolbar(TSToolbarView *) { return std::nullopt; }
    virtual std::optional<QList<QWidget *>> trailingItemsForToolbar(TSToolbarView *) { return std::nullopt; }
    // Before an item of a replaced group leaves the strip.
    virtual void toolbarWillRemoveItem(TSToolbarView *, QWidget *) { }
    // Just before the overflow menu pops up; the delegate may change it.
    virtual void toolbarWillPopupOverflowMenu(TSToolbarView *, QMenu *) { }
};
