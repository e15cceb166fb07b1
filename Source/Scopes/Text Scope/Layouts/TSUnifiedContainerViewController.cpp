/*
 * Backs a text layout that shows both sides in a single pane, adding to the base container only
 * what that pane needs. The pane is created with the scope's defaults and later fetched through a
 * checked cast, so the selection and gutter calls do nothing when it is absent. A live resize is a
 * pair of calls sharing one stored anchor: the start records it and suspends layout, the end
 * resumes layout, scrolls back to it and clears it.
 */
#include "TSUnifiedContainerViewController.h"

#include "VLComparisonIndex.h"

#include "TSArrayController.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSTextScopeScrollStateDescriptor.h"
#include "TSUnifiedLineNumbersView.h"
#include "TSUnifiedTextViewController.h"
#include "VLLineNumbersView.h"
#include "VLTextView.h"

// The defaults are handed over before the pane is returned, ahead of any use by the caller. A
// parent that is no data controller host leaves the pane's own settings alone, while a host
// without defaults passes an empty map.
TSText1UpTextViewController *TSUnifiedContainerViewController::makeTextViewController()
{
    auto *pane = new TSUnifiedTextViewController(this);
    // A pane reads the scope's settings (line numbers, wrapping) once, when its view loads.
    if (const auto *scope = dynamic_cast<const TSTextScopeDataControllerHost *>(parent()))
        pane->setScopeDefaults(scope->scopeDefaults().value_or(QVariantMap()));
    return pane;
}

TSUnifiedTextViewController *TSUnifiedContainerViewController::unifiedTextViewController() const
{
    return qobject_cast<TSUnifiedTextViewController *>(textViewController());
}

std::unique_ptr<TSTextScopeScrollStateDescriptor> TSUnifiedContainerViewController::currentScrollState() const
{
    auto state = std::make_unique<TSTextScopeScrollStateDescriptor>();
    VLTextView *text = textViewWithComparisonIndex(VLComparisonIndexUnifiedKey);
    // One text serves both sides, so B simply repeats A's range. With no view or an empty text the
    // descriptor keeps its initial ranges.
    if (text && !text->string().isEmpty()) {
        state->visibleRangeA = text->visibleCharactersRange();
        state->visibleRangeB = state->visibleRangeA;
    }
    if (TSArrayController *changes = changeSelectionController())
        state->selectedLayoutMarkerPairIndex = changes->selectionIndex();
    return state;
}

bool TSUnifiedContainerViewController::automaticChangeSelectionEnabled() const
{
    TSUnifiedTextViewController *pane = unifiedTextViewController();
    return pane && pane->selectsWhileScrolling();
}

void TSUnifiedContainerViewController::setAutomaticChangeSelectionEnabled(bool enabled)
{
    if (TSUnifiedTextViewController *pane = unifiedTextViewController())
        pane->setSelectsWhileScrolling(enabled);
}

void TSUnifiedContainerViewController::clearDiffDependantDisplayForComparisonIndex(const QString &)
{
    TSText1UpTextViewController *pane = textViewController();
    if (!pane)
        return;
    // The comparison index is ignored because the single pane shows both sides.
    pane->invalidateTextLayout();
    pane->textView()->update();
    if (VLLineNumbersView *gutter = pane->lineNumbersView())
        gutter->update();
}

void TSUnifiedContainerViewController::presentDifferenceData()
{
    TSText1UpContainerViewController::presentDifferenceData();
    // The two columns fit the larger of the sides' last numbers, not the unified text's line count.
    if (TSUnifiedTextViewController *pane = unifiedTextViewController())
        if (TSUnifiedLineNumbersView *gutter = pane->unifiedLineNumbersView())
            gutter->adjustWidthToFitNumbersOfLinesOfSides();
}

void TSUnifiedContainerViewController::viewWillStartLiveResize(TSLiveResizeView *view)
{
    TSText1UpContainerViewController::viewWillStartLiveResize(view);
    // The anchor is taken before layout is switched off below, while the view still matches its
    // text layout.
    m_scrollInfo = TSLiveResizeScrollInfo::anchorForSides(
        {{VLComparisonIndexUnifiedKey, textViewWithComparisonIndex(VLComparisonIndexUnifiedKey)}});
    for (TSTextViewController *pane : textViewControllers())
        pane->setLayoutEnabled(false);
}

void TSUnifiedContainerViewController::viewDidEndLiveResize(TSLiveResizeView *view)
{
    // Layout must be back on and the old one discarded before the anchor is turned into a point,
    // or the point would belong to the width before the resize.
    for (TSTextViewController *pane : textViewControllers()) {
        pane->setLayoutEnabled(true);
        pane->invalidateTextLayout();
    }
    TSText1UpTextViewController *pane = textViewController();
    if (m_scrollInfo && pane)
        pane->scrollTextViewToPoint(m_scrollInfo->restoredScrollPoint(pane->textView()));
    // Without an anchor the next end call scrolls nothing, even if no start came before it.
    m_scrollInfo.reset();
    for (TSTextViewController *each : textViewControllers()) {
        each->textView()->update();
        if (VLLineNumbersView *gutter = each->lineNumbersView())
            gutter->update();
    }
    TSText1UpContainerViewController::viewDidEndLiveResize(view);
}
