// Stepping from change to change, and in a merge from conflict to conflict,
// within a file and, in a changeset, across files.

#include "TSTextScopeViewController.h"

#include "PLUserDefaults.h"
#include "TSChangesetItemStepping.h"
#include "TSDocumentViewController.h"
#include "TSTextViewController.h"
#include "VLComparisonIndex.h"
#include "VLTextView.h"

namespace {

bool userDefaultsFlag(const QString &key)
{
    // QVariant decides what counts as true here; an invalid value reads as off.
    return PLUserDefaults::standardUserDefaults().objectForKey(key).toBool();
}

} // namespace

// A merge steps from conflict to conflict while some wait; once they are
// done, through every change, so that the result can be reviewed.
bool TSTextScopeViewController::stepsThroughConflicts() const
{
    // A count that is not known yet is taken as 0, so the commands then step through all changes.
    return is3UpScope() && m_dataController->unresolvedConflictCount().value_or(0) > 0;
}

void TSTextScopeViewController::navigateSelectNextAction(QObject *)
{
    // This is decided anew at each step. Once the last conflict has its choice, the next step
    // already goes to the neighbouring change.
    if (stepsThroughConflicts())
        selectSucceedingConflictInForwardDirection(true);
    else
        selectSucceedingChangeInForwardDirection(true);
}

void TSTextScopeViewController::navigateSelectPreviousAction(QObject *)
{
    if (stepsThroughConflicts())
        selectSucceedingConflictInForwardDirection(false);
    else
        selectSucceedingChangeInForwardDirection(false);
}

void TSTextScopeViewController::selectSucceedingChangeInForwardDirection(bool forward)
{
    // Leaving the file is tried first. If that succeeds the selection here is not touched,
    // otherwise the step stays within this file.
    if (_crossFileNavigateIfAtBoundaryForward(forward))
        return;
    QPointer<TSTextScopeViewController> weakSelf(this);
    // The completion travels in the context map and gets the change that was selected. It does
    // nothing if there is none or if the controller is gone by then.
    const TSChangeSelectionCompletionHandler completion = [weakSelf](const QVariant &selected) {
        const auto change = selected.value<TSTextLayoutMarkerPair::Pointer>();
        if (weakSelf && change)
            weakSelf->placeInsertionPointsAtChange(change);
    };
    const QVariantMap context {{TSChangeSelectionCompletionHandlerKey, QVariant::fromValue(completion)}};
    TSArrayController &changes = m_dataController->changeSelectionController();
    if (forward)
        changes.selectNext(context);
    else
        changes.selectPrevious(context);
}

void TSTextScopeViewController::placeInsertionPointsAtChange(const TSTextLayoutMarkerPair::Pointer &change)
{
    if (!m_detailViewController)
        return;
    for (TSTextViewController *pane : m_detailViewController->textViewControllers()) {
        const QString side = pane->comparisonIndex();
        // The merged pane keeps its insertion point; only panes showing A, B or the unified text
        // are moved.
        if (VLComparisonIndexIsMerged(side))
            continue;
        const bool unified = side.isEmpty() || VLComparisonIndexIsUnified(side);
        // Whatever is not side B takes marker A, including a pane without a side and the unified
        // one.
        const TSTextLayoutMarker::Pointer marker = VLComparisonIndexIsB(side) ? change->markerB() : change->markerA();
        VLTextView *textView = pane->textView();
        if (!marker || !textView)
            continue;
        // Only a pane with a bare insertion point is moved. If the user has selected text there,
        // or has several ranges, that selection is kept.
        const std::vector<VLRange> selected = textView->selectedRanges();
        if (selected.size() != 1 || selected.front().length != 0)
            continue;
        // A change has different positions in the unified text and in the text of its side, so the
        // range must match what the pane shows.
        const VLRange range = unified ? marker->mergedUnifiedRange() : marker->mergedRange();
        if (!range.isNotFound())
            textView->setSelectedRange({range.location, 0});
    }
}

// Walks from the selected change, one index at a time, to the nearest conflict without a choice.
// With five changes and index 3 selected, a forward step tests 4 and then meets the end. Without
// wrapping it stops there with overlay 4; with wrapping it notes overlay 3 and goes on at 0.
// Backwards the overlays are 2 and 1.
void TSTextScopeViewController::selectSucceedingConflictInForwardDirection(bool forward)
{
    TSArrayController &changes = m_dataController->changeSelectionController();
    const QVariantList &list = changes.arrangedObjects();
    const qsizetype start = changes.selectionIndex();
    const qsizetype count = list.size();
    // Without a selected change there is nowhere to step from.
    if (start < 0 || count == 0)
        return;
    const bool wrap = userDefaultsFlag(TSWrapAroundUserDefaultsKey);
    int overlay = 0;
    bool passedStart = false;
    qsizetype index = start;
    qsizetype found = -1;
    for (;;) {
        if (forward) {
            if (++index == count) {
                overlay = 3;
                if (!wrap) {
                    overlay = 4;
                    break;
                }
                index = 0;
            }
        } else if (index > 0) {
            --index;
        } else {
            overlay = 1;
            if (!wrap) {
                overlay = 2;
                break;
            }
            index = count - 1;
        }
        // The first return to the start does not end the walk, so the selected change is tested
        // too and can be found again if it is the sole open conflict. The second return ends it,
        // which keeps the loop finite when nothing matches.
        if (index == start) {
            if (passedStart)
                break;
            passedStart = true;
        }
        const auto change = list.at(index).value<TSTextLayoutMarkerPair::Pointer>();
        if (change->wasConflicted() && change->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceNone) {
            found = index;
            break;
        }
    }
    // The overlay is shown even if no conflict was found, so the user learns that the end was met.
    if (overlay != 0 && m_detailViewController)
        m_detailViewController->showOverlayOfType(overlay);
    if (found < 0)
        return;
    // The same conflict chosen again is selected again, so that its observers hear of it.
    if (found == changes.selectionIndex())
        changes.setSelectedObjects({});
    changes.setSelectionIndex(found);
}

// The request stays pending while the list is empty, so this can be called again once changes
// arrive.
void TSTextScopeViewController::applyPendingInitialChangeSelectionIfReady()
{
    TSArrayController &changes = m_dataController->changeSelectionController();
    if (m_pendingInitialChangeSelection == 0 || changes.arrangedObjects().isEmpty())
        return;
    // The value 2 asks for the last change, any other value for the first. With five changes these
    // are index 4 and index 0.
    const qsizetype index = m_pendingInitialChangeSelection == 2 ? changes.arrangedObjects().size() - 1 : 0;
    // The request is cleared before the selection is set, so a call made in response to the new
    // selection does not apply it twice.
    m_pendingInitialChangeSelection = 0;
    changes.setSelectedObjects({changes.arrangedObjects().at(index)});
}

TSChangesetItemStepping *TSTextScopeViewController::changesetItemStepping() const
{
    // An object set explicitly wins over the document's view controller. The result is null if
    // neither can step, and callers have to check for that.
    return m_changesetItemStepping ? m_changesetItemStepping : dynamic_cast<TSChangesetItemStepping *>(documentViewController());
}

// This does not ask whether the selection is at the edge of the file; it only tells whether there
// is a neighbouring item to go to.
bool TSTextScopeViewController::_canCrossFileNavigateForward(bool forward) const
{
    TSChangesetItemStepping *stepping = changesetItemStepping();
    return userDefaultsFlag(TSCrossFileNavigateUserDefaultsKey) && isChangeSetDocument() && stepping
        && stepping->canAdvanceToAdjacentChangesetItemForward(forward, userDefaultsFlag(TSWrapAroundUserDefaultsKey));
}

bool TSTextScopeViewController::_crossFileNavigateIfAtBoundaryForward(bool forward)
{
    if (!userDefaultsFlag(TSCrossFileNavigateUserDefaultsKey) || !isChangeSetDocument())
        return false;
    const TSArrayController &changes = m_dataController->changeSelectionController();
    const qsizetype count = changes.arrangedObjects().size();
    const qsizetype index = changes.selectionIndex();
    // An empty list or a missing selection counts as the edge in both directions. With three
    // changes, index 2 is the edge going forward (2 + 1 >= 3) and index 0 going back.
    const bool atBoundary = count == 0 || index < 0 || (forward ? index + 1 >= count : index == 0);
    TSChangesetItemStepping *stepping = changesetItemStepping();
    if (!atBoundary || !stepping)
        return false;
    return stepping->advanceToAdjacentChangesetItemForward(forward, userDefaultsFlag(TSWrapAroundUserDefaultsKey),
                                                                         forward ? 0 : 1);
}

void TSTextScopeViewController::ensureSelectionIsVisibleForIndex(const QString &comparisonIndex)
{
    TSArrayController &changes = m_dataController->changeSelectionController();
    // This is a copy, which is needed because the selection is emptied below before the same
    // objects are set again. Setting them anew is what brings the change into view.
    const std::optional<QVariantList> selected = changes.selectedObjects();
    if (!selected || selected->isEmpty())
        return;
    const auto change = selected->first().value<TSTextLayoutMarkerPair::Pointer>();
    // Only the first selected change is looked at, on side A if that is asked for and on side B
    // otherwise.
    if (!change || layoutMarkerIsVisible(VLComparisonIndexIsA(comparisonIndex) ? change->markerA() : change->markerB()))
        return;
    changes.setSelectedObjects({});
    changes.setSelectedObjects(*selected);
}
