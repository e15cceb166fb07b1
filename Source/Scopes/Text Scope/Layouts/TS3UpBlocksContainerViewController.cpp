/*
 * Specialises the three-pane merge container for aligned blocks: it supplies its own panes, scroll
 * controller and layout controller, and extends the base class's presentation steps. Each
 * presentation step runs the base version first, then sets gutter borders, realigns the blocks or
 * does both. The end of a live resize reverses this, aligning before the base version runs.
 */
#include "TS3UpBlocksContainerViewController.h"

#include "TS3UpBlocksSyncScrollController.h"
#include "TS3UpBlocksTextLayoutController.h"
#include "TS3UpBlocksTextViewController.h"
#include "VLComparisonIndex.h"
#include "VLTextView.h"

TS3UpBlocksTextLayoutController *TS3UpBlocksContainerViewController::blocksTextLayoutController() const
{
    // Null while there is no layout controller or it is of another kind, so callers test the
    // result.
    return qobject_cast<TS3UpBlocksTextLayoutController *>(textLayoutController());
}

TSText2UpTextViewController *TS3UpBlocksContainerViewController::makeTextViewController()
{
    return new TS3UpBlocksTextViewController(this);
}

TSSyncScrollController *TS3UpBlocksContainerViewController::makeSyncScrollController()
{
    return new TS3UpBlocksSyncScrollController(this);
}

TSText3UpLayoutController *
TS3UpBlocksContainerViewController::makeTextLayoutController(TSTextLayoutMarkerController *layoutMarkerController)
{
    // The panes are read at the moment of this call; one made later would not reach the layout
    // controller through these arguments.
    return new TS3UpBlocksTextLayoutController(textViewControllerA(), textViewControllerB(), textViewControllerMerged(),
                                               nullptr, layoutMarkerController, this);
}

void TS3UpBlocksContainerViewController::viewDidLoad()
{
    TSText3UpContainerViewController::viewDidLoad();
    // The shadow view is handed over only after the base class has loaded, and only if the scroll
    // controller is the Blocks kind.
    if (auto *sync = qobject_cast<TS3UpBlocksSyncScrollController *>(syncScrollController()))
        sync->setContainerShadowView(shadowView());
}

void TS3UpBlocksContainerViewController::setGutterRightBorder(const QString &comparisonIndex, double width)
{
    // A side without a pane is passed over silently.
    if (TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex))
        pane->setGutterRightBorderWidth(width);
}

// The gutters of B and of the merged pane always draw their leading edge line (TS3UpBlocksLineNumbersView).

void TS3UpBlocksContainerViewController::presentTextViewWithComparisonIndex(const QString &comparisonIndex)
{
    TSText3UpContainerViewController::presentTextViewWithComparisonIndex(comparisonIndex);
    // Set after the base call, so this width stands even if the base step touches the gutter.
    setGutterRightBorder(comparisonIndex, 0);
}

void TS3UpBlocksContainerViewController::presentStringForIndex(const QString &comparisonIndex, bool applyTheme)
{
    TSText3UpContainerViewController::presentStringForIndex(comparisonIndex, applyTheme);
    setGutterRightBorder(comparisonIndex, 1);
}

void TS3UpBlocksContainerViewController::presentLoadingABPlaceholderView()
{
    TSText3UpContainerViewController::presentLoadingABPlaceholderView();
    // The merged pane loses its border along with A and B, so no gutter keeps a line from an
    // earlier presentation.
    for (const QString &side : {VLComparisonIndexAKey, VLComparisonIndexMergedKey, VLComparisonIndexBKey})
        setGutterRightBorder(side, 0);
}

void TS3UpBlocksContainerViewController::alignBlocks()
{
    // Without a Blocks layout controller nothing is aligned, but the panes below are still asked
    // to redraw.
    if (TS3UpBlocksTextLayoutController *layout = blocksTextLayoutController())
        layout->alignBlocks();
    for (TSTextViewController *pane : textViewControllers())
        pane->textView()->update();
}

void TS3UpBlocksContainerViewController::presentDifferenceData()
{
    // Comes first so that the alignment at the end works on what the base class has just
    // presented.
    TSText3UpContainerViewController::presentDifferenceData();
    for (const QString &side : {VLComparisonIndexAKey, VLComparisonIndexMergedKey, VLComparisonIndexBKey})
        setGutterRightBorder(side, 1);
    // New markers: every block is placed again.
    alignBlocks();
}

void TS3UpBlocksContainerViewController::updateToolbarDisplayAsResultOfMergeChoiceChange()
{
    TSText3UpContainerViewController::updateToolbarDisplayAsResultOfMergeChoiceChange();
    // A choice rewrites the merged text and decides how its region lines up.
    alignBlocks();
}

void TS3UpBlocksContainerViewController::viewDidEndLiveResize(TSLiveResizeView *view)
{
    // New widths rewrap lines, so the blocks are placed again before the top line is restored.
    if (blocksTextLayoutController()) {
        // Layout is enabled in every pane before aligning, because a region's height has to be
        // matched across all of them at their new widths. Without a Blocks layout controller the
        // panes' layout state is left alone here and only the base step runs.
        for (TSTextViewController *pane : textViewControllers())
            pane->setLayoutEnabled(true);
        alignBlocks();
    }
    TSText3UpContainerViewController::viewDidEndLiveResize(view);
}
