#pragma once

#include "TSText3UpContainerViewController.h"

class TS3UpBlocksTextLayoutController;

// The Blocks layout of a merge (layout tag 0): A, the merged text and B
// side by side, every region as tall in the three panes, so that the panes
// scroll by the same offsets. It makes the three-pane Blocks panes, their
// alignment and scrolling, places the blocks again whenever the texts, the
// markers, a merge choice or the widths change, and sets the gutters' right
// edges: a 1-point line on every gutter once the merge shows. Owned by the text scope's view controller; main thread
// only.
class TS3UpBlocksContainerViewController : public TSText3UpContainerViewController
{
    Q_OBJECT

public:
    using TSText3UpContainerViewController::TSText3UpContainerViewController;

    TS3UpBlocksTextLayoutController *blocksTextLayoutController() const;

    void presentTextViewWithComparisonIndex(const QString &comparisonIndex) override;
    void presentStringForIndex(const QString &comparisonIndex, bool applyTheme) override;
    void presentLoadingABPlaceholderView() override;
    void presentDifferenceData() override;
    void updateToolbarDisplayAsResultOfMergeChoiceChange() override;
    void viewDidEndLiveResize(TSLiveResizeView *view) override;

protected:
    void viewDidLoad() override;
    TSText2UpTextViewController *makeTextViewController() override;
    TSSyncScrollController *makeSyncScrollController() override;
    TSText3UpLayoutController *makeTextLayoutController(TSTextLayoutMarkerController *layoutMarkerController) override;

private:
    // The gutter's kit border on the right: 1 point once the pane shows text, none while it waits.
    void setGutterRightBorder(const QString &comparisonIndex, double width);
    void alignBlocks();
};
