/*
 * Supplies the Blocks layout's own panes, scroll controller and layout controller to the
 * side-by-side container, and has the blocks placed again after new difference data or a finished
 * resize. The present functions let the base do its work first and then set the gutter's right
 * border to 0 or 1, according to what is being presented.
 */
#include "TSBlocksContainerViewController.h"

#include "VLComparisonIndex.h"

#include "TSBlocksSyncScrollController.h"
#include "TSBlocksTextLayoutController.h"
#include "TSBlocksTextViewController.h"
#include "TSTextScopeDataControllerHost.h"
#include "VLTextView.h"


TSBlocksTextLayoutController *TSBlocksContainerViewController::blocksTextLayoutController() const
{
    // The cast is unchecked and relies on makeTextLayoutController: an override of it must still
    // return a TSBlocksTextLayoutController. A null controller stays null, which callers test for.
    return static_cast<TSBlocksTextLayoutController *>(textLayoutController());
}

TSBlocksTextViewController *TSBlocksContainerViewController::makePane()
{
    // The settings are handed over before the pane is returned, thus before anyone can load its
    // view. A host without defaults gives an empty map; under a parent that is not a host nothing
    // is set.
    auto *pane = new TSBlocksTextViewController(this);
    // A pane reads the scope's settings (line numbers, wrapping) once, when its view loads.
    if (const auto *scope = dynamic_cast<const TSTextScopeDataControllerHost *>(parent()))
        pane->setScopeDefaults(scope->scopeDefaults().value_or(QVariantMap()));
    return pane;
}

TSText2UpTextViewController *TSBlocksContainerViewController::makeTextViewControllerA()
{
    return makePane();
}

TSText2UpTextViewController *TSBlocksContainerViewController::makeTextViewControllerB()
{
    return makePane();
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

void TSBlocksContainerViewController::setGutterRightBorder(const QString &comparisonIndex, double width)
{
    // A side that has no pane is left alone.
    if (TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex))
        pane->setGutterRightBorderWidth(width);
}

void TSBlocksContainerViewController::presentTextViewWithComparisonIndex(const QString &comparisonIndex)
{
    TSText2UpContainerViewController::presentTextViewWithComparisonIndex(comparisonIndex);
    setGutterRightBorder(comparisonIndex, 0);
}

void TSBlocksContainerViewController::presentStringForIndex(const QString &comparisonIndex, bool applyTheme)
{
    TSText2UpContainerViewController::presentStringForIndex(comparisonIndex, applyTheme);
    setGutterRightBorder(comparisonIndex, 1);
}

void TSBlocksContainerViewController::presentLoadingABPlaceholderView()
{
    TSText2UpContainerViewController::presentLoadingABPlaceholderView();
    setGutterRightBorder(VLComparisonIndexAKey, 0);
    setGutterRightBorder(VLComparisonIndexBKey, 0);
}

void TSBlocksContainerViewController::presentDifferenceData()
{
    TSText2UpContainerViewController::presentDifferenceData();
    setGutterRightBorder(VLComparisonIndexAKey, 1);
    setGutterRightBorder(VLComparisonIndexBKey, 1);
    // New markers: every block is placed again.
    if (TSBlocksTextLayoutController *layout = blocksTextLayoutController())
        layout->alignBlocks();
    // Aligning moves lines within the text, so the panes' text views are redrawn after it.
    for (TSTextViewController *pane : textViewControllers())
        pane->textView()->update();
}

void TSBlocksContainerViewController::viewDidEndLiveResize(TSLiveResizeView *view)
{
    // New widths rewrap lines, so the blocks are placed again before the top line is restored.
    if (TSBlocksTextLayoutController *layout = blocksTextLayoutController()) {
        // Blocks are placed by measured line heights, so layout must be on in the panes before
        // alignBlocks runs.
        for (TSTextViewController *pane : textViewControllers())
            pane->setLayoutEnabled(true);
        layout->alignBlocks();
    }
    TSText2UpContainerViewController::viewDidEndLiveResize(view);
}
