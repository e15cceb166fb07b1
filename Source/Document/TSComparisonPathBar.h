#pragma once

#include "TSComparisonAccessoryPanel.h"

class TSChangesetItem;
class TSFileArrayController;

// The bar above a comparison that shows the paths of its files. The
// application's path bar view controller answers it; a comparison makes it
// through the maker the application installs at start. Main thread only.
class TSComparisonPathBar : public TSComparisonAccessoryPanel
{
public:
    // Follows the list's selection from now on, starting with the current one.
    virtual void setFileArrayController(TSFileArrayController *fileArrayController) = 0;
    virtual void setCanSwap(bool canSwap) = 0;
    // The columns show the item's status badges.
    virtual void configureForChangesetItem(const TSChangesetItem &item) = 0;
};
