#pragma once

#include <QModelIndex>

// Told by TSLOutlineViewSyncScrollingController once per expansion or
// collapse, after every outline has followed it. Main thread.
class TSLOutlineViewSyncScrollingControllerDelegate
{
public:
    virtual ~TSLOutlineViewSyncScrollingControllerDelegate() = default;
    virtual void outlineViewSyncScrollingControllerDidExpandRowItem(const QModelIndex &rowItem) = 0;
    virtual void outlineViewSyncScrollingControllerDidCollapseRowItem(const QModelIndex &rowItem) = 0;
};
