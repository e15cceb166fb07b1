/*
 * Feeds a pane whose single text holds both sides: it makes edits and markers resolve by their
 * unified ranges and answers the questions of the vertical scroller's slot. Layout events drive
 * the slot: completion sets a flag, invalidation clears it, and both ask the slot to repaint,
 * which then reads the flag through the delegate method. Queries that find no edit or marker
 * controller return empty lists, so they can be made before those are set. removeObservations()
 * takes the pane off the slot before the base class cleans up.
 */
#include "TSText1UpTextViewController.h"

#include "TSTextEditController.h"
#include "TSTextLayoutManager.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLineNumbersView.h"
#include "TSTextScrollerSlot.h"
#include "VLScrollView.h"
#include "VLScroller.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

// Null when the scroll view or its scroller is missing, or when the slot is of another class
// (qobject_cast then gives null), so callers test just the result.
static TSTextScrollerSlot *verticalScrollerSlot(VLScrollView *scrollView)
{
    VLScroller *scroller = scrollView ? scrollView->verticalScroller() : nullptr;
    return scroller ? qobject_cast<TSTextScrollerSlot *>(scroller->slot()) : nullptr;
}

void TSText1UpTextViewController::viewDidLoad()
{
    TSTextViewController::viewDidLoad();
    // Must be the same range that layoutManagerTextEditItemsForCharacterRange() filters by;
    // otherwise the layout manager would place edits at positions other than those it asked for.
    if (TSTextLayoutManager *layoutManager = tsLayoutManager())
        layoutManager->setEditRangeSelector(&VLTextEdit::unifiedCharacterRange);
}

TSTextLayoutMarkerPairList TSText1UpTextViewController::layoutMarkerPairs() const
{
    return layoutMarkerController() ? layoutMarkerController()->layoutMarkerPairs() : TSTextLayoutMarkerPairList();
}

TSTextLayoutMarkerRangeSelector TSText1UpTextViewController::layoutMarkerRangeSelector() const
{
    return &TSTextLayoutMarker::mergedUnifiedRange;
}

TSTextLayoutMarkerRangeSelector TSText1UpTextViewController::layoutMarkerLineNumberRangeSelector() const
{
    return &TSTextLayoutMarker::mergedUnifiedLineNumberRange;
}

QList<TSTextLayoutMarker::Pointer> TSText1UpTextViewController::textLayoutMarkersOfType(TSTextLayoutMarkerType type,
                                                                                        VLRange range)
{
    if (!layoutMarkerController())
        return {};
    // The range counts characters of the unified text, because it is matched through
    // layoutMarkerRangeSelector(). That method is virtual, so an override changes this search too.
    return layoutMarkerController()->layoutMarkersWithType(type, range, QString(), layoutMarkerRangeSelector());
}

QList<VLTextEdit::Pointer> TSText1UpTextViewController::layoutManagerTextEditItemsForCharacterRange(TSTextLayoutManager *,
                                                                                                    VLRange range)
{
    if (!editController())
        return {};
    // Equal edits are left out, so the layout manager receives just the stretches that differ.
    return editController()->itemsExcludingType(VLTextEditTypeEqual, range, &VLTextEdit::unifiedCharacterRange);
}

void TSText1UpTextViewController::scrollTextViewToPoint(QPointF point)
{
    if (scrollView())
        scrollView()->scrollToNewPoint(point);
}

void TSText1UpTextViewController::updateThemeDisplay()
{
    TSTextViewController::updateThemeDisplay();
    if (!textView())
        return;
    // The local shared pointer keeps this theme alive until the method ends. Its parts are
    // optional and are tested one by one.
    const std::shared_ptr<const TSTextScopeTheme> colors = theme();
    if (TSTextLayoutManager *layoutManager = tsLayoutManager();
        layoutManager && textStorage()->length() > 0 && colors->textViewTheme)
        layoutManager->setSpecialCharactersTextColor(colors->textViewTheme->specialCharacterTextColor);
    textView()->update();
    if (TSTextLineNumbersView *gutter = tsLineNumbersView()) {
        // Without a gutter theme the gutter keeps its former colours but is still repainted.
        if (colors->lineNumbersViewTheme)
            gutter->applyTheme(*colors->lineNumbersViewTheme);
        gutter->update();
    }
}

void TSText1UpTextViewController::updateDisplayForLayoutMarker(const TSTextLayoutMarker::Pointer &)
{
    // The marker is ignored: the whole text view repaints, whichever marker changed.
    if (textView())
        textView()->update();
}

void TSText1UpTextViewController::removeObservations()
{
    // Comes before the base class cleanup, so that the slot no longer calls back into a pane being
    // taken down.
    if (TSTextScrollerSlot *slot = verticalScrollerSlot(scrollView()))
        slot->setDelegate(nullptr);
    TSTextViewController::removeObservations();
}

void TSText1UpTextViewController::layoutManagerDidCompleteLayout(TSTextLayoutManager *layoutManager)
{
    // Set before the repaint is requested, since the slot's drawing depends on it.
    m_scrollerSlotShouldDrawMarkers = true;
    if (TSTextScrollerSlot *slot = verticalScrollerSlot(scrollView()))
        slot->setNeedsUpdate();
    TSTextViewController::layoutManagerDidCompleteLayout(layoutManager);
}

void TSText1UpTextViewController::layoutManagerDidInvalidateLayout(TSTextLayoutManager *)
{
    // Marker rectangles come from line fragments, which are stale until the next layout completes;
    // the slot draws no markers meanwhile.
    m_scrollerSlotShouldDrawMarkers = false;
    if (TSTextScrollerSlot *slot = verticalScrollerSlot(scrollView()))
        slot->setNeedsUpdate();
}

bool TSText1UpTextViewController::scrollerSlotShouldDrawIndicatorMarkers(TSTextScrollerSlot *)
{
    return m_scrollerSlotShouldDrawMarkers;
}

QList<TSTextLayoutMarker::Pointer> TSText1UpTextViewController::scrollerSlotLayoutMarkersOfType(TSTextScrollerSlot *,
                                                                                                TSTextLayoutMarkerType type)
{
    // Covers the whole text, not just its visible part: 500 characters give {0, 500}, and no
    // storage gives the empty range {0, 0}.
    return textLayoutMarkersOfType(type, {0, textStorage() ? textStorage()->length() : 0});
}

QRectF TSText1UpTextViewController::scrollerSlotLineFragmentUnionRectForLayoutMarker(TSTextScrollerSlot *,
                                                                                     const TSTextLayoutMarker::Pointer &marker)
{
    return lineFragmentRectUnionForLayoutMarker(marker, true);
}

VLTextView *TSText1UpTextViewController::textViewForScrollerSlot(TSTextScrollerSlot *)
{
    return textView();
}

QColor TSText1UpTextViewController::dotColorForScrollerSlot(TSTextScrollerSlot *)
{
    const std::shared_ptr<const TSTextScopeTheme> colors = theme();
    // An invalid colour tells the slot that the theme has no scroller part.
    return colors->scrollerTheme ? colors->scrollerTheme->dotColor : QColor();
}

std::shared_ptr<const TSTextScopeTheme> TSText1UpTextViewController::themeForScrollerSlot(TSTextScrollerSlot *)
{
    return theme();
}
