/*
 * Supplies syntax colours to a layout that colours its panes itself.
 * colourMergeAndFollowItsHighlighting() registers one callback for the reps of A, B and the
 * combined text, then colours once with what is already there. The callback tells by the rep's
 * identity whether the sides or the merged pane need colouring.
 */
#include "TSTextLayoutSyntaxColours.h"

#include "TS3UpSyntaxColours.h"
#include "TSCombinedTextRepOfController.h"
#include "TSScopeViewController.h"
#include "TSTextABViewController.h"
#include "VLComparisonIndex.h"

TSTextLayoutSyntaxColours::TSTextLayoutSyntaxColours(TSTextABViewController &layout)
    : m_layout(layout)
{
}

QString TSTextLayoutSyntaxColours::preferredContentTypeOfScope() const
{
    const auto *scope = dynamic_cast<const TSScopeViewController *>(m_layout.parent());
    return scope ? scope->preferredContentType() : QString();
}

std::shared_ptr<TSLSyntaxHighlightingInformation>
TSTextLayoutSyntaxColours::highlightingOfSide(const QString &comparisonIndex) const
{
    return TS3UpSyntaxColours::highlightingOfRep(
        TS3UpSyntaxColours::repOfController(m_layout.plainTextRepControllerWithComparisonIndex(comparisonIndex)).get(),
        preferredContentTypeOfScope());
}

void TSTextLayoutSyntaxColours::colourMergeAndFollowItsHighlighting()
{
    const auto combined = TSCombinedTextRepOfController(m_layout.plainTextRepControllerMerged());
    TS3UpSyntaxColours::observeHighlighting(
        {TS3UpSyntaxColours::repOfController(m_layout.plainTextRepControllerA()).get(),
         TS3UpSyntaxColours::repOfController(m_layout.plainTextRepControllerB()).get(), combined.get()},
        this, &TSTextLayoutSyntaxColours::mergeHighlightingDidBecomeAvailable);
    m_layout.applyHighlightingIfPossible();
    // The sides were coloured just above, so passing the combined rep takes the merged branch.
    // With no combined rep, the null falls into the sides' branch, which only applies them again.
    mergeHighlightingDidBecomeAvailable(combined.get());
}

void TSTextLayoutSyntaxColours::mergeHighlightingDidBecomeAvailable(TSTextRep *rep)
{
    const auto combined = TSCombinedTextRepOfController(m_layout.plainTextRepControllerMerged());
    // The combined rep is looked up afresh, so a call for one since replaced only reapplies the
    // sides' colours.
    if (!combined || rep != combined.get()) {
        m_layout.applyHighlightingIfPossible();
        return;
    }
    if (TSTextViewController *merged = m_layout.textViewControllerWithComparisonIndex(VLComparisonIndexMergedKey))
        TS3UpSyntaxColours::colourMergedPane(*merged, m_layout.plainTextRepControllerMerged(),
                                             preferredContentTypeOfScope());
}
