/*
 * Answers the merged pane's layout manager and gutter on what to draw for a region and in which
 * colour. Colours come from TS3UpPaneColours, with this controller passed as the pane. The border
 * rules are its own: the text judges by laid-out height and by the preceding region in the
 * arranged changes, the gutter by the merged range's length alone. Keys and word-level edits
 * depend first on whether this pane's comparison index is the merged one.
 */
#include "TS3UpUnifiedMergedTextViewController.h"

#include "TS3UpPaneColours.h"
#include "TSText3UpLineNumbersView.h"
#include "TSTextLayoutManager.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextLayoutMarkerTheme.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "VLComparisonIndex.h"

// An empty region is laid out one point high.
static constexpr double kMergedEmptyRegionHeight = 1.0;

VLLineNumbersView *TS3UpUnifiedMergedTextViewController::makeLineNumbersView()
{
    return new TSText3UpLineNumbersView;
}

QList<VLTextEdit::Pointer>
TS3UpUnifiedMergedTextViewController::layoutManagerTextEditItemsForCharacterRange(TSTextLayoutManager *layoutManager,
                                                                                  VLRange range)
{
    if (VLComparisonIndexIsMerged(comparisonIndex()))
        return {};
    return TSText2UpTextViewController::layoutManagerTextEditItemsForCharacterRange(layoutManager, range);
}

// Measures the layout, not the range: the line fragments of the merged range together may be at
// most 1 point high. A null marker gives false, which leads to no top or bottom line.
static bool isEmptyInResult(TSTextLayoutManager *layoutManager, const TSTextLayoutMarker::Pointer &merged)
{
    return merged
        && layoutManager->lineFragmentRectUnionForRange(merged->mergedRange(), merged).height()
        <= kMergedEmptyRegionHeight;
}

// Top and bottom get the same verdict, from this region's height and that of the region one place
// earlier. If regions 4, 5 and 6 are empty and 3 is not, 4 gets its lines while 5 and 6 get none.
bool TS3UpUnifiedMergedTextViewController::layoutManagerShouldDrawBorder(TSTextLayoutManager *layoutManager,
                                                                         unsigned edge,
                                                                         const TSTextLayoutMarker::Pointer &marker)
{
    if (edge != TSTextLayoutMarkerEdgeTop && edge != TSTextLayoutMarkerEdgeBottom)
        return true;
    if (!changeSelectionController() || !marker)
        return false;
    const QVariantList &changes = changeSelectionController()->arrangedObjects();
    const auto pair = TSTextLayoutMarkerPair::ofMarker(*marker);
    const qsizetype index = changeIndexOfMarker(*marker);
    // A marker outside the changes keeps its lines. This return must stay ahead of the first
    // dereference of pair.
    if (index < 0)
        return true;
    if (!isEmptyInResult(layoutManager, TSMergedMarkerOfPair(*pair)))
        return false;
    // The first change has no predecessor, and index - 1 would be out of range.
    if (index == 0)
        return true;
    // value() gives a null pointer if the entry holds another type; the region then keeps its
    // lines.
    const auto previous = changes.at(index - 1).value<TSTextLayoutMarkerPair::Pointer>();
    // Two empty regions in a row share the one line between them.
    return !previous || !isEmptyInResult(layoutManager, TSMergedMarkerOfPair(*previous));
}

// Neighbours play no part here, unlike in the text: two empty regions in a row both get top and
// bottom lines. The right edge is drawn for every region, the left for none.
bool TS3UpUnifiedMergedTextViewController::lineNumbersViewShouldDrawBorder(TSTextLineNumbersView *, unsigned edge,
                                                                           const TSTextLayoutMarker &marker)
{
    if (edge == TSTextLayoutMarkerEdgeTop || edge == TSTextLayoutMarkerEdgeBottom)
        return marker.mergedRange().length == 0;
    return edge == TSTextLayoutMarkerEdgeRight;
}

// With Meta held the key reaches the base even in the merged pane. Without it, false is returned
// before the base's key handling can take a typed character.
bool TS3UpUnifiedMergedTextViewController::textViewKeyDown(TSTextView *textView, QKeyEvent *event)
{
    // The merged text is typed in: space and Tab are its own, the merge keys stay the merge's.
    if (VLComparisonIndexIsMerged(comparisonIndex()) && !(event->modifiers() & Qt::MetaModifier))
        return false;
    return TSText2UpTextViewController::textViewKeyDown(textView, event);
}

QColor TS3UpUnifiedMergedTextViewController::layoutManagerLineRangeBackgroundColorForLayoutMarker(
    TSTextLayoutManager *, const TSTextLayoutMarker &marker)
{
    // The false asks for the text group's member; a null theme becomes an invalid colour.
    const TSTextLayoutMarkerTheme *theme = TS3UpPaneColours::regionTheme(*this, marker, false);
    return theme ? theme->backgroundColor : QColor();
}

QColor TS3UpUnifiedMergedTextViewController::layoutManagerBorderColorForLayoutMarker(TSTextLayoutManager *,
                                                                                     const TSTextLayoutMarker &marker)
{
    return TS3UpPaneColours::borderColor(*this, marker);
}

QColor TS3UpUnifiedMergedTextViewController::layoutManagerInsertionPointColor(TSTextLayoutManager *,
                                                                              const TSTextLayoutMarker &marker)
{
    return TS3UpPaneColours::insertionPointColor(*this, marker);
}

QColor TS3UpUnifiedMergedTextViewController::layoutManagerTextColorForLayoutMarker(TSTextLayoutManager *,
                                                                                   const TSTextLayoutMarker &marker)
{
    return TS3UpPaneColours::textColor(*this, marker);
}

QColor
TS3UpUnifiedMergedTextViewController::lineNumbersViewBackgroundColorForLayoutMarker(TSTextLineNumbersView *,
                                                                                    const TSTextLayoutMarker &marker)
{
    return TS3UpPaneColours::gutterBackgroundColor(*this, marker);
}

QColor TS3UpUnifiedMergedTextViewController::lineNumbersViewBorderColorForLayoutMarker(TSTextLineNumbersView *,
                                                                                       const TSTextLayoutMarker &marker)
{
    return TS3UpPaneColours::borderColor(*this, marker);
}
