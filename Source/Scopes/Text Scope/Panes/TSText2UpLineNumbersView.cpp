/*
 * Paints a side-by-side gutter in separate passes: a colour fill behind each visible change, then
 * the numbers and marks, and change borders where a subclass asks for them. Markers come from the
 * data source, colours and the other sides' views from the delegate. Rectangles are measured in
 * text view coordinates and converted to the gutter's before drawing. Subclasses alter the look
 * through the virtual fill and border hooks.
 */
#include "TSText2UpLineNumbersView.h"

#include "TSText2UpLineNumbersViewDatasource.h"
#include "TSText2UpLineNumbersViewDelegate.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextLineNumbersViewDatasource.h"
#include "TSTextLineNumbersViewDelegate.h"
#include "VLStringEnumeration.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QPainter>

TSText2UpLineNumbersViewDatasource *TSText2UpLineNumbersView::twoUpDatasource() const
{
    // A cross-cast: the data source is known by the plain gutter interface, and one that does not
    // also implement the side-by-side interface gives null here.
    return dynamic_cast<TSText2UpLineNumbersViewDatasource *>(datasource());
}

TSText2UpLineNumbersViewDelegate *TSText2UpLineNumbersView::twoUpDelegate() const
{
    return dynamic_cast<TSText2UpLineNumbersViewDelegate *>(tsDelegate());
}

bool TSText2UpLineNumbersView::_shouldDrawFillForLayoutMarker(const TSTextLayoutMarker &marker) const
{
    // A change with no text on this side has a merged range of length 0 and gets no fill.
    return marker.mergedRange().length > 0;
}

void TSText2UpLineNumbersView::_drawFillInRect(QPainter *painter, const QRectF &rect, const TSTextLayoutMarker &marker)
{
    const QColor color
        = tsDelegate() ? tsDelegate()->lineNumbersViewBackgroundColorForLayoutMarker(this, marker) : QColor();
    // An invalid colour, from the delegate or for want of one, leaves the background as it is.
    if (color.isValid())
        painter->fillRect(rect, color);
}

void TSText2UpLineNumbersView::_drawFillBordersInRect(QPainter *, const QRectF &, const TSTextLayoutMarker &)
{
}

void TSText2UpLineNumbersView::drawBackgroundInRect(QPainter *painter, const QRectF &rect)
{
    // The base background goes first, so that the fills lie on top of it.
    TSTextLineNumbersView::drawBackgroundInRect(painter, rect);
    for (const TSTextLayoutMarker::Pointer &marker : visibleInequalityLayoutMarkers()) {
        if (!_shouldDrawFillForLayoutMarker(*marker))
            continue;
        _drawFillInRect(painter, convertRectFromTextView(lineFragmentRectUnionForLayoutMarker(marker), textView()),
                        *marker);
    }
}

TSTextLayoutMarker::Pointer TSText2UpLineNumbersView::_layoutMarkerForLineNumber(VLInteger lineNumber)
{
    TSText2UpLineNumbersViewDatasource *source = twoUpDatasource();
    return source ? source->lineNumbersViewLayoutMarkerForLineNumber(this, lineNumber) : nullptr;
}

void TSText2UpLineNumbersView::drawLineNumber(QPainter *painter, VLInteger number, VLRange range, const QRectF &rect,
                                              const VLTextAttributes &attributes)
{
    // Every other line shows one less than its place, the padding line being the first.
    if (!showsNumberForLine(number))
        return;
    // The lookup uses the number as shown, not the line's place: for the fifth line, 4 is both
    // looked up and drawn, while the range and rectangle remain those of the fifth line.
    const TSTextLayoutMarker::Pointer marker = _layoutMarkerForLineNumber(number - 1);
    if (!marker) {
        TSTextLineNumbersView::drawLineNumber(painter, number - 1, range, rect, attributes);
        return;
    }
    TSTextLineNumbersView::drawLineNumber(painter, number - 1, range, rect,
                                          numberAttributesForLayoutMarker(*marker, attributes));
    // The mark has its own column, set in from the right edge. With a width of 60, a margin of 4
    // and a marker width of 10, it starts at x = 46 and ends at 56.
    drawMarkForLayoutMarker(
        painter, *marker, range,
        QRectF(width() - rightAlignmentMargin() - markerWidth(), rect.y(), markerWidth(), rect.height()));
}

// Overridden to draw nothing, so the extra line fragment has no number in this gutter.
void TSText2UpLineNumbersView::drawLineNumberInExtraLineFragmentRect(QPainter *, VLInteger, bool)
{
}

void TSText2UpLineNumbersView::drawBordersInRect(QPainter *painter, const QRectF &)
{
    if (!drawsChangeBorders() || !textView())
        return;
    TSText2UpLineNumbersViewDelegate *delegate = twoUpDelegate();
    const VLTextStorage *storage = textView()->textStorage();
    const QString &string = storage->string();
    const auto length = VLInteger(string.size());
    for (const TSTextLayoutMarker::Pointer &marker : visibleInequalityLayoutMarkers()) {
        if (marker->type() != TSTextLayoutMarkerTypeChange)
            continue;
        QRectF rect = convertRectFromTextView(lineFragmentRectUnionForLayoutMarker(marker), textView());
        // A height of exactly 1 point stands for a change with no lines of its own here, so its
        // height has to be taken from the other sides. Taller changes keep their own rectangle.
        if (rect.height() == 1.0 && delegate) {
            const QMap<QString, VLTextView *> siblingViews = delegate->siblingTextViewsForLineNumbersView(this);
            VLTextView *siblingView = delegate->siblingTextViewForLineNumbersView(this);
            QRectF siblings;
            const VLTextComparisonItem::SiblingMap siblingMarkers = marker->siblings();
            for (auto it = siblingMarkers.cbegin(); it != siblingMarkers.cend(); ++it) {
                const auto sibling = std::dynamic_pointer_cast<TSTextLayoutMarker>(it.value());
                // A sibling counts only if a view is known for it: the map is asked by comparison
                // index first, and the single sibling view serves for an index the map lacks.
                if (!sibling || !siblingViews.value(it.key(), siblingView))
                    continue;
                siblings |= lineFragmentRectUnionForLayoutMarker(sibling);
            }
            // The union is in the coordinates of the sibling's text view, so it is converted from
            // that view, or from this one when there is no sibling.
            QRectF s = convertRectFromTextView(siblings, siblingView ? siblingView : textView());
            const auto triplet = std::dynamic_pointer_cast<TSTextLayoutMarkerTriplet>(marker->triplet());
            // Moving only the top edge down makes the rectangle one point shorter, for a triplet
            // whose merged marker holds no text.
            if (triplet && triplet->markerMerged() && triplet->markerMerged()->mergedRange().length == 0)
                s.adjust(0, 1, 0, 0);
            const VLRange merged = marker->mergedRange();
            // True when more text follows the empty change. In a text of length 10, location 4
            // gives 5 < 10 and passes, while location 9 gives 10 < 10 and does not.
            const bool before = merged.location + merged.length + 1 < length;
            // Near the end of the text the change still counts if it directly follows a line
            // break. The bounds on the location come first because they keep the index location -
            // 1 inside the string.
            const bool afterBreak = merged.location > 0 && merged.location <= length
                && VLCharacterIsLineTerminator(string.at(qsizetype(merged.location - 1)).unicode());
            // The block is moved up by its full height, so that it ends where the one-point line
            // stood: with the line at y = 50 and a sibling height of 30, it covers 20 to 50.
            // Otherwise it grows downwards from the line.
            if (before || afterBreak)
                rect.translate(0, -s.height());
            rect.setHeight(s.height());
        }
        _drawFillBordersInRect(painter, rect, *marker);
    }
}
