/*
 * Finds the pane or text view that shows a given text, judged by the layout at the moment of the
 * call. Nothing is cached, so an answer holds only until the layout changes, and without a layout
 * the answers are null or false. In the Unified layout the controller lookup returns the one pane
 * whatever the index, while the view lookup is stricter.
 */
#include "TSTextScopePanes.h"

#include "TSTextScopeViewController.h"
#include "VLComparisonIndex.h"
#include "VLTextView.h"

bool TSTextScopePanes::isThreeWayMerge() const
{
    const TSTextABViewController *layout = m_scope.detailViewController();
    return layout && layout->isMergeLayout();
}

TSTextViewController *TSTextScopePanes::textViewControllerForComparisonIndex(const QString &comparisonIndex) const
{
    const TSTextABViewController *layout = m_scope.detailViewController();
    if (!layout)
        return nullptr;
    const QList<TSTextViewController *> panes = layout->textViewControllers();
    // value(0) gives null when the list of panes is empty.
    if (layout->isUnifiedLayout())
        return panes.value(0);
    for (TSTextViewController *pane : panes) {
        if (pane->comparisonIndex() == comparisonIndex)
            return pane;
    }
    return nullptr;
}

VLTextView *TSTextScopePanes::textViewForComparisonKey(const QString &comparisonIndex) const
{
    TSTextABViewController *layout = m_scope.detailViewController();
    if (!layout)
        return nullptr;
    const int mode = layout->mode();
    // A and B have views of their own only in modes 2 and 3, so asking for A in mode 1 gives null.
    // An index of no known kind gives null too.
    const bool wanted = VLComparisonIndexIsMerged(comparisonIndex)                       ? isThreeWayMerge()
        : VLComparisonIndexIsA(comparisonIndex) || VLComparisonIndexIsB(comparisonIndex) ? mode == 2 || mode == 3
        : VLComparisonIndexIsUnified(comparisonIndex)                                    ? layout->isUnifiedLayout()
                                                                                         : false;
    return wanted ? layout->textViewWithComparisonIndex(comparisonIndex) : nullptr;
}

bool TSTextScopePanes::layoutMarkerIsVisible(const TSTextLayoutMarker::Pointer &marker) const
{
    TSTextABViewController *layout = m_scope.detailViewController();
    if (!marker || !layout)
        return false;
    const QString side = marker->isMergedMarker() ? VLComparisonIndexMergedKey : marker->comparisonIndex();
    const bool onePane = layout->mode() == 1;
    // A range is only valid in the text it was measured in. In mode 1 a marker of A is tested by
    // mergedUnifiedRange in the unified view, in mode 2 by mergedRange in A's view; a merged
    // marker uses mergedRange in either.
    const bool unifiedText = onePane && (VLComparisonIndexIsA(side) || VLComparisonIndexIsB(side));
    const VLRange range = unifiedText ? marker->mergedUnifiedRange() : marker->mergedRange();
    VLTextView *textView = layout->textViewWithComparisonIndex(unifiedText ? VLComparisonIndexUnifiedKey : side);
    if (!textView)
        return false;
    return !VLIntersectionRange(range, textView->visibleCharactersRange(), false).isNotFound();
}
