/*
 * Moves a text scope's change selection forward or back and, at the edge of a file in a changeset,
 * hands over to the adjacent file. A change step first offers the move to the file stepping; if
 * that declines, the array controller moves the selection and its completion handler comes back
 * here to set the carets. A conflict step searches the arranged list itself, sets the selection
 * index and does not cross files. Both routes work on the data controller's change selection,
 * while the stepper itself keeps little more than a pending initial selection and an optional file
 * stepping.
 */
#include "TSTextChangeStepper.h"

#include "PLUserDefaults.h"
#include "TSChangesetItemStepping.h"
#include "TSDocumentViewController.h"
#include "TSScopeViewControlling.h"
#include "TSTextScopeViewController.h"
#include "TSTextViewController.h"
#include "VLComparisonIndex.h"
#include "VLTextView.h"

namespace {

bool userDefaultsFlag(const QString &key)
{
    // Read anew at each call, so a changed setting counts from the next step; an invalid variant
    // reads as false.
    return PLUserDefaults::standardUserDefaults().objectForKey(key).toBool();
}

bool wrapsAround()
{
    return userDefaultsFlag(TSScopeViewControlling::TSWrapAroundUserDefaultsKey);
}

bool crossesFiles()
{
    return userDefaultsFlag(TSScopeViewControlling::TSCrossFileNavigateUserDefaultsKey);
}

} // namespace

TSTextChangeStepper::TSTextChangeStepper(TSTextScopeViewController &scope)
    : m_scope(scope)
{
}

// A merge steps from conflict to conflict while some wait; once they are
// done, through every change, so that the result can be reviewed.
bool TSTextChangeStepper::stepsThroughConflicts() const
{
    // An unknown conflict count is taken as 0, so the steps then go through all changes.
    return m_scope.is3UpScope() && m_scope.dataController().unresolvedConflictCount().value_or(0) > 0;
}

void TSTextChangeStepper::step(bool forward)
{
    if (stepsThroughConflicts())
        selectSucceedingConflictInForwardDirection(forward);
    else
        selectSucceedingChangeInForwardDirection(forward);
}

void TSTextChangeStepper::selectSucceedingChangeInForwardDirection(bool forward)
{
    // A step taken over by the file stepping must end here, or the selection in this file would
    // move as well.
    if (crossFileNavigateIfAtBoundaryForward(forward))
        return;
    // The completion may run after the scope is gone, so it holds a guarded pointer rather than
    // `this`, and reaches the stepper through the scope.
    QPointer<TSTextScopeViewController> scope(&m_scope);
    const TSChangeSelectionCompletionHandler completion = [scope](const QVariant &selected) {
        const auto change = selected.value<TSTextLayoutMarkerPair::Pointer>();
        if (scope && change)
            scope->changeStepper().placeInsertionPointsAtChange(change);
    };
    const QVariantMap context{{TSChangeSelectionCompletionHandlerKey, QVariant::fromValue(completion)}};
    TSArrayController &changes = m_scope.dataController().changeSelectionController();
    if (forward)
        changes.selectNext(context);
    else
        changes.selectPrevious(context);
}

void TSTextChangeStepper::placeInsertionPointsAtChange(const TSTextLayoutMarkerPair::Pointer &change)
{
    TSTextABViewController *layout = m_scope.detailViewController();
    if (!layout)
        return;
    for (TSTextViewController *pane : layout->textViewControllers()) {
        // The merged pane is skipped and keeps its caret. A pane with an empty or unified index
        // takes side A's marker with its unified range, since the two sides share one text there;
        // otherwise the pane uses its own side's marker and plain merged range.
        const QString side = pane->comparisonIndex();
        if (VLComparisonIndexIsMerged(side))
            continue;
        const bool unified = side.isEmpty() || VLComparisonIndexIsUnified(side);
        const TSTextLayoutMarker::Pointer marker = VLComparisonIndexIsB(side) ? change->markerB() : change->markerA();
        VLTextView *textView = pane->textView();
        if (!marker || !textView)
            continue;
        // Only a lone caret is moved: a selection with a length, or several ranges, belongs to the
        // user and would be lost.
        const std::vector<VLRange> selected = textView->selectedRanges();
        if (selected.size() != 1 || selected.front().length != 0)
            continue;
        const VLRange range = unified ? marker->mergedUnifiedRange() : marker->mergedRange();
        if (!range.isNotFound())
            textView->setSelectedRange({range.location, 0});
    }
}

void TSTextChangeStepper::selectSucceedingConflictInForwardDirection(bool forward)
{
    TSArrayController &changes = m_scope.dataController().changeSelectionController();
    const QVariantList &list = changes.arrangedObjects();
    const qsizetype start = changes.selectionIndex();
    const qsizetype count = list.size();
    // Without a selected change there is nowhere to step from.
    if (start < 0 || count == 0)
        return;
    // Overlay codes as set below: 1 wrapped past the first entry going back, 2 stopped there, 3
    // wrapped past the last going forward, 4 stopped there; 0 shows nothing.
    const bool wrap = wrapsAround();
    int overlay = 0;
    bool passedStart = false;
    qsizetype index = start;
    qsizetype found = -1;
    // The index moves before it is tested, so the starting entry comes last. With 5 changes, start
    // 3 and wrap-around on, a forward search tests 4, 0, 1, 2 and then 3.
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
        // The first return to the start still tests that entry, which finds a sole remaining
        // conflict again; the second return ends the loop when nothing matches.
        if (index == start) {
            if (passedStart)
                break;
            passedStart = true;
        }
        const auto change = list.at(index).value<TSTextLayoutMarkerPair::Pointer>();
        // Plain changes and conflicts that already have a merge choice are passed over.
        if (change->wasConflicted() && change->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceNone) {
            found = index;
            break;
        }
    }
    // Shown before the result is checked, so that reaching the end without finding a conflict
    // still gives feedback.
    if (overlay != 0 && m_scope.detailViewController())
        m_scope.detailViewController()->showOverlayOfType(overlay);
    if (found < 0)
        return;
    // The same conflict chosen again is selected again, so that its observers hear of it.
    if (found == changes.selectionIndex())
        changes.setSelectedObjects({});
    changes.setSelectionIndex(found);
}

void TSTextChangeStepper::applyPendingInitialChangeSelectionIfReady()
{
    TSArrayController &changes = m_scope.dataController().changeSelectionController();
    // With an empty list the request stays pending, so a later call can still apply it.
    if (m_pendingInitialChangeSelection == 0 || changes.arrangedObjects().isEmpty())
        return;
    const qsizetype index = m_pendingInitialChangeSelection == 2 ? changes.arrangedObjects().size() - 1 : 0;
    // Cleared before the selection changes, so that a call made in response to it finds nothing
    // pending and does not select again.
    m_pendingInitialChangeSelection = 0;
    changes.setSelectedObjects({changes.arrangedObjects().at(index)});
}

TSChangesetItemStepping *TSTextChangeStepper::changesetItemStepping() const
{
    // A stepping that was set takes precedence; the cast gives null when the hosting document view
    // does not implement stepping.
    return m_changesetItemStepping ? m_changesetItemStepping
                                   : dynamic_cast<TSChangesetItemStepping *>(m_scope.documentViewController());
}

bool TSTextChangeStepper::canCrossFileNavigateForward(bool forward) const
{
    TSChangesetItemStepping *stepping = changesetItemStepping();
    // Tells whether there is an adjacent item to go to, not whether the selection is at a
    // boundary; that test is made by the step itself.
    return crossesFiles() && m_scope.isChangeSetDocument() && stepping
        && stepping->canAdvanceToAdjacentChangesetItemForward(forward, wrapsAround());
}

bool TSTextChangeStepper::crossFileNavigateIfAtBoundaryForward(bool forward)
{
    if (!crossesFiles() || !m_scope.isChangeSetDocument())
        return false;
    const TSArrayController &changes = m_scope.dataController().changeSelectionController();
    const qsizetype count = changes.arrangedObjects().size();
    const qsizetype index = changes.selectionIndex();
    // An empty list or a missing selection counts as a boundary in both directions. With 3
    // changes, index 2 is the boundary going forward (2 + 1 >= 3) and index 0 going back.
    const bool atBoundary = count == 0 || index < 0 || (forward ? index + 1 >= count : index == 0);
    TSChangesetItemStepping *stepping = changesetItemStepping();
    if (!atBoundary || !stepping)
        return false;
    // When the stepping returns false, the caller goes on to step within this file.
    return stepping->advanceToAdjacentChangesetItemForward(forward, wrapsAround(), forward ? 0 : 1);
}

void TSTextChangeStepper::ensureSelectionIsVisibleForIndex(const QString &comparisonIndex)
{
    TSArrayController &changes = m_scope.dataController().changeSelectionController();
    const std::optional<QVariantList> selected = changes.selectedObjects();
    if (!selected || selected->isEmpty())
        return;
    const auto change = selected->first().value<TSTextLayoutMarkerPair::Pointer>();
    // The first selected change decides, and an index other than side A's is checked against
    // marker B.
    if (!change
        || m_scope.panes().layoutMarkerIsVisible(VLComparisonIndexIsA(comparisonIndex) ? change->markerA()
                                                                                       : change->markerB()))
        return;
    // Setting the same objects again might pass unnoticed, so the selection is emptied first and
    // then restored from the list held in `selected`.
    changes.setSelectedObjects({});
    changes.setSelectedObjects(*selected);
}
