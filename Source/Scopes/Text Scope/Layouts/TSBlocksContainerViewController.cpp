/*
 * Plugs the Blocks pane, scroll and layout controllers into the two-pane base through its factory
 * methods, and calls alignBlocks() when a comparison is presented and when a live resize ends. The
 * two moments order their work differently: a presentation lets the base fill the panes first and
 * aligns afterwards, whereas a resize aligns first and lets the base finish. Both skip the
 * alignment while no layout controller is set.
 */
#include "TSBlocksContainerViewController.h"

#include "TSBlocksSyncScrollController.h"
#include "TSBlocksTextLayoutController.h"
#include "TSBlocksTextViewController.h"
#include "VLTextView.h"

TSBlocksTextLayoutController *TSBlocksContainerViewController::blocksTextLayoutController() const
{
    // The cast is unchecked and relies on textLayoutController() holding what
    // makeTextLayoutController() below made; null stays null, so callers test the result.
    return static_cast<TSBlocksTextLayoutController *>(textLayoutController());
}

TSText2UpTextViewController *TSBlocksContainerViewController::makeTextViewController()
{
    return new TSBlocksTextViewController(this);
}

TSSyncScrollController *TSBlocksContainerViewController::makeSyncScrollController()
{
    return new TSBlocksSyncScrollController(this);
}

TSText2UpLayoutController *
TSBlocksContainerViewController::makeTextLayoutController(TSTextLayoutMarkerController *layoutMarkerController)
{
    return new TSBlocksTextLayoutController(textViewControllerA(), textViewControllerB(), layoutMarkerController, this);
}

void TSBlocksContainerViewController::presentDifferenceData()
{
    // Comes first because it puts the new texts and their folding into the panes, and the blocks
    // are placed against those lines.
    TSText2UpContainerViewController::presentDifferenceData();
    // New markers: every block is placed again.
    if (TSBlocksTextLayoutController *layout = blocksTextLayoutController())
        layout->alignBlocks();
    for (TSTextViewController *pane : textViewControllers())
        pane->textView()->update();
}

void TSBlocksContainerViewController::viewDidEndLiveResize(TSLiveResizeView *view)
{
    // New widths rewrap lines, so the blocks are placed again before the top line is restored.
    if (TSBlocksTextLayoutController *layout = blocksTextLayoutController()) {
        // Layout is enabled in every pane before alignBlocks() runs, since the alignment spans
        // both sides.
        for (TSTextViewController *pane : textViewControllers())
            pane->setLayoutEnabled(true);
        layout->alignBlocks();
    }
    TSText2UpContainerViewController::viewDidEndLiveResize(view);
}
