/*
 * Tells which change of a pane is selected, and selects the change at a point. The selection lives
 * in the pane's change selection controller as marker pairs wrapped in QVariant, of which only the
 * first is read; without a controller nothing counts as selected. Hit testing covers just the
 * markers meeting the visible characters.
 */
#include "TSTextPaneChangeSelection.h"

#include "TSArrayController.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextViewController.h"
#include "VLKVOContext.h"
#include "VLTextView.h"

TSTextPaneChangeSelection::TSTextPaneChangeSelection(TSTextViewController &pane)
    : m_pane(pane)
{
}

TSTextLayoutMarkerPair::Pointer TSTextPaneChangeSelection::selectedLayoutMarkerPair() const
{
    if (!m_pane.changeSelectionController())
        return nullptr;
    const std::optional<QVariantList> selected = m_pane.changeSelectionController()->selectedObjects();
    if (!selected || selected->isEmpty())
        return nullptr;
    // Yields null when the object holds some other type, which callers treat as no selection.
    return selected->first().value<TSTextLayoutMarkerPair::Pointer>();
}

bool TSTextPaneChangeSelection::isLayoutMarkerPairSelected(const TSTextLayoutMarkerPair &pair) const
{
    const TSTextLayoutMarkerPair::Pointer selected = selectedLayoutMarkerPair();
    return selected && selected->isEqualToMarkerPair(pair);
}

bool TSTextPaneChangeSelection::isLayoutMarkerSelectedInLineNumbersView(const TSTextLayoutMarker &marker) const
{
    const TSTextLayoutMarkerPair::Pointer selected = selectedLayoutMarkerPair();
    if (!selected)
        return false;
    if (selected->containsItem(&marker))
        return true;
    // A marker outside the selected pair still counts when its triplet has the same A marker as
    // that pair. The cast gives null for a marker without a triplet.
    const auto triplet = std::dynamic_pointer_cast<TSTextLayoutMarkerTriplet>(marker.triplet());
    return triplet && triplet->markerA() && selected->markerA()
        && triplet->markerA()->isEqualToMarker(selected->markerA().get());
}

bool TSTextPaneChangeSelection::isCharacterAtIndexInChangeBlock(VLInteger index) const
{
    if (!m_pane.layoutMarkerController())
        return false;
    // A one-character range asks for the change markers that meet this index.
    return !m_pane.layoutMarkerController()
                ->layoutMarkersWithType(TSTextLayoutMarkerTypeChange, {index, 1}, m_pane.comparisonIndex(),
                                        m_pane.layoutMarkerRangeSelector())
                .isEmpty();
}

TSTextLayoutMarker::Pointer TSTextPaneChangeSelection::layoutMarkerAtPoint(QPointF point) const
{
    VLTextView *text = m_pane.textView();
    if (!text)
        return nullptr;
    for (const TSTextLayoutMarker::Pointer &marker :
         m_pane.textLayoutMarkersOfType(TSTextLayoutMarkerTypeChange, text->visibleCharactersRange())) {
        // The point must be in the coordinates of the line-fragment union. Where unions overlap,
        // the first marker in the list wins.
        if (marker->type() == TSTextLayoutMarkerTypeChange
            && m_pane.lineFragmentRectUnionForLayoutMarker(marker).contains(point))
            return marker;
    }
    return nullptr;
}

TSTextLayoutMarker::Pointer TSTextPaneChangeSelection::selectLayoutMarkerAtPoint(QPointF point)
{
    const TSTextLayoutMarker::Pointer marker = layoutMarkerAtPoint(point);
    // The marker found is returned even when there is no controller to select it in.
    if (!marker || !m_pane.changeSelectionController())
        return marker;
    const auto pair = std::static_pointer_cast<TSTextLayoutMarkerPair>(marker->pair());
    VLKVOContext::beginTransaction();
    // The reason is set inside the transaction and before the selection changes, so observers can
    // read it from the context when they are notified.
    VLKVOContext::setValueInCurrentContext(QStringLiteral("mouseEventInLineNumbersView"),
                                           QStringLiteral("selectionChangeType"));
    // Has to come before setSelectedObjects(), after which selectedLayoutMarkerPair() would return
    // the new pair.
    if (const TSTextLayoutMarkerPair::Pointer selected = selectedLayoutMarkerPair())
        m_pane.changeSelectionController()->setPreviousSelection(QVariant::fromValue(selected));
    m_pane.changeSelectionController()->setSelectedObjects({QVariant::fromValue(pair)});
    VLKVOContext::endTransaction();
    return marker;
}
