#pragma once

#include "TSComparisonAccessoryPanel.h"

#include <functional>

class QKViewController;
class TSChangesetItem;
class TSFileArrayController;

// The bar above a comparison or a single-file viewer that shows the paths of
// its files. The application's path bar view controller answers it; a
// comparison or viewer makes it through the maker the application installs
// at start. Main thread only.
class TSComparisonPathBar : public TSComparisonAccessoryPanel
{
public:
    // Makes the path bar of a layout (0 for two files, 2 for a merge, 3 for
    // one changeset item): a controller that implements TSComparisonPathBar,
    // owned by the caller. Installed once at start, before the first
    // comparison shows its files.
    using Maker = std::function<QKViewController *(int layoutType)>;
    static void setMaker(Maker maker);
    // Null while no maker is installed.
    static QKViewController *make(int layoutType);

    // Follows the list's selection from now on, starting with the current one.
    virtual void setFileArrayController(TSFileArrayController *fileArrayController) = 0;
    virtual void setCanSwap(bool canSwap) = 0;
    // The columns show the item's status badges.
    virtual void configureForChangesetItem(const TSChangesetItem &item) = 0;
};
