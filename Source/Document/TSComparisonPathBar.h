#pragma once

#include "TSComparisonAccessoryPanel.h"

#include <functional>

class QKViewController;
class TSChangesetItem;
class TSFileArrayController;
class TSScopeLoadingViewController;

// The bar above a comparison or a single-file viewer that shows the paths of
// its files. The application's path bar view controller answers it; a
// comparison or viewer makes it through the maker the application installs
// at start. Main thread only.
class TSComparisonPathBar : public TSComparisonAccessoryPanel
{
public:
    static constexpr int TwoFilesLayout = 0;
    static constexpr int MergeLayout = 2;
    static constexpr int SingleItemLayout = 3;

    // Makes the path bar of a layout: a controller that implements
    // TSComparisonPathBar, owned by the caller. Installed once at start,
    // before the first comparison shows its files.
    using Maker = std::function<QKViewController *(int layoutType)>;
    static void setMaker(Maker maker);
    // Null while no maker is installed.
    static QKViewController *make(int layoutType);
    // A bar of the layout that names the host's files, with the badges of
    // its changeset item if it shows one; a child of the host. Null while
    // no maker is installed.
    static QKViewController *makeForHost(int layoutType, TSScopeLoadingViewController &host);

    // Follows the list's selection from now on, starting with the current one.
    virtual void setFileArrayController(TSFileArrayController *fileArrayController) = 0;
    virtual void setCanSwap(bool canSwap) = 0;
    // The columns show the item's status badges.
    virtual void configureForChangesetItem(const TSChangesetItem &item) = 0;
};
