/*
 * Turns movements of the layout's change selection into redraws, scrolls and overlays at the ends
 * of the list. startObserving ties two signals of the selection controller to private handlers:
 * one deals with a selection that changed, the other compares the index before and after a step.
 * The controller is fetched from the layout at each use and may be null. The scroll itself is the
 * layout's work; two helpers serve it, one putting a scroll off and one laying out the text around
 * the target.
 */
#include "TSTextLayoutChangeSelection.h"

#include "TSArrayController.h"
#include "TSTextABViewController.h"
#include "TSTextViewController.h"
#include "VLKVOContext.h"
#include "VLLayoutManager.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QPointer>

#include <algorithm>

TSTextLayoutChangeSelection::TSTextLayoutChangeSelection(TSTextABViewController &layout)
    : m_layout(layout)
{
}

TSTextLayoutMarkerPair::Pointer TSTextLayoutChangeSelection::selectedChangePair() const
{
    TSArrayController *changes = m_layout.changeSelectionController();
    if (!changes)
        return nullptr;
    const qsizetype index = changes->selectionIndex();
    // An index outside the list gives null instead of reaching at(), which requires a valid one:
    // with 3 changes, -1 and 3 both end here.
    if (index < 0 || index >= changes->arrangedObjects().size())
        return nullptr;
    return changes->arrangedObjects().at(index).value<TSTextLayoutMarkerPair::Pointer>();
}

void TSTextLayoutChangeSelection::startObserving()
{
    // Dropping the earlier connections first makes a repeated call harmless; otherwise each
    // selection change would be handled twice.
    stopObserving();
    TSArrayController *changes = m_layout.changeSelectionController();
    if (!changes)
        return;
    // A selection the mouse made (in a gutter, or by scrolling) is shown where it is, not scrolled to.
    m_connections.append(connect(changes, &TSArrayController::selectionIndexesChanged, this, [this] {
        // Read inside the handler because the context belongs to the change being signalled, not
        // to the time of connecting.
        const std::shared_ptr<VLKVOContext> context = VLKVOContext::currentContext();
        selectionDidChange(context
                           && context->value(QStringLiteral("selectionChangeType"))
                               == QStringLiteral("mouseEventInLineNumbersView"));
    }));
    m_connections.append(connect(changes, &TSArrayController::selectionDidChange, this,
                                 &TSTextLayoutChangeSelection::selectionDidChangeFrom));
}

void TSTextLayoutChangeSelection::stopObserving()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

void TSTextLayoutChangeSelection::selectionDidChange(bool madeInLineNumbersView)
{
    const TSTextLayoutMarkerPair::Pointer pair = selectedChangePair();
    if (!pair)
        return;
    // Needs no null check: a pair was found, so the controller exists.
    TSArrayController *changes = m_layout.changeSelectionController();
    const bool didLoop = changes->didLoopSelection();
    m_layout.updateDisplayForLayoutMarkerPair(changes->previousSelection().value<TSTextLayoutMarkerPair::Pointer>());
    m_layout.updateDisplayForLayoutMarkerPair(pair);
    if (!madeInLineNumbersView)
        m_layout.scrollToChangeSelection(pair, didLoop);
}

void TSTextLayoutChangeSelection::selectionDidChangeFrom(qsizetype previousIndex, qsizetype currentIndex)
{
    TSArrayController *changes = m_layout.changeSelectionController();
    if (!changes)
        return;
    const qsizetype count = changes->arrangedObjects().size();
    // Equal indexes mean the step went nowhere. With 5 changes, 0 to 0 asks for overlay 2 and 4 to
    // 4 for overlay 4, while 1 to 2 does nothing here.
    if (count != 1) {
        if (previousIndex == 0 && currentIndex == 0)
            m_layout.showOverlayOfType(2);
        else if (previousIndex == count - 1 && currentIndex == count - 1)
            m_layout.showOverlayOfType(4);
        return;
    }
    // A lone change has nowhere to step to, so staying on it brings it back into view instead of
    // showing an overlay.
    if (previousIndex == currentIndex)
        m_layout.scrollToChangeSelection(changes->arrangedObjects().at(0).value<TSTextLayoutMarkerPair::Pointer>(),
                                         changes->didLoopSelection());
}

bool TSTextLayoutChangeSelection::neededToScheduleScrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair,
                                                                          bool didLoop)
{
    const QList<TSTextViewController *> controllers = m_layout.textViewControllers();
    if (controllers.isEmpty() || controllers.first()->isLayoutEnabled())
        return false;
    // The layout may be gone when the resize ends, and this object with it, so the callback holds
    // a guarded pointer and not this. The pair is held by shared pointer.
    QPointer<TSTextABViewController> layout(&m_layout);
    m_layout.performWhenLiveResizeEnds([layout, pair, didLoop] {
        if (layout)
            layout->scrollToChangeSelection(pair, didLoop);
    });
    return true;
}

void TSTextLayoutChangeSelection::sizePanesToFitThroughChange(const TSTextLayoutMarkerPair &pair)
{
    for (TSTextViewController *pane : m_layout.textViewControllers()) {
        VLTextView *text = pane->textView();
        if (!text)
            continue;
        const VLRange range = pair.rangeForComparisonIndex(pane->comparisonIndex(), pane->layoutMarkerRangeSelector());
        // A location equal to the length passes: an empty range at the text's end is still a place
        // to scroll to.
        if (range.location == VLNotFound || range.location > text->textStorage()->length())
            continue;
        VLLayoutManager *layoutManager = text->layoutManager();
        const QSizeF visible = text->visibleRect().size();
        const double changeTop = layoutManager->lineFragmentRectForCharacterIndex(range.location).top();
        // From a screenful above the change, not from the text's top: a
        // change near the end of a text of millions of lines would lay out
        // every line before it. The lines above keep their estimated heights.
        const double top = std::max(0.0, changeTop - visible.height());
        // With a change at 5000 and a view 600 high this covers 4400 to 6200; with one at 200 it
        // starts at 0 and ends at 1400.
        layoutManager->ensureLayoutForRect(QRectF(0, top, visible.width(), changeTop - top + 2 * visible.height()));
        text->sizeToFit();
    }
}
