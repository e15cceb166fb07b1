#pragma once

#include "TSText2UpContainerViewController.h"

class TSBlocksTextLayoutController;
class TSBlocksTextViewController;

// The Blocks layout (layout tag 0): texts A and B side by side, each change
// as tall on both sides, so that unchanged text always sits on the same
// screen line in both panes and the panes scroll by the same offsets. It
// makes the Blocks panes with the settings of the scope that owns it and
// places the blocks again for every new comparison and width.
// Owned by the text scope's view controller; main thread only.
class TSBlocksContainerViewController : public TSText2UpContainerViewController
{
    Q_OBJECT

public:
    using TSText2UpContainerViewController::TSText2UpContainerViewController;

    TSBlocksTextLayoutController *blocksTextLayoutController() const;

    void presentDifferenceData() override;
    void viewDidEndLiveResize(TSLiveResizeView *view) override;

protected:
    TSText2UpTextViewController *makeTextViewController() override;
    TSSyncScrollController *makeSyncScrollController() override;
    TSText2UpLayoutController *makeTextLayoutController(TSTextLayoutMarkerController *layoutMarkerController) override;
};
