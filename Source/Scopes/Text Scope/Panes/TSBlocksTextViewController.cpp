/*
 * Supplies a Blocks pane with its own view classes and answers what they ask while drawing.
 * Questions about the other side go through the sibling pane's controller and the shared marker
 * list, while rectangles and colours come from this controller's geometry and theme. The text view
 * and the line numbers view get the same changes and the same separator colour, so their bands
 * agree. When wrapping changes, the layout controller aligns both panes again.
 */
#include "TSBlocksTextViewController.h"

#include "TSBlocksLayoutManager.h"
#include "TSBlocksLineNumbersView.h"
#include "TSBlocksTextLayoutController.h"
#include "TSBlocksTextView.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "VLTextContainer.h"
#include "VLTextStorage.h"

void TSBlocksTextViewController::viewDidLoad()
{
    TSText2UpTextViewController::viewDidLoad();
    // The text view keeps a plain pointer to this controller and asks it for markers on every
    // paint.
    if (auto *view = qobject_cast<TSBlocksTextView *>(textView()))
        view->setDatasource(this);
}

VLTextView *TSBlocksTextViewController::makeTextView(QSizeF frameSize, std::shared_ptr<VLTextStorage> textStorage,
                                                     std::unique_ptr<VLLayoutManager> layoutManager,
                                                     std::unique_ptr<VLTextContainer> textContainer)
{
    // The new view takes over the layout manager and the container; the arguments are empty
    // afterwards.
    return new TSBlocksTextView(frameSize, std::move(textStorage), std::move(layoutManager), std::move(textContainer));
}

std::unique_ptr<VLLayoutManager> TSBlocksTextViewController::makeLayoutManager()
{
    return std::make_unique<TSBlocksLayoutManager>();
}

VLLineNumbersView *TSBlocksTextViewController::makeLineNumbersView()
{
    return new TSBlocksLineNumbersView;
}

TSTextLayoutMarker::Pointer
TSBlocksTextViewController::followingLayoutMarkerForLayoutMarker(const TSTextLayoutMarker::Pointer &marker) const
{
    if (!marker || !layoutMarkerController())
        return nullptr;
    const TSTextLayoutMarkerPairList &pairs = layoutMarkerController()->layoutMarkerPairs();
    const auto pair = std::dynamic_pointer_cast<TSTextLayoutMarkerPair>(marker->pair());
    // Pairs are found by identity in a search from the front, so the cost grows with the number of
    // pairs. A marker without a pair gets -1 and ends at the next test.
    const qsizetype index = pair ? pairs.indexOf(pair) : -1;
    // With five pairs, index 3 leads to the pair at 4, while index 4 has no successor and gives
    // null.
    if (index < 0 || index + 1 >= pairs.size())
        return nullptr;
    const TSTextLayoutMarkerPair::Pointer &next = pairs.at(index + 1);
    const QString side = marker->comparisonIndex();
    // The answer stays on the marker's own side, so the caller can compare it with ranges in the
    // same text. It can still be null when the next pair has no marker there.
    if (side == QStringLiteral("A"))
        return next->markerA();
    if (side == QStringLiteral("B"))
        return next->markerB();
    // A pair is asked for A and B alone, so the merged marker is reached through the triplet of
    // A's marker. Without an A marker or a triplet the result is null.
    if (side == QStringLiteral("Merged") && next->markerA()) {
        if (const auto triplet = std::dynamic_pointer_cast<TSTextLayoutMarkerTriplet>(next->markerA()->triplet()))
            return triplet->markerMerged();
    }
    return nullptr;
}

QList<TSTextLayoutMarker::Pointer> TSBlocksTextViewController::visibleSiblingChanges(TSTextLayoutMarkerType type) const
{
    TSText2UpTextViewController *sibling = siblingTextViewController();
    // Null when there is no sibling pane or its view is not a Blocks view; the list is then empty
    // and no bands are drawn.
    const auto *siblingView = sibling ? qobject_cast<TSBlocksTextView *>(sibling->textView()) : nullptr;
    if (!siblingView || !layoutMarkerController())
        return {};
    // The visible range and the comparison index must both be the sibling's, because character
    // positions in one text mean nothing in the other. Widening to whole lines keeps a change that
    // lies just past the edge of the view in the list.
    return layoutMarkerController()->layoutMarkersWithType(type, siblingView->visibleWholeLinesRange(),
                                                           sibling->comparisonIndex(), layoutMarkerRangeSelector());
}

QList<TSTextLayoutMarker::Pointer>
TSBlocksTextViewController::textViewVisibleSiblingTextLayoutMarkersOfType(TSBlocksTextView *,
                                                                          TSTextLayoutMarkerType type)
{
    return visibleSiblingChanges(type);
}

QList<TSTextLayoutMarker::Pointer>
TSBlocksTextViewController::lineNumbersViewVisibleSiblingTextLayoutMarkersOfType(TSTextLineNumbersView *,
                                                                                 TSTextLayoutMarkerType type)
{
    // The same list as for the text view, so a band cannot appear in one of the two and be missing
    // in the other.
    return visibleSiblingChanges(type);
}

VLTextView *TSBlocksTextViewController::siblingTextViewForTextView(TSBlocksTextView *)
{
    return siblingTextViewController() ? siblingTextViewController()->textView() : nullptr;
}

QMap<QString, VLTextView *> TSBlocksTextViewController::siblingTextViewsForLineNumbersView(TSTextLineNumbersView *)
{
    QMap<QString, VLTextView *> views;
    const QMap<QString, TSText2UpTextViewController *> siblings = siblingTextViewControllers();
    for (auto sibling = siblings.cbegin(); sibling != siblings.cend(); ++sibling) {
        // Panes without a text view are left out, so the values in the map are not null.
        if (VLTextView *view = sibling.value()->textView())
            views.insert(sibling.key(), view);
    }
    return views;
}

QRectF
TSBlocksTextViewController::textViewLineFragmentUnionRectForLayoutMarker(TSBlocksTextView *,
                                                                         const TSTextLayoutMarker::Pointer &marker)
{
    // Asked while the pane draws: a change's band is whole lines, as they
    // stand now. Laying out the pieces of a long line that hold the
    // change's ends, far above or below the rows drawn, would move the rows
    // below them in the middle of the paint.
    return lineFragmentRectUnionForLayoutMarker(marker, true);
}

// The built-in theme has no separator: padding then takes no fill.
static QColor separatorColor(const TSTextScopeTheme &theme)
{
    return theme.blocksSeparatorTheme ? theme.blocksSeparatorTheme->backgroundColor : QColor();
}

QColor TSBlocksTextViewController::separatorFillColorForTextView(TSBlocksTextView *)
{
    return separatorColor(*theme());
}

bool TSBlocksTextViewController::shouldDrawMinXBorderInLineNumbersView(TSTextLineNumbersView *)
{
    // A pane with any other index, A included, answers false.
    return comparisonIndex() == QLatin1String("B");
}

QColor TSBlocksTextViewController::separatorFillColorForLineNumbersView(TSTextLineNumbersView *)
{
    // Matches the text view's colour, so a band reads as one strip across line numbers and text.
    return separatorColor(*theme());
}

void TSBlocksTextViewController::textViewDidWrapText(VLTextView *textView, bool wrapsText)
{
    // One call places the blocks of both panes, since taller lines in this pane change the gaps
    // needed in the other. With another kind of layout controller the cast gives null and just the
    // inherited handling runs.
    if (auto *layout = qobject_cast<TSBlocksTextLayoutController *>(textLayoutController()))
        layout->alignBlocks();
    TSText2UpTextViewController::textViewDidWrapText(textView, wrapsText);
}
