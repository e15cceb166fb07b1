/*
 * Supplies the pane's text view and gutter and answers both when they ask for separator bands. For
 * each visible change region it collects the rects of the region here and in the other panes,
 * notes which sides are empty, and leaves it to TS3UpBlocksSeparators whether and where a band is
 * drawn. The bands are worked out anew on each call, so they follow the current markers and
 * layout.
 */
#include "TS3UpBlocksTextViewController.h"

#include "TS3UpBlocksLineNumbersView.h"
#include "TS3UpBlocksSeparators.h"
#include "TS3UpBlocksTextView.h"
#include "TS3UpMarkerAppearance.h"
#include "TS3UpPaneColours.h"
#include "TSBlocksSeparatorTheme.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutMarkerTheme.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextScopeTheme.h"
#include "VLComparisonIndex.h"
#include "VLLayoutManager.h"
#include "VLLineNumbersView.h"
#include "VLScrollView.h"
#include "VLTextContainer.h"
#include "VLTextStorage.h"

#include <vector>

VLTextView *TS3UpBlocksTextViewController::makeTextView(QSizeF frameSize, std::shared_ptr<VLTextStorage> textStorage,
                                                        std::unique_ptr<VLLayoutManager> layoutManager,
                                                        std::unique_ptr<VLTextContainer> textContainer)
{
    return new TS3UpBlocksTextView(frameSize, std::move(textStorage), std::move(layoutManager),
                                   std::move(textContainer));
}

VLLineNumbersView *TS3UpBlocksTextViewController::makeLineNumbersView()
{
    return new TS3UpBlocksLineNumbersView;
}

// A missing marker counts as empty, just like one with a range of length 0.
static bool threeUpPaneIsEmpty(const TSTextLayoutMarker::Pointer &marker)
{
    return !marker || marker->mergedRange().length == 0;
}

QList<QRectF> TS3UpBlocksTextViewController::blockSeparatorRects(bool inText)
{
    auto *view = qobject_cast<TSBlocksTextView *>(textView());
    if (!view || !layoutMarkerController() || !textLayoutController())
        return {};
    const VLInteger length = view->textStorage()->length();
    const double width = view->frameSize().width();
    QList<QRectF> bands;
    std::vector<QRectF> siblings;
    for (const TSTextLayoutMarker::Pointer &marker :
         layoutMarkerController()->layoutMarkersWithType(TSTextLayoutMarkerTypeChange, view->visibleWholeLinesRange(),
                                                         comparisonIndex(), layoutMarkerRangeSelector())) {
        const VLRange range = marker->mergedRange();
        // A marker reaching past the end of the text is skipped, as there are no lines to measure
        // for it. In a text of length 100 a range ending at 100 is kept and one ending at 101 is
        // not.
        if (range.location > length || range.end() > length)
            continue;
        siblings.clear();
        const VLTextComparisonItem::SiblingMap siblingMarkers = marker->siblings();
        for (const VLTextComparisonItem::Pointer &item : siblingMarkers) {
            const auto sibling = std::dynamic_pointer_cast<TSTextLayoutMarker>(item);
            // Empty siblings are left out, so the region is measured only against panes that have
            // text for it. If none has, the list stays empty.
            if (!threeUpPaneIsEmpty(sibling))
                siblings.push_back(lineFragmentRectUnionForLayoutMarker(sibling));
        }
        const auto triplet = std::dynamic_pointer_cast<TSTextLayoutMarkerTriplet>(marker->triplet());
        // Looks one region ahead, at the single marker sibling() gives and not at all siblings as
        // above. The flag is set only when both the following marker and that sibling exist and
        // are empty; after the last region it is false.
        const TSTextLayoutMarker::Pointer following = followingLayoutMarkerForLayoutMarker(marker);
        const auto followingSibling
            = following ? std::dynamic_pointer_cast<TSTextLayoutMarker>(following->sibling()) : nullptr;
        TS3UpBlocksSeparators::Region region;
        region.own = lineFragmentRectUnionForLayoutMarker(marker);
        region.emptyHere = range.length == 0;
        region.siblings = siblings;
        // Without a triplet the merged text does not count as empty.
        region.emptyInMergedText = triplet && threeUpPaneIsEmpty(triplet->markerMerged());
        region.followingEmptyHereAndInSibling
            = following && threeUpPaneIsEmpty(following) && followingSibling && threeUpPaneIsEmpty(followingSibling);
        region.inMergedPane = isMergedPane();
        // A region may yield no band, so the list can be shorter than the list of markers.
        if (const std::optional<QRectF> band = TS3UpBlocksSeparators::separator(region, 0, width, inText))
            bands.append(*band);
    }
    return bands;
}

QVariant TS3UpBlocksTextViewController::separatorInnerShadow()
{
    // The separator theme may be missing; that and a theme without an inner shadow both give an
    // invalid variant, which the gutter takes as plain bands.
    const auto &separator = theme()->blocksSeparatorTheme;
    return separator && separator->hasInnerShadow ? separator->innerShadow : QVariant();
}

bool TS3UpBlocksTextViewController::shouldDrawMinXBorderInLineNumbersView(TSTextLineNumbersView *)
{
    // Matches the gutter's border widths, where pane A has 0.
    return comparisonIndex() != VLComparisonIndexAKey;
}
