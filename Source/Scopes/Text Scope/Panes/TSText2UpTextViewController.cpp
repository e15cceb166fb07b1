/*
 * Runs one pane of a side-by-side comparison, with the comparison index deciding which side's
 * markers and edits it reads. Scrolling goes through the shared sync scroll controller, which gets
 * this pane's scroll view after loading and loses it on teardown. The sibling panes are held
 * weakly and serve for gutter geometry, border decisions and clearing the other selection.
 * Wrapping brackets its work by turning sync scrolling off before and on after, so the two
 * callbacks must come as a pair.
 */
#include "TSText2UpTextViewController.h"

#include "TSArrayController.h"
#include "TSSyncScrollController.h"
#include "TSText2UpLineNumbersView.h"
#include "TSTextEditController.h"
#include "TSTextLayoutManager.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextScrollerSlot.h"
#include "TSTextSyncScrollView.h"
#include "TSTextView.h"
#include "VLScroller.h"
#include "VLTextStorage.h"

TSText2UpTextViewController::~TSText2UpTextViewController() = default;

VLScrollView *TSText2UpTextViewController::makeScrollView()
{
    return new TSTextSyncScrollView;
}

VLLineNumbersView *TSText2UpTextViewController::makeLineNumbersView()
{
    return new TSText2UpLineNumbersView;
}

void TSText2UpTextViewController::viewDidLoad()
{
    TSTextViewController::viewDidLoad();
    // The base class loads the view first; only then is there a scroll view to register under this
    // pane's index.
    if (m_syncScrollController)
        m_syncScrollController->setScrollView(scrollView(), m_comparisonIndex);
}

void TSText2UpTextViewController::removeObservations()
{
    // The scroll view is withdrawn before the base teardown, so that the shared controller no
    // longer scrolls a pane being taken down.
    if (m_syncScrollController)
        m_syncScrollController->setScrollView(nullptr, m_comparisonIndex);
    TSTextViewController::removeObservations();
}

QList<TSTextLayoutMarker::Pointer> TSText2UpTextViewController::layoutMarkers() const
{
    return layoutMarkerController() ? layoutMarkerController()->layoutMarkersWithComparisonIndex(m_comparisonIndex)
                                    : QList<TSTextLayoutMarker::Pointer>();
}

QList<VLTextEdit::Pointer> TSText2UpTextViewController::edits() const
{
    if (!editController())
        return {};
    // Any index other than "A" reads B's edits.
    return m_comparisonIndex == QLatin1String("A") ? editController()->editsA() : editController()->editsB();
}

QMap<QString, TSText2UpTextViewController *> TSText2UpTextViewController::siblingTextViewControllers() const
{
    QMap<QString, TSText2UpTextViewController *> siblings;
    for (auto sibling = m_siblingTextViewControllers.cbegin(); sibling != m_siblingTextViewControllers.cend();
         ++sibling) {
        // The stored pointers turn null when a pane is destroyed, so the returned map holds live
        // panes only.
        if (sibling.value())
            siblings.insert(sibling.key(), sibling.value());
    }
    return siblings;
}

TSText2UpTextViewController *TSText2UpTextViewController::siblingTextViewController() const
{
    // With several siblings this gives the first live one in the map's order; code that needs a
    // certain side must use the map instead.
    for (const QPointer<TSText2UpTextViewController> &sibling : m_siblingTextViewControllers) {
        if (sibling)
            return sibling;
    }
    return nullptr;
}

void TSText2UpTextViewController::setSiblingTextViewController(TSText2UpTextViewController *sibling)
{
    // Replaces all former siblings, and a null argument leaves none. The key is read from the
    // sibling now, so its comparison index has to be set before this call.
    m_siblingTextViewControllers.clear();
    if (sibling)
        m_siblingTextViewControllers.insert(sibling->comparisonIndex(), sibling);
}

void TSText2UpTextViewController::setSiblingTextViewControllers(
    const QMap<QString, TSText2UpTextViewController *> &siblings)
{
    m_siblingTextViewControllers.clear();
    for (auto sibling = siblings.cbegin(); sibling != siblings.cend(); ++sibling)
        m_siblingTextViewControllers.insert(sibling.key(), sibling.value());
}

TSTextLayoutMarkerRangeSelector TSText2UpTextViewController::layoutMarkerRangeSelector() const
{
    // Ranges here are positions in this side's own text, not in a unified one, and they must match
    // the text that the pane's layout manager lays out.
    return &TSTextLayoutMarker::mergedRange;
}

TSTextLayoutMarkerRangeSelector TSText2UpTextViewController::layoutMarkerLineNumberRangeSelector() const
{
    return &TSTextLayoutMarker::mergedLineNumberRange;
}

QList<TSTextLayoutMarker::Pointer> TSText2UpTextViewController::textLayoutMarkersOfType(TSTextLayoutMarkerType type,
                                                                                        VLRange range)
{
    if (!layoutMarkerController())
        return {};
    // The comparison index limits the search to this side, since equal positions in the two texts
    // can belong to different changes.
    return layoutMarkerController()->layoutMarkersWithType(type, range, m_comparisonIndex, layoutMarkerRangeSelector());
}

QList<VLTextEdit::Pointer>
TSText2UpTextViewController::layoutManagerTextEditItemsForCharacterRange(TSTextLayoutManager *, VLRange range)
{
    if (!editController())
        return {};
    return editController()->itemsExcludingType(VLTextEditTypeEqual, range, m_comparisonIndex,
                                                &VLTextEdit::characterRange);
}

void TSText2UpTextViewController::scrollTextViewToPoint(QPointF point)
{
    // Without a sync controller only this pane moves.
    if (!m_syncScrollController) {
        if (scrollView())
            scrollView()->scrollToNewPoint(point);
        return;
    }
    // Scrolling to a change must not select another change on the way.
    m_syncScrollController->setSelectsWhileScrolling(false);
    m_syncScrollController->scroll(m_comparisonIndex, point);
    m_syncScrollController->setSelectsWhileScrolling(true);
}

// Finds the marker's place in the change list by its pair, so both markers of a pair give the same
// index. The search is linear and compares pointers, not contents; -1 means that the marker has no
// pair or that the pair is not in the list. The change selection controller must exist, which the
// border method checks before calling.
qsizetype TSText2UpTextViewController::changeIndexOfMarker(const TSTextLayoutMarker &marker) const
{
    const auto pair = TSTextLayoutMarkerPair::ofMarker(marker);
    const QVariantList &changes = changeSelectionController()->arrangedObjects();
    for (qsizetype i = 0; i < changes.size() && pair; ++i) {
        if (changes.at(i).value<TSTextLayoutMarkerPair::Pointer>() == pair)
            return i;
    }
    return -1;
}

// Decides whether a change's top or bottom border is drawn, so that one-point lines of
// neighbouring changes do not double up. Other edges are always drawn. A change taller than one
// point gets neither border from here; a one-point change gets them unless the previous change in
// the list is also a one-point line, here and, outside the Fluid layout, on the other side too.
bool TSText2UpTextViewController::layoutManagerShouldDrawBorder(TSTextLayoutManager *layoutManager, unsigned edge,
                                                                const TSTextLayoutMarker::Pointer &marker)
{
    if (edge != TSTextLayoutMarkerEdgeTop && edge != TSTextLayoutMarkerEdgeBottom)
        return true;
    if (!changeSelectionController() || !marker)
        return false;
    const QVariantList &changes = changeSelectionController()->arrangedObjects();
    const auto pair = TSTextLayoutMarkerPair::ofMarker(*marker);
    // A marker without a pair also gives -1, so the return below covers a null pair before it is
    // dereferenced.
    const qsizetype index = changeIndexOfMarker(*marker);
    // A pair outside the change list has no neighbours to share a border with.
    if (index < 0)
        return true;
    // Picks the marker on the same side as the given one, so that heights are compared within one
    // pane and one layout manager.
    const auto onThisSide = [](const TSTextLayoutMarkerPair &p, const TSTextLayoutMarker &m) {
        return TSTextLayoutMarkerIsA(m) ? p.markerA() : p.markerB();
    };
    const TSTextLayoutMarker::Pointer own = onThisSide(*pair, *marker);
    // More than one point means that the change has lines of text on this side.
    if (layoutManager->lineFragmentRectUnionForRange(own->mergedRange(), own).height() > 1.0)
        return false;
    // The first change has nothing before it to share a border with.
    if (index == 0)
        return true;
    const auto previousPair = changes.at(index - 1).value<TSTextLayoutMarkerPair::Pointer>();
    if (!previousPair)
        return true;
    const TSTextLayoutMarker::Pointer previous = onThisSide(*previousPair, *marker);
    // The previous change has a height other than one point here, so its edge does not stand in
    // for this border.
    if (layoutManager->lineFragmentRectUnionForRange(previous->mergedRange(), previous).height() != 1.0)
        return true;
    // In a Fluid pane the collapsed previous change is reason enough to leave the border out; the
    // other pane is not consulted.
    if (isFluidPane())
        return false;
    // Elsewhere the previous change is measured on the other side as well. If it is 1 point tall
    // there too, the border is left out; if it is 30 points tall there, the border is drawn.
    const auto sibling = std::dynamic_pointer_cast<TSTextLayoutMarker>(previous->sibling());
    TSTextLayoutManager *siblingLayoutManager
        = siblingTextViewController() ? siblingTextViewController()->tsLayoutManager() : nullptr;
    if (!sibling || !siblingLayoutManager)
        return true;
    return siblingLayoutManager->lineFragmentRectUnionForRange(sibling->mergedRange(), sibling).height() != 1.0;
}

TSTextLayoutMarker::Pointer
TSText2UpTextViewController::lineNumbersViewLayoutMarkerForLineNumber(TSTextLineNumbersView *, VLInteger lineNumber)
{
    if (!layoutMarkerController())
        return nullptr;
    // The gutter passes the number it shows, which is one less than the line's place in the padded
    // text.
    return layoutMarkerController()->layoutMarkerWithComparisonIndex(m_comparisonIndex, lineNumber);
}

VLTextView *TSText2UpTextViewController::siblingTextViewForLineNumbersView(TSTextLineNumbersView *)
{
    return siblingTextViewController() ? siblingTextViewController()->textView() : nullptr;
}

bool TSText2UpTextViewController::textViewShouldAcceptFirstResponder(TSTextView *)
{
    return true;
}

void TSText2UpTextViewController::textViewDidBecomeFirstResponder(TSTextView *textView)
{
    TSTextViewController::textViewDidBecomeFirstResponder(textView);
    VLTextView *sibling = siblingTextViewController() ? siblingTextViewController()->textView() : nullptr;
    // The sibling's selection collapses to its start, for example from location 12, length 5 to
    // location 12, length 0, so a selection remains only in the pane with the focus. An empty
    // selection is left alone.
    if (sibling && sibling->selectedRange().length > 0)
        sibling->setSelectedRange({sibling->selectedRange().location, 0});
}

void TSText2UpTextViewController::textViewWillWrapText(VLTextView *, bool)
{
    // Wrapping changes line positions, so the panes are not kept in step until the wrap is done.
    if (m_syncScrollController)
        m_syncScrollController->setSyncScrollingEnabled(false);
}

void TSText2UpTextViewController::textViewDidWrapText(VLTextView *, bool)
{
    // Pane A gives up its vertical scroller after each wrap, and this happens before sync
    // scrolling is turned on again.
    if (m_comparisonIndex == QLatin1String("A") && scrollView())
        scrollView()->setHasVerticalScroller(false);
    if (m_syncScrollController)
        m_syncScrollController->setSyncScrollingEnabled(true);
}

void TSText2UpTextViewController::setGutterRightBorderWidth(double width)
{
    // There may be no gutter, in which case the width is dropped and not kept for later.
    VLLineNumbersView *gutter = lineNumbersView();
    if (!gutter)
        return;
    gutter->styleManager().setBorderWidthRight(width);
    // The style change is followed by an explicit repaint, so that the new border width shows at
    // once.
    gutter->update();
}
