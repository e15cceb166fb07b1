/*
 * Paints separator bands over the room that the layout left beside taller changes of the other
 * pane. drawOverText() takes the other side's visible changes from the data source, finds this
 * side's marker for each, and brings the other side's rectangle into this view's document. A
 * change without lines here gets a band as tall as the other block; otherwise the band fills what
 * lies between the bottoms of the two blocks. Without a data source, a Blocks delegate or a valid
 * colour nothing is painted.
 */
#include "TSBlocksTextView.h"

#include "TSBlocksTextViewDatasource.h"
#include "TSBlocksTextViewDelegate.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLScrollView.h"
#include "VLTextStorage.h"
#include "VLTextViewDelegate.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// A simple band is inset by half the border line width at top and bottom, so
// the neighbouring blocks' edges stay visible.
static constexpr double kSimpleBandInset = 1.0;
// A band before a following block that is empty on both sides stops short,
// leaving that block's one-point mark visible.
static constexpr double kTrailingShortening = 1.0;

TSBlocksTextViewDelegate *TSBlocksTextView::blocksDelegate() const
{
    // Null when no delegate is set or the delegate is of another kind, so callers test the result.
    return dynamic_cast<TSBlocksTextViewDelegate *>(delegate());
}

VLRange TSBlocksTextView::visibleWholeLinesRange() const
{
    const VLRange visible = visibleCharactersRange();
    const VLLineRangeTable &lines = textStorage()->lineRanges();
    const VLInteger length = textStorage()->length();
    if (lines.empty())
        return visible;
    const auto lineHolding = [&lines](VLInteger index) {
        // The first line that starts after the index follows the line that holds it. With lines
        // starting at 0, 10 and 25, index 12 finds 25 and steps back to 10; index 10 also gives
        // 10. The index must not lie before the first line, or there is nothing to step back to.
        const auto after = std::ranges::upper_bound(lines, index, {}, &VLRange::location);
        return *std::prev(after);
    };
    VLInteger start = visible.location;
    if (start > 0)
        start = lineHolding(std::min(start, length) - 1).location;
    VLInteger end = visible.end();
    if (end < length)
        end = lineHolding(end).end();
    return {start, end - start};
}

TSTextLayoutMarker::Pointer TSBlocksTextView::paddedSiblingOfMarker(const TSTextLayoutMarker &marker,
                                                                    VLInteger textLength)
{
    const auto pair = std::dynamic_pointer_cast<TSTextLayoutMarkerPair>(marker.pair());
    if (!pair || pair->mergeChoice() != TSTextLayoutMarkerPairMergeChoiceNone)
        return nullptr;
    auto sibling = std::dynamic_pointer_cast<TSTextLayoutMarker>(marker.sibling());
    if (!sibling)
        return nullptr;
    const VLRange range = sibling->mergedRange();
    // A marker that starts at the very end of the text is refused even when it is empty: with
    // length 40, an empty marker at 40 gives null and one at 39 passes.
    if (range.location >= textLength || range.end() > textLength)
        return nullptr;
    return sibling;
}

bool TSBlocksTextView::_isSimpleBlockSeparator(const TSTextLayoutMarker &marker)
{
    const auto sibling = std::dynamic_pointer_cast<TSTextLayoutMarker>(marker.sibling());
    // Two empty sides are not a simple separator, since there is no block to match.
    return sibling && sibling->mergedRange().length == 0 && marker.mergedRange().length > 0;
}

double TSBlocksTextView::documentTopInScrollView(const VLTextView *view)
{
    const VLScrollView *scrollView = view ? enclosingVLScrollView(view) : nullptr;
    if (!scrollView)
        return 0;
    // The document origin is the document point at the view's top left corner. A view at 0 with
    // origin -12 starts 12 down; scrolled to origin 300 it would give -300, which is cut to 0.
    const double top = view->mapTo(scrollView, QPointF()).y() - documentOrigin(view).y();
    return std::max(0.0, top);
}

QRectF TSBlocksTextView::convertRectFromTextView(const QRectF &rect, const VLTextView *textView) const
{
    // Goes from document to view coordinates, across through the window, and back into this
    // document. Both views must be in the same window, because the mapping needs a common
    // ancestor. The size is kept as it is.
    const QPointF inTextView = rect.topLeft() - documentOrigin(textView);
    const QPointF inThis = mapFrom(window(), textView->mapTo(window(), inTextView));
    return QRectF(inThis + documentOrigin(this), rect.size());
}

void TSBlocksTextView::drawOverText(QPainter *painter, const QRectF &)
{
    TSBlocksTextViewDelegate *delegate = blocksDelegate();
    if (!m_datasource || !delegate)
        return;
    const QList<TSTextLayoutMarker::Pointer> markers
        = m_datasource->textViewVisibleSiblingTextLayoutMarkersOfType(this, TSTextLayoutMarkerTypeChange);
    const VLTextView *sibling = delegate->siblingTextViewForTextView(this);
    if (markers.isEmpty() || !sibling)
        return;
    const VLInteger length = textStorage()->length();
    // The converted rectangle still carries the sibling's own starting offset. With 12 here and 0
    // there, it moves down by 12 to match this pane.
    const double shift = documentTopInScrollView(this) - documentTopInScrollView(sibling);
    const double width = frameSize().width();
    for (const TSTextLayoutMarker::Pointer &marker : markers) {
        const TSTextLayoutMarker::Pointer own = paddedSiblingOfMarker(*marker, length);
        if (!own)
            continue;
        const QRectF other = delegate->textViewLineFragmentUnionRectForLayoutMarker(this, marker);
        const QRectF otherHere = convertRectFromTextView(other, sibling).translated(0, shift);
        if (_isSimpleBlockSeparator(*marker)) {
            const double top = otherHere.y() + (other.y() - std::floor(other.y()));
            _drawBlockSeparatorBackgroundInRect(painter, QRectF(0, top, width, otherHere.height()), true);
            continue;
        }
        const QRectF here = delegate->textViewLineFragmentUnionRectForLayoutMarker(this, own);
        // A band is needed just where the other block is taller. If this block spans 100 to 140
        // and the other 100 to 160, the band runs from 140 to 160.
        if (otherHere.height() <= here.height())
            continue;
        double bottom = otherHere.bottom();
        const TSTextLayoutMarker::Pointer following = m_datasource->followingLayoutMarkerForLayoutMarker(own);
        const auto followingSibling
            = following ? std::dynamic_pointer_cast<TSTextLayoutMarker>(following->sibling()) : nullptr;
        // In the example above, a following block that is empty on both sides ends the band at
        // 159.
        if (following && following->mergedRange().length == 0 && followingSibling
            && followingSibling->mergedRange().length == 0)
            bottom -= kTrailingShortening;
        _drawBlockSeparatorBackgroundInRect(painter, QRectF(0, here.bottom(), width, bottom - here.bottom()), false);
    }
}

void TSBlocksTextView::_drawBlockSeparatorBackgroundInRect(QPainter *painter, const QRectF &rect, bool isSimple)
{
    const QColor color = blocksDelegate() ? blocksDelegate()->separatorFillColorForTextView(this) : QColor();
    if (!color.isValid())
        return;
    // The inset comes off both edges: a simple band 20 high fills 18.
    const double inset = isSimple ? kSimpleBandInset : 0;
    painter->fillRect(rect.adjusted(0, inset, 0, -inset), color);
}
