/*
 * Carries a merge command from menu or toolbar to the rewritten text. An entry method gathers the
 * marker pairs and asks the editing guard, then applyChoiceToPairs waits for room if large texts
 * must be copied, reveals a hidden change and opens an undo group. Inside it the merge session
 * rewrites the text through the scope's editing, and its records are registered for undo. Undoing
 * comes back through mergeUndo into the same applyMergeChoices, so displays and file change counts
 * are refreshed along one path in both directions. Callbacks that run later hold the scope by
 * QPointer and reach this object through it.
 */
#include "TSTextMergeChoices.h"

#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLPopover.h"
#include "TSPlainTextRep.h"
#include "TSResource.h"
#include "TSTemporaryResource.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextMergeRep.h"
#include "TSTextMergeSession.h"
#include "TSTextRep.h"
#include "TSTextRewriteBatch.h"
#include "TSTextRewriteRoom.h"
#include "TSTextScopeEditing.h"
#include "TSTextScopeViewController.h"
#include "TSTextViewController.h"
#include "TSUndoManager.h"
#include "VLComparisonIndex.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QApplication>
#include <QLabel>
#include <QSet>

#include <algorithm>
#include <array>

namespace {

using Choice = TSTextLayoutMarkerPairMergeChoice;

QString filePath(const std::shared_ptr<TSFile> &file)
{
    const auto resource = file ? file->resource() : nullptr;
    return resource ? resource->dataURL().path() : QString();
}

// A side needs a resource and a plain text representation with a valid encoding; content of
// another kind fails the cast and counts as not writable. A temporary resource rules a side out
// only in a two-file comparison, because merge skips that test.
bool sideIsWritable(const std::shared_ptr<TSFile> &file, TSObjectController &text, bool merge)
{
    const auto resource = file ? file->resource() : nullptr;
    const auto rep = std::dynamic_pointer_cast<TSPlainTextRep>(text.contentAs<std::shared_ptr<TSDataRep>>());
    return resource && (merge || !resource->isTemporaryResource()) && rep && rep->isValidEncoding();
}

} // namespace

TSTextMergeChoices::TSTextMergeChoices(TSTextScopeViewController &scope, TSTextScopeEditing &editing)
    : m_scope(scope)
    , m_editing(editing)
    , m_editingGuard(scope.dataController())
{
}

bool TSTextMergeChoices::canModifyAtLeastOneFile() const
{
    TSFileArrayController *files = m_scope.dataController().fileArrayController();
    if (!files)
        return false;
    const bool merge = m_scope.is3UpScope();
    return sideIsWritable(files->selectionA(), m_scope.dataController().plainTextRepControllerA(), merge)
        || sideIsWritable(files->selectionB(), m_scope.dataController().plainTextRepControllerB(), merge);
}

bool TSTextMergeChoices::isReadOnlyChangesetItem() const
{
    return !m_scope.is3UpScope() && m_scope.isChangeSetDocument() && !canModifyAtLeastOneFile();
}

// Looks only at the first selected change, so with several selected the answer speaks for that one
// alone.
bool TSTextMergeChoices::canChooseForSelectedChange(TSTextLayoutMarkerPairMergeChoice choice) const
{
    TSTextScopeDataController &data = m_scope.dataController();
    const std::optional<QVariantList> selected = data.changeSelectionController().selectedObjects();
    if (!selected || selected->isEmpty())
        return false;
    const auto change = selected->first().value<TSTextLayoutMarkerPair::Pointer>();
    TSFileArrayController *files = data.fileArrayController();
    if (!change || !files)
        return false;
    const bool merge = m_scope.is3UpScope();
    const bool writableA = sideIsWritable(files->selectionA(), data.plainTextRepControllerA(), merge);
    const bool writableB = sideIsWritable(files->selectionB(), data.plainTextRepControllerB(), merge);
    // The sides are crossed on purpose: choosing A needs B to be writable, and choosing B needs A.
    // Taking both needs just one writable side, but is not offered for an insert or delete. None
    // is offered only while there is a choice to take back, and a choice without a case, such as
    // Custom, is refused.
    switch (choice) {
    case TSTextLayoutMarkerPairMergeChoiceNone:
        return change->mergeChoice() != TSTextLayoutMarkerPairMergeChoiceNone;
    case TSTextLayoutMarkerPairMergeChoiceA:
        return writableB;
    case TSTextLayoutMarkerPairMergeChoiceB:
        return writableA;
    case TSTextLayoutMarkerPairMergeChoiceAThenB:
    case TSTextLayoutMarkerPairMergeChoiceBThenA:
        return (writableA || writableB) && !TSTextLayoutMarkerPairIsInsert(*change)
            && !TSTextLayoutMarkerPairIsDelete(*change);
    default:
        return false;
    }
}

// With alternate set, the A and B segments take both texts with their own side first, and Reset
// widens from the selected changes to all of them.
void TSTextMergeChoices::changeMergeChoiceSegmentedControlAction(int tag, bool alternate)
{
    switch (tag) {
    case TSTextScopeViewController::ChooseASegment:
        selectNewMergeChoiceForCurrentSelectedMarkerPair(alternate ? TSTextLayoutMarkerPairMergeChoiceAThenB
                                                                   : TSTextLayoutMarkerPairMergeChoiceA);
        break;
    case TSTextScopeViewController::ResetSegment:
        if (alternate)
            selectNewMergeChoiceForAllMarkerPairs(TSTextLayoutMarkerPairMergeChoiceNone);
        else
            selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceNone);
        break;
    case TSTextScopeViewController::ChooseBSegment:
        selectNewMergeChoiceForCurrentSelectedMarkerPair(alternate ? TSTextLayoutMarkerPairMergeChoiceBThenA
                                                                   : TSTextLayoutMarkerPairMergeChoiceB);
        break;
    default:
        // The two menu segments open the bottom toolbar's menus, which are the toolbar's own.
        break;
    }
}

// Returns whether the caller may go on now. On false the caller must stop, since the first
// callback starts the given entry method again from its beginning with the same choice, and the
// second switches the layout back to the original text. The window is null while the view is not
// loaded.
bool TSTextMergeChoices::guardAllowsEditing(TSTextEditingGuard::Kind kind, Choice choice, EntryMethod continueSelector)
{
    QPointer<TSTextScopeViewController> scope(&m_scope);
    return m_editingGuard.allowsEditing(
        kind, m_scope.isViewLoaded() ? m_scope.view()->window() : nullptr,
        [scope, choice, continueSelector] {
            // Going through the scope rather than a captured this means that one check of the
            // QPointer covers both objects.
            if (scope)
                (scope->mergeChoices().*continueSelector)(choice);
        },
        [scope, kind] {
            if (scope)
                scope->mergeChoices().switchToOriginalText(kind == TSTextEditingGuard::Normalized);
        });
}

void TSTextMergeChoices::switchToOriginalText(bool normalized)
{
    TSTextABViewController *layout = m_scope.detailViewController();
    if (!layout)
        return;
    if (normalized)
        layout->fileProcessing().setNormalized(false);
    else
        layout->fileProcessing().setTextFilter(nullptr);
}

// Keeps the order of the objects and drops those that hold no pair, so callers need not test for
// null.
static TSTextLayoutMarkerPairList pairsOf(const QVariantList &objects)
{
    TSTextLayoutMarkerPairList pairs;
    for (const QVariant &object : objects)
        if (const auto pair = object.value<TSTextLayoutMarkerPair::Pointer>())
            pairs.append(pair);
    return pairs;
}

void TSTextMergeChoices::selectNewMergeChoiceForCurrentSelectedMarkerPair(Choice mergeChoice)
{
    const TSTextLayoutMarkerPairList pairs
        = pairsOf(m_scope.dataController().changeSelectionController().selectedObjects().value_or(QVariantList()));
    // The snapshot refusal comes before the guard, so the user is not asked to allow an edit that
    // would then be refused. The first pair serves only to place the notice.
    if (pairs.isEmpty() || refusesChoiceIntoSnapshot(mergeChoice, pairs.first()))
        return;
    const EntryMethod entry = &TSTextMergeChoices::selectNewMergeChoiceForCurrentSelectedMarkerPair;
    // The second guard is asked only once the first allows editing, so one pass stops at one
    // refusal. A continued command runs through both checks again.
    if (!guardAllowsEditing(TSTextEditingGuard::Filtered, mergeChoice, entry)
        || !guardAllowsEditing(TSTextEditingGuard::Normalized, mergeChoice, entry))
        return;
    applyChoiceToPairs(mergeChoice, pairs, true, QString());
}

// Returns true when the choice was refused and the notice given, so the caller must stop. A merge
// is never refused here.
bool TSTextMergeChoices::refusesChoiceIntoSnapshot(Choice choice, const TSTextLayoutMarkerPair::Pointer &change)
{
    TSFileArrayController *files = m_scope.dataController().fileArrayController();
    if (m_scope.is3UpScope() || !files)
        return false;
    const std::array<std::pair<QString, bool>, 2> writtenSides
        = {{{VLComparisonIndexAKey, TSTextMergeSession::involvesSideA(choice)},
            {VLComparisonIndexBKey, TSTextMergeSession::involvesSideB(choice)}}};
    // A is looked at before B, and the first written side with a snapshot maker ends the search,
    // so one command gives at most one notice.
    for (const auto &[side, written] : writtenSides) {
        const std::shared_ptr<TSFile> file = side == VLComparisonIndexAKey ? files->selectionA() : files->selectionB();
        const QString maker
            = written && file ? TSTemporaryResource::snapshotMakerOfResource(file->resource().get()) : QString();
        if (maker.isEmpty())
            continue;
        showNoticeBesideChange(side, change, TSTemporaryResource::SnapshotReasonFormat.arg(maker));
        return true;
    }
    return false;
}

// Without a visible pane for the side there is nowhere to attach the popover, so a beep stands in
// for it.
void TSTextMergeChoices::showNoticeBesideChange(const QString &side, const TSTextLayoutMarkerPair::Pointer &change,
                                                const QString &text)
{
    VLTextView *pane = m_scope.panes().textViewForComparisonKey(side);
    TSTextViewController *paneController = m_scope.panes().textViewControllerForComparisonIndex(side);
    if (!pane || !paneController || !pane->isVisible()) {
        QApplication::beep();
        return;
    }
    // Below the change where it shows; below the pane's top edge where it is scrolled away.
    const TSTextLayoutMarker::Pointer marker = side == VLComparisonIndexAKey ? change->markerA() : change->markerB();
    // Moves the change from text coordinates into the pane's own and clips it to the pane. With
    // the visible part starting at y 480, a change at 500 lands at 20. With it starting at 900,
    // the same change lands at -400, and if it is 40 high the clipped rectangle is empty, so the
    // popover hangs from a one-pixel strip along the top edge.
    const QRect changeRect = paneController->lineFragmentRectUnionForLayoutMarker(marker)
                                 .translated(-pane->visibleRect().topLeft())
                                 .toAlignedRect()
        & pane->rect();
    auto *popover = new TSLPopover(new QLabel(text), pane, TSLPopover::Transient);
    popover->showRelativeToRect(changeRect.isEmpty() ? QRect(pane->rect().topLeft(), QSize(pane->width(), 1))
                                                     : changeRect,
                                pane, TSLPopover::MaxYEdge);
}

// Acts on the arranged changes, whatever is selected, and asks only the guard for normalised text,
// unlike the command for the selected changes.
void TSTextMergeChoices::selectNewMergeChoiceForAllMarkerPairs(Choice mergeChoice)
{
    if (!guardAllowsEditing(TSTextEditingGuard::Normalized, mergeChoice,
                            &TSTextMergeChoices::selectNewMergeChoiceForAllMarkerPairs))
        return;
    applyChoiceToPairs(mergeChoice, pairsOf(m_scope.dataController().changeSelectionController().arrangedObjects()),
                       false, QString());
}

void TSTextMergeChoices::selectNewMergeChoiceForConflictedMarkerPairs(Choice mergeChoice)
{
    if (!guardAllowsEditing(TSTextEditingGuard::Normalized, mergeChoice,
                            &TSTextMergeChoices::selectNewMergeChoiceForConflictedMarkerPairs))
        return;
    // Conflicts that already have a choice are left out, so the command does not overwrite
    // decisions made earlier. If none remain, applyChoiceToPairs returns without opening an undo
    // group.
    TSTextLayoutMarkerPairList conflicted;
    for (const auto &pair : pairsOf(m_scope.dataController().changeSelectionController().arrangedObjects()))
        if (pair->wasConflicted() && pair->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceNone)
            conflicted.append(pair);
    const bool emptyCustomText = mergeChoice == TSTextLayoutMarkerPairMergeChoiceCustom;
    applyChoiceToPairs(mergeChoice, conflicted, false, emptyCustomText ? QString(QStringLiteral("")) : QString());
}

// The common path of the entry methods once their guards have passed. The wait comes before the
// selection change and the undo group, so a command that is put off leaves nothing half done and
// can simply be run again with the same arguments.
void TSTextMergeChoices::applyChoiceToPairs(Choice choice, const TSTextLayoutMarkerPairList &pairs,
                                            bool selectAllPairsIfHidden, const QString &textEditString)
{
    if (pairs.isEmpty())
        return;
    QPointer<TSTextScopeViewController> scope(&m_scope);
    if (waitsForRoomToRewrite(choice, pairs, [scope, choice, pairs, selectAllPairsIfHidden, textEditString] {
            if (scope)
                scope->mergeChoices().applyChoiceToPairs(choice, pairs, selectAllPairsIfHidden, textEditString);
        }))
        return;
    // A choice made from a menu acts where the user can see it.
    if (!m_scope.panes().layoutMarkerIsVisible(pairs.first()->markerA())) {
        // With selectAllPairsIfHidden the whole set is selected, as it was the user's selection
        // already; otherwise only the first pair is, so that a command for many changes does not
        // select them all.
        TSArrayController &changes = m_scope.dataController().changeSelectionController();
        QVariantList reveal;
        for (const auto &pair : selectAllPairsIfHidden ? pairs : pairs.first(1))
            reveal.append(QVariant::fromValue(pair));
        // Clearing first makes the next call a real change of selection even when the same pairs
        // were selected before.
        changes.setSelectedObjects({});
        changes.setSelectedObjects(reveal);
    }
    // One command is one undo step, however many regions it changed.
    TSUndoManager *undo = m_editing.currentUndoManager();
    // The group takes in both undo actions of a command: the merge records registered by
    // applyMergeChoices and the document's change count. The end call below must stay paired with
    // this one on every path.
    if (undo)
        undo->beginUndoGrouping();
    const bool sideInvolved = selectNewMergeChoice(choice, pairs, textEditString);
    // A command that touched neither side leaves the document's change count alone.
    if (sideInvolved) {
        if (TSDocument *owner = m_scope.document())
            owner->updateChangeCount(TSDocument::ChangeDone);
        registerDocumentChangeCountUndo();
    }
    if (undo)
        undo->endUndoGrouping();
}

// Collects the pairs that have a choice now and asks for room as if they were being reset. With
// none chosen it returns false, and the undo can go ahead at once.
bool TSTextMergeChoices::waitsForRoomToUndoChoices(std::function<void()> retry)
{
    TSTextLayoutMarkerPairList chosen;
    for (const auto &pair : m_scope.dataController().layoutMarkerController().layoutMarkerPairs())
        if (pair->mergeChoice() != TSTextLayoutMarkerPairMergeChoiceNone)
            chosen.append(pair);
    return !chosen.isEmpty() && waitsForRoomToRewrite(TSTextLayoutMarkerPairMergeChoiceNone, chosen, std::move(retry));
}

// True tells the caller to stop, for one of two reasons: another command is being prepared, and
// then retry is dropped, or the texts are being copied and retry runs afterwards. False means the
// caller can rewrite now.
bool TSTextMergeChoices::waitsForRoomToRewrite(Choice choice, const TSTextLayoutMarkerPairList &pairs,
                                               std::function<void()> retry)
{
    TSTextRewriteRoom &room = m_editing.rewriteRoom();
    // One command at a time: another one meanwhile is refused.
    if (room.isPreparing()) {
        QApplication::beep();
        return true;
    }
    // A side counts if either the choice in place or the new one involves it, because replacing a
    // choice also has to take the old text back.
    bool sideA = false;
    bool sideB = false;
    // Any choice puts in at most the texts of both sides of its changes.
    qsizetype slack = 0;
    for (const auto &pair : pairs) {
        sideA = sideA || TSTextMergeSession::involvesSideA(pair->mergeChoice())
            || TSTextMergeSession::involvesSideA(choice);
        sideB = sideB || TSTextMergeSession::involvesSideB(pair->mergeChoice())
            || TSTextMergeSession::involvesSideB(choice);
        // Raw marker lengths of 120 and 80 add 200 units. This is an upper bound summed over the
        // pairs, not the size of the final text.
        slack += qsizetype(pair->rawMarkerA().range().length + pair->rawMarkerB().range().length);
    }
    QStringList sides;
    // A three-way merge writes only the merged text, so the side flags matter just for a two-file
    // comparison.
    if (m_scope.panes().isThreeWayMerge())
        sides = {VLComparisonIndexMergedKey};
    if (!m_scope.panes().isThreeWayMerge() && sideA)
        sides.append(VLComparisonIndexAKey);
    if (!m_scope.panes().isThreeWayMerge() && sideB)
        sides.append(VLComparisonIndexBKey);
    QList<QString> texts;
    for (const QString &side : std::as_const(sides)) {
        VLTextView *pane = m_editing.paneShowingRewriteOf(side);
        // A QString that shares its data is copied in full by the first write to it. One that is
        // already detached has no such copy ahead and is left out.
        if (pane && !pane->textStorage()->string().isDetached())
            texts.append(pane->textStorage()->string());
    }
    QPointer<TSTextScopeViewController> scope(&m_scope);
    const bool waits = room.prepare(texts, TSTextRewriteRoom::LargeTextUnits, slack, [scope, pairs, retry] {
        // Comes before the scope is tested, because override cursors are stacked application-wide
        // and the busy one must come off even if the scope has gone.
        QApplication::restoreOverrideCursor();
        if (!scope)
            return;
        // The comparison may have been made again meanwhile: its changes are other objects then.
        QSet<const TSTextLayoutMarkerPair *> current;
        // Pairs are compared by address, not by content, so an equal-looking pair from a newer
        // comparison does not count as the same.
        for (const auto &pair : scope->dataController().layoutMarkerController().layoutMarkerPairs())
            current.insert(pair.get());
        // One missing pair is enough to drop the whole command, since part of it would be a
        // different command from the one given.
        const bool stillShown = std::all_of(pairs.cbegin(), pairs.cend(),
                                            [&current](const auto &pair) { return current.contains(pair.get()); });
        if (stillShown)
            retry();
        else
            QApplication::beep();
        // The scope is tested again because retry runs a whole command in between. The room is
        // cleared after the beep as well, not only after a retry.
        if (scope)
            scope->editing().rewriteRoom().clear();
    });
    // Set only when the command really waits; the callback's first line takes this cursor off
    // again.
    if (waits)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    return waits;
}

// Gives every pair the same choice and text and sends them on as one list, so they are rewritten
// in one pass.
bool TSTextMergeChoices::selectNewMergeChoice(Choice mergeChoice, const TSTextLayoutMarkerPairList &pairs,
                                              const QString &textEditString)
{
    QList<TSTextMergeSession::Change> changes;
    changes.reserve(pairs.size());
    for (const auto &pair : pairs)
        changes.append({pair, mergeChoice, textEditString});
    return applyMergeChoices(changes);
}

// Used both for a new choice and for undoing one. The order matters: the text is rewritten inside
// the batch, and only after the batch has ended are the displays, counts and layout brought up to
// date from the outcome.
bool TSTextMergeChoices::applyMergeChoices(const QList<TSTextMergeSession::Change> &changes)
{
    TSFileArrayController *files = m_scope.dataController().fileArrayController();
    const TSTextMergeSession session(m_scope.panes().isThreeWayMerge());
    // The result is kept and handed back to endRewriteBatch, so the closing call knows whether
    // this call opened the batch.
    const bool openedBatch = m_editing.beginRewriteBatch();
    const TSTextMergeSession::Outcome outcome
        = session.applyMergeChoices(changes, m_editing, files ? files->selectionA() : nullptr);
    // The outcome holds a difference, not a total, so it must be applied exactly once for each
    // pass.
    m_editing.updateUnresolvedConflictCount(outcome.unresolvedConflictChange);
    m_editing.endRewriteBatch(openedBatch);

    TSUndoManager *undo = m_editing.currentUndoManager();
    if (undo && !outcome.undoRecords.isEmpty()) {
        QPointer<TSTextScopeViewController> scope(&m_scope);
        // The records are copied into the action and do not depend on the local outcome. When this
        // runs as part of an undo, the action registered here is what a redo will use.
        undo->registerUndo([scope, records = outcome.undoRecords] {
            if (scope)
                scope->mergeChoices().mergeUndo(records);
        });
    }
    TSTextABViewController *layout = m_scope.detailViewController();
    if (layout && (layout->mode() == 2 || session.isThreeWay())) {
        for (const auto &pair : outcome.changed)
            layout->updateDisplayForLayoutMarkerPair(pair);
    }
    updateChangeCountsAfterChoice(outcome.sideAInvolved, outcome.sideBInvolved);
    m_editing.triggerRelayout();
    // A scope may have no layout yet; the text, undo and counts above are handled all the same.
    if (layout) {
        layout->updateToolbarDisplayAsResultOfMergeChoiceChange();
        layout->updateFoldingWithAnchorLayoutMarkerPair(nullptr);
        layout->applyHighlightingIfPossible();
    }
    m_scope.bottomToolbar().validate();
    return outcome.sideAInvolved || outcome.sideBInvolved;
}

// Registers itself again each time it runs, so undo leaves an action for redo and redo leaves one
// for undo. The document's count goes down on undo and is counted as done both at first and on
// redo.
void TSTextMergeChoices::registerDocumentChangeCountUndo()
{
    TSUndoManager *undo = m_editing.currentUndoManager();
    if (!undo)
        return;
    // The document counts a command once, however many regions it changed,
    // and its undo and redo once as well.
    QPointer<TSTextScopeViewController> scope(&m_scope);
    // The manager is captured as a plain pointer because the action is registered with that same
    // manager.
    undo->registerUndo([scope, undo] {
        if (!scope)
            return;
        if (TSDocument *owner = scope->document())
            owner->updateChangeCount(undo->isUndoing() ? TSDocument::ChangeUndone : TSDocument::ChangeDone);
        scope->mergeChoices().registerDocumentChangeCountUndo();
    });
}

// Keeps the counts of the files, apart from the document's own count. If neither side was
// involved, nothing is counted.
void TSTextMergeChoices::updateChangeCountsAfterChoice(bool sideAInvolved, bool sideBInvolved)
{
    if (!sideAInvolved && !sideBInvolved)
        return;
    TSUndoManager *undo = m_editing.currentUndoManager();
    // Unlike the document's count, a redo has its own type here. Without an undo manager the
    // change counts as newly done.
    const int changeType = undo && undo->isUndoing() ? TSFile::ChangeUndone
        : undo && undo->isRedoing()                  ? TSFile::ChangeRedone
                                                     : TSFile::ChangeDone;
    // The merged file alone is counted in a three-way merge, even when the choice involved A or B.
    if (m_scope.panes().isThreeWayMerge()) {
        m_editing.updateMergedFileChangeCount(changeType);
        return;
    }
    TSFileArrayController *files = m_scope.dataController().fileArrayController();
    if (!files)
        return;
    if (sideAInvolved && files->selectionA())
        files->selectionA()->updateChangeCount(changeType);
    if (sideBInvolved && files->selectionB())
        files->selectionB()->updateChangeCount(changeType);
}

// Matches the old records to the changes arranged now instead of keeping the old pairs, with
// filePath supplied to find a file's path. The result of applyMergeChoices is not used, because
// the document's count has an undo action of its own in the same group.
void TSTextMergeChoices::mergeUndo(const QList<std::shared_ptr<TSTextMergeRep>> &records)
{
    TSFileArrayController *files = m_scope.dataController().fileArrayController();
    applyMergeChoices(TSTextMergeSession::changesUndoing(
        records, filePath, files ? files->selectionA() : nullptr, files ? files->selectionB() : nullptr,
        pairsOf(m_scope.dataController().changeSelectionController().arrangedObjects())));
}
