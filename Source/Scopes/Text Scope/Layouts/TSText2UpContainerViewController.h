#pragma once

#include "TSText2UpLayoutController.h"
#include "TSTextPaneContainerViewController.h"
#include "VLLineRangeTable.h"

// The base of the side-by-side text layouts (Blocks, Fluid): side A on the
// left, side B on the right. It lays the two panes and their placeholders in
// the container view, shows a loaded text or the comparison in each pane (a
// pane's gutter gets its right border once it shows text, none while it
// waits) and scrolls to the selected change in the side that has it.
// Abstract: only its layouts are made. Owned by the text scope's view
// controller; main thread only.
class TSText2UpContainerViewController : public TSTextPaneContainerViewController
{
    Q_OBJECT

public:
    using TSTextPaneContainerViewController::TSTextPaneContainerViewController;
    ~TSText2UpContainerViewController() override;

    int mode() const override { return 2; }
    std::span<const VLSide> paneSides() const override;

    TSText2UpLayoutController *textLayoutController() const;

    void presentStringForIndex(const QString &comparisonIndex, bool applyTheme) override;
    void presentViewsForDifferences() override;
    void presentDifferenceData() override;

    using TSTextABViewController::scrollToChangeSelection;
    void scrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair, bool didLoop) override;

protected:
    void viewDidLoad() override;
    TSText2UpLayoutController *makeTextLayoutController(TSTextLayoutMarkerController *layoutMarkerController) override;
    void paneWasPresented(TSText2UpTextViewController *pane) override;

private:
    // lineRanges: the string's line table when it was already made, else empty.
    void updateTextViewController(TSText2UpTextViewController *controller, const QString &string,
                                  VLLineRangeTable lineRanges);
};
