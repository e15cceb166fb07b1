/*
 * Ties the marks in a pane's vertical scroller slot to the state of its text layout. One flag
 * links the two sides: completed layout turns it on, invalidated layout turns it off, and both ask
 * the slot to repaint. The slot then calls back here for that flag, the markers, their rectangles
 * and the colours, which are read from the pane and its theme at the time of the call.
 */
#include "TSMarkedScrollerTextViewController.h"

#include "TSTextLayoutManager.h"
#include "TSTextScrollerSlot.h"
#include "VLScrollView.h"
#include "VLScroller.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

TSTextScrollerSlot *TSMarkedScrollerTextViewController::verticalScrollerSlot() const
{
    // Null when there is no scroll view or scroller, and also when the scroller's slot is of
    // another class, so callers test the result.
    VLScroller *scroller = scrollView() ? scrollView()->verticalScroller() : nullptr;
    return scroller ? qobject_cast<TSTextScrollerSlot *>(scroller->slot()) : nullptr;
}

void TSMarkedScrollerTextViewController::updateThemeDisplay()
{
    TSTextViewController::updateThemeDisplay();
    if (!textView())
        return;
    const std::shared_ptr<const TSTextScopeTheme> colors = theme();
    // The special character colour is passed on only when there is text and the theme has a text
    // view part; the view repaints in either case.
    if (TSTextLayoutManager *layoutManager = tsLayoutManager();
        layoutManager && textStorage()->length() > 0 && colors->textViewTheme)
        layoutManager->setSpecialCharactersTextColor(colors->textViewTheme->specialCharacterTextColor);
    textView()->update();
}

void TSMarkedScrollerTextViewController::updateDisplayForLayoutMarker(const TSTextLayoutMarker::Pointer &)
{
    if (textView())
        textView()->update();
}

void TSMarkedScrollerTextViewController::layoutManagerDidCompleteLayout(TSTextLayoutManager *layoutManager)
{
    // The flag changes before the slot is asked to update, so that the repaint already finds the
    // markers allowed.
    m_scrollerSlotShouldDrawMarkers = true;
    if (TSTextScrollerSlot *slot = verticalScrollerSlot())
        slot->setNeedsUpdate();
    TSTextViewController::layoutManagerDidCompleteLayout(layoutManager);
}

void TSMarkedScrollerTextViewController::layoutManagerDidInvalidateLayout(TSTextLayoutManager *)
{
    // Marker rectangles come from line fragments, so the slot shows no markers from here until the
    // next completed layout.
    m_scrollerSlotShouldDrawMarkers = false;
    if (TSTextScrollerSlot *slot = verticalScrollerSlot())
        slot->setNeedsUpdate();
}

bool TSMarkedScrollerTextViewController::scrollerSlotShouldDrawIndicatorMarkers(TSTextScrollerSlot *)
{
    return m_scrollerSlotShouldDrawMarkers;
}

QList<TSTextLayoutMarker::Pointer>
TSMarkedScrollerTextViewController::scrollerSlotLayoutMarkersOfType(TSTextScrollerSlot *, TSTextLayoutMarkerType type)
{
    // The slot stands for the whole text, hence the range from 0 to its length; without a text
    // storage it is the empty range at 0.
    return textLayoutMarkersOfType(type, {0, textStorage() ? textStorage()->length() : 0});
}

QRectF TSMarkedScrollerTextViewController::scrollerSlotLineFragmentUnionRectForLayoutMarker(
    TSTextScrollerSlot *, const TSTextLayoutMarker::Pointer &marker)
{
    // A mark in the slot stands for thousands of points of text: laying out
    // every changed line of a long text for it would cost more than the text shown.
    return lineFragmentRectUnionForLayoutMarker(marker, true);
}

VLTextView *TSMarkedScrollerTextViewController::textViewForScrollerSlot(TSTextScrollerSlot *)
{
    return textView();
}

QColor TSMarkedScrollerTextViewController::dotColorForScrollerSlot(TSTextScrollerSlot *)
{
    const std::shared_ptr<const TSTextScopeTheme> colors = theme();
    // Without a scroller theme the result is an invalid QColor, which the slot must be ready to
    // receive.
    return colors->scrollerTheme ? colors->scrollerTheme->dotColor : QColor();
}

std::shared_ptr<const TSTextScopeTheme> TSMarkedScrollerTextViewController::themeForScrollerSlot(TSTextScrollerSlot *)
{
    return theme();
}
