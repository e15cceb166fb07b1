// Merge choices: which regions a command acts on, the editing guard asked
// before text that was filtered or normalised is changed, the merge session's
// rewrites done on the scope's texts and panes, the change counts, and the
// session's undo records registered on the undo manager of the current file pair.

#include "TSTextScopeViewController.h"

#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSResource.h"
#include "TSTemporaryResource.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextMergeRep.h"
#include "TSTextMergeSession.h"
#include "TSTextRep.h"
#include "TSTextRewriteBatch.h"
#include "TSTextRewriteRoom.h"
#include "TSTextViewController.h"
#include "TSUndoManager.h"
#include "VLComparisonIndex.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QApplication>
#include <QSet>

#include <algorithm>
#include <array>

namespace {

using Choice = TSTextLayoutMarkerPairMergeChoice;

// A missing file and a file without a resource both give an empty path, so a caller cannot tell
// them apart. mergeUndo passes this function to the merge session, which gets the paths of files
// through it.
QString filePath(const std::shared_ptr<TSFile> &file)
{
    const auto resource = file ? file->resource() : nullptr;
    return resource ? resource->dataURL().path() : QString();
}

} // namespace

// For the two side segments, alternate turns a one-sided choice into one that keeps both texts,
// the clicked side first: the A segment gives A, or A then B. For the reset segment it widens the
// reach instead.
void TSTextScopeViewController::changeMergeChoiceSegmentedControlAction(int tag, bool alternate)
{
    switch (tag) {
    case ChooseASegment:
        selectNewMergeChoiceForCurrentSelectedMarkerPair(alternate ? TSTextLayoutMarkerPairMergeChoiceAThenB
                                                                   : TSTextLayoutMarkerPairMergeChoiceA);
        break;
    case ResetSegment:
        if (alternate)
            selectNewMergeChoiceForAllMarkerPairs(TSTextLayoutMarkerPairMergeChoiceNone);
        else
            selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceNone);
        break;
    case ChooseBSegment:
        selectNewMergeChoiceForCurrentSelectedMarkerPair(alternate ? TSTextLayoutMarkerPairMergeChoiceBThenA
                                                                   : TSTextLayoutMarkerPairMergeChoiceB);
        break;
    default:
        // The two menu segments open the bottom toolbar's menus, which are the toolbar's own.
        break;
    }
}

// A false answer means the calling command must stop. The guard is handed two ways to go on. One
// calls the same entry method again with the same choice, which starts from its beginning and so
// reads the changes anew and asks its guards again. The other turns off the processing that was in
// the way. Both hold the controller weakly, because the guard may run them after it is gone.
bool TSTextScopeViewController::guardAllowsEditing(TSTextEditingGuard::Kind kind, Choice choice,
                                                   EntryMethod continueSelector)
{
    QPointer<TSTextScopeViewController> weakSelf(this);
    return m_editingGuard.allowsEditing(
        kind, isViewLoaded() ? view()->window() : nullptr,
        [weakSelf, choice, continueSelector] {
            if (weakSelf)
                ((*weakSelf).*continueSelector)(choice);
        },
        [weakSelf, kind] {
            if (weakSelf)
                weakSelf->switchToOriginalText(kind == TSTextEditingGuard::Normalized);
        });
}

// Each call turns off one kind of processing only. Text that is both filtered and normalised needs
// one call for each.
void TSTextScopeViewController::switchToOriginalText(bool normalized)
{
    if (!m_detailViewController)
        return;
    if (normalized)
        m_detailViewController->fileProcessing().setNormalized(false);
    else
        m_detailViewController->fileProcessing().setTextFilter(nullptr);
}

static TSTextLayoutMarkerPairList pairsOf(const QVariantList &objects)
{
    TSTextLayoutMarkerPairList pairs;
    // Objects that hold no pair, or a null one, are dropped here, so the lists made from a
    // selection can be used without null checks. Their order is kept.
    for (const QVariant &object : objects)
        if (const auto pair = object.value<TSTextLayoutMarkerPair::Pointer>())
            pairs.append(pair);
    return pairs;
}

void TSTextScopeViewController::selectNewMergeChoiceForCurrentSelectedMarkerPair(Choice mergeChoice)
{
    // A selection without a value is treated like an empty one, and both end the command before
    // any question is asked.
    const TSTextLayoutMarkerPairList pairs
        = pairsOf(m_dataController->changeSelectionController().selectedObjects().value_or(QVariantList()));
    if (pairs.isEmpty() || refusesChoiceIntoSnapshot(mergeChoice, pairs.first()))
        return;
    const EntryMethod entry = &TSTextScopeViewController::selectNewMergeChoiceForCurrentSelectedMarkerPair;
    // The filter is asked about first. The second question comes only if the first was answered
    // with yes, so the user never gets both at once.
    if (!guardAllowsEditing(TSTextEditingGuard::Filtered, mergeChoice, entry)
        || !guardAllowsEditing(TSTextEditingGuard::Normalized, mergeChoice, entry))
        return;
    // The pairs were read before the guards were asked. With true, the whole selection is brought
    // back if its first change is out of view.
    applyChoiceToPairs(mergeChoice, pairs, true, QString());
}

// True means that the notice has already been shown, so the caller only has to stop. The
// three-pane scope, and a scope without files, never refuse here.
bool TSTextScopeViewController::refusesChoiceIntoSnapshot(Choice choice, const TSTextLayoutMarkerPair::Pointer &change)
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    if (is3UpScope() || !files)
        return false;
    // A is looked at before B, and the first snapshot found ends the loop. A choice that involves
    // two snapshots therefore shows one notice, the one for A.
    const std::array<std::pair<QString, bool>, 2> writtenSides
        = {{{VLComparisonIndexAKey, TSTextMergeSession::involvesSideA(choice)},
            {VLComparisonIndexBKey, TSTextMergeSession::involvesSideB(choice)}}};
    for (const auto &[side, written] : writtenSides) {
        const std::shared_ptr<TSFile> file = side == VLComparisonIndexAKey ? files->selectionA() : files->selectionB();
        // The maker is asked for only if the choice involves this side and the side has a file.
        // Otherwise it stays empty, which the next test reads as no objection.
        const QString maker
            = written && file ? TSTemporaryResource::snapshotMakerOfResource(file->resource().get()) : QString();
        if (maker.isEmpty())
            continue;
        showNoticeBesideChange(side, change, TSTemporaryResource::SnapshotReasonFormat.arg(maker));
        return true;
    }
    return false;
}

void TSTextScopeViewController::selectNewMergeChoiceForAllMarkerPairs(Choice mergeChoice)
{
    if (!guardAllowsEditing(TSTextEditingGuard::Normalized, mergeChoice,
                            &TSTextScopeViewController::selectNewMergeChoiceForAllMarkerPairs))
        return;
    // The pairs are read after the guard has agreed. With false, only the first change is selected
    // when it has to be brought into view, not the whole list.
    applyChoiceToPairs(mergeChoice, pairsOf(m_dataController->changeSelectionController().arrangedObjects()), false,
                       QString());
}

void TSTextScopeViewController::selectNewMergeChoiceForConflictedMarkerPairs(Choice mergeChoice)
{
    if (!guardAllowsEditing(TSTextEditingGuard::Normalized, mergeChoice,
                            &TSTextScopeViewController::selectNewMergeChoiceForConflictedMarkerPairs))
        return;
    TSTextLayoutMarkerPairList conflicted;
    // A conflict that already has a choice is left out, so this command never overwrites a
    // decision made earlier.
    for (const auto &pair : pairsOf(m_dataController->changeSelectionController().arrangedObjects()))
        if (pair->wasConflicted() && pair->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceNone)
            conflicted.append(pair);
    // The custom choice is the one that brings a text along. The others pass a default-constructed
    // QString, which is null in Qt.
    const bool emptyCustomText = mergeChoice == TSTextLayoutMarkerPairMergeChoiceCustom;
    applyChoiceToPairs(mergeChoice, conflicted, false, emptyCustomText ? QString(QStringLiteral("")) : QString());
}

void TSTextScopeViewController::applyChoiceToPairs(Choice choice, const TSTextLayoutMarkerPairList &pairs,
                                                   bool selectAllPairsIfHidden, const QString &textEditString)
{
    // This comes before the undo group is opened, so a command without changes leaves no empty
    // undo step. The code below also relies on it when it takes the first pair.
    if (pairs.isEmpty())
        return;
    QPointer<TSTextScopeViewController> weakSelf(this);
    // If the rewrite has to wait, nothing has been changed yet. The retry carries copies of all
    // arguments and enters this method again from the top, where the room is asked for once more.
    if (waitsForRoomToRewrite(choice, pairs, [weakSelf, choice, pairs, selectAllPairsIfHidden, textEditString] {
            if (weakSelf)
                weakSelf->applyChoiceToPairs(choice, pairs, selectAllPairsIfHidden, textEditString);
        }))
        return;
    // A choice made from a menu acts where the user can see it.
    if (!layoutMarkerIsVisible(pairs.first()->markerA())) {
        TSArrayController &changes = m_dataController->changeSelectionController();
        QVariantList reveal;
        // Whether anything is hidden was judged by side A of the first pair alone. The selection
        // then becomes either all pairs or just that first one.
        for (const auto &pair : selectAllPairsIfHidden ? pairs : pairs.first(1))
            reveal.append(QVariant::fromValue(pair));
        // The selection is emptied first, so that setting the same pairs again still counts as a
        // change and its observers react.
        changes.setSelectedObjects({});
        changes.setSelectedObjects(reveal);
    }
    // One command is one undo step, however many regions it changed.
    TSUndoManager *undo = currentUndoManager();
    // The group holds what applyMergeChoices registers for the texts and what
    // registerDocumentChangeCountUndo registers for the count, so both are undone together. There
    // must be no early return before the matching end below, or the group would stay open.
    if (undo)
        undo->beginUndoGrouping();
    const bool sideInvolved = selectNewMergeChoice(choice, pairs, textEditString);
    // The document is counted as changed only if a side was really involved. A command that had no
    // effect leaves the count alone and registers no undo for it.
    if (sideInvolved) {
        if (TSDocument *owner = document())
            owner->updateChangeCount(TSDocument::ChangeDone);
        registerDocumentChangeCountUndo();
    }
    if (undo)
        undo->endUndoGrouping();
}

// False means that the caller can go on at once. True means that it must return without touching
// anything: either the command was refused with a beep, or retry is called later, once the room is
// ready.
bool TSTextScopeViewController::waitsForRoomToRewrite(Choice choice, const TSTextLayoutMarkerPairList &pairs,
                                                      std::function<void()> retry)
{
    if (!m_rewriteRoom)
        m_rewriteRoom = std::make_unique<TSTextRewriteRoom>();
    // One command at a time: another one meanwhile is refused.
    if (m_rewriteRoom->isPreparing()) {
        QApplication::beep();
        return true;
    }
    bool sideA = false;
    bool sideB = false;
    // Any choice puts in at most the texts of both sides of its changes.
    qsizetype slack = 0;
    for (const auto &pair : pairs) {
        // The present choice of a pair counts as well as the new one, because replacing a choice
        // also changes the side that the old one involved. If a pair goes from a choice involving
        // only B to one involving only A, both sides are marked.
        sideA = sideA || TSTextMergeSession::involvesSideA(pair->mergeChoice())
            || TSTextMergeSession::involvesSideA(choice);
        sideB = sideB || TSTextMergeSession::involvesSideB(pair->mergeChoice())
            || TSTextMergeSession::involvesSideB(choice);
        // The lengths of both sides are added for every pair. Two pairs with lengths 10 and 4, and
        // 0 and 7, give a slack of 21.
        slack += qsizetype(pair->rawMarkerA().range().length + pair->rawMarkerB().range().length);
    }
    QStringList sides;
    // In a three-way merge only the merged text is rewritten, so the flags for A and B play no
    // part there.
    if (isThreeWayMerge())
        sides = {VLComparisonIndexMergedKey};
    if (!isThreeWayMerge() && sideA)
        sides.append(VLComparisonIndexAKey);
    if (!isThreeWayMerge() && sideB)
        sides.append(VLComparisonIndexBKey);
    QList<QString> texts;
    for (const QString &side : std::as_const(sides)) {
        VLTextView *pane = paneShowingRewriteOf(side);
        // QString copies a shared buffer as a whole on the first write. A text that shares its
        // buffer with nobody can be changed in place and needs no preparation.
        if (pane && !pane->textStorage()->string().isDetached())
            texts.append(pane->textStorage()->string());
    }
    QPointer<TSTextScopeViewController> weakSelf(this);
    const bool waits
        = m_rewriteRoom->prepare(texts, TSTextRewriteRoom::LargeTextUnits, slack, [weakSelf, pairs, retry] {
              // The cursor is restored before the controller is checked, because override cursors
              // are stacked for the whole application. Otherwise the busy cursor would stay when
              // the controller was closed during the wait.
              QApplication::restoreOverrideCursor();
              if (!weakSelf)
                  return;
              // The comparison may have been made again meanwhile: its changes are other objects then.
              QSet<const TSTextLayoutMarkerPair *> current;
              for (const auto &pair : weakSelf->m_dataController->layoutMarkerController().layoutMarkerPairs())
                  current.insert(pair.get());
              // The pairs are compared by identity, not by content. If even one of them is gone,
              // the whole command is dropped with a beep rather than applied in part.
              const bool stillShown = std::all_of(
                  pairs.cbegin(), pairs.cend(), [&current](const auto &pair) { return current.contains(pair.get()); });
              if (stillShown)
                  retry();
              else
                  QApplication::beep();
              // The room is cleared only after retry has used it. The controller is checked again
              // because retry runs a whole command, during which it may have gone away.
              if (weakSelf)
                  weakSelf->m_rewriteRoom->clear();
          });
    if (waits)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    return waits;
}

// With the choice None, the sides that need room follow from the choices the pairs have now. If no
// pair has a choice there is nothing to take back, so the answer is false and retry is never
// called.
bool TSTextScopeViewController::waitsForRoomToUndoChoices(std::function<void()> retry)
{
    TSTextLayoutMarkerPairList chosen;
    for (const auto &pair : m_dataController->layoutMarkerController().layoutMarkerPairs())
        if (pair->mergeChoice() != TSTextLayoutMarkerPairMergeChoiceNone)
            chosen.append(pair);
    return !chosen.isEmpty() && waitsForRoomToRewrite(TSTextLayoutMarkerPairMergeChoiceNone, chosen, std::move(retry));
}

// Every pair gets the same choice and the same text. The result tells whether a side was involved,
// which applyChoiceToPairs needs for the document's count.
bool TSTextScopeViewController::selectNewMergeChoice(Choice mergeChoice, const TSTextLayoutMarkerPairList &pairs,
                                                     const QString &textEditString)
{
    QList<MergeChoiceChange> changes;
    changes.reserve(pairs.size());
    for (const auto &pair : pairs)
        changes.append({pair, mergeChoice, textEditString});
    return applyMergeChoices(changes);
}

// The merge session's rewrites, done on the scope's texts, markers and panes in its batch.
class TSTextScopeViewController::MergeRewriter : public TSTextMergeRewriter
{
public:
    explicit MergeRewriter(TSTextScopeViewController &scope)
        : m_scope(scope)
    {
    }

    void rewriteRegion(const TSTextLayoutMarker::Pointer &destination, const TSTextLayoutMarker::Pointer &source,
                       const TSTextLayoutMarker::Pointer &secondSource, bool keepBoth, bool sourceFirst) override
    {
        m_scope.editDestinationLayoutMarker(destination, source, secondSource, keepBoth, sourceFirst);
    }

    // This needs an open rewrite batch, which applyMergeChoices provides before it calls the
    // session. Without a merged text it returns a null string.
    QString currentMergedText(const TSTextLayoutMarker::Pointer &merged) override
    {
        // Earlier rewrites in the same batch may have moved this region, so the marker is brought
        // up to date before its range is read.
        m_scope.m_rewriteBatch->bringMarkerUpToDate(*merged);
        const auto combined = m_scope.plainTextRepForComparisonIndex(VLComparisonIndexMergedKey);
        return combined ? m_scope.m_rewriteBatch->mergedTextOfRep(combined).currentText(merged->mergedRange())
                        : QString();
    }

    void replaceMergedRegion(const TSTextLayoutMarker::Pointer &merged, const QString &text) override
    {
        m_scope.m_rewriteBatch->bringMarkerUpToDate(*merged);
        // The range is copied before the edit, so the text and the pane are both replaced at the
        // same old place, whatever the edit does to the marker.
        const VLRange region = merged->mergedRange();
        m_scope.editTextRange(region, VLComparisonIndexMergedKey, text, merged, TSTextLayoutMarkerPairMergeChoiceCustom,
                              0);
        if (VLTextView *pane = m_scope.textViewForComparisonKey(VLComparisonIndexMergedKey))
            m_scope.m_rewriteBatch->replaceInPane(pane, region, text, false);
    }

private:
    TSTextScopeViewController &m_scope;
};

// New choices and their undo both come through here. The rewrites run inside one batch, the undo
// records are registered after it has ended, and the counts and the display follow last. The
// toolbar and folding updates thus see the finished state.
bool TSTextScopeViewController::applyMergeChoices(const QList<MergeChoiceChange> &changes)
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    const TSTextMergeSession session(isThreeWayMerge());
    MergeRewriter rewriter(*this);
    // The rewriter's calls to editDestinationLayoutMarker ask for a batch too, while this one is
    // open. Each caller hands its own answer back to endRewriteBatch, so the two calls must stay
    // paired.
    const bool openedBatch = beginRewriteBatch();
    const TSTextMergeSession::Outcome outcome
        = session.applyMergeChoices(changes, rewriter, files ? files->selectionA() : nullptr);
    updateUnresolvedConflictCount(outcome.unresolvedConflictChange);
    endRewriteBatch(openedBatch);

    TSUndoManager *undo = currentUndoManager();
    // When mergeUndo is the caller, this registers the way back from the undo, which is what makes
    // redo possible.
    if (undo && !outcome.undoRecords.isEmpty()) {
        QPointer<TSTextScopeViewController> weakSelf(this);
        undo->registerUndo([weakSelf, records = outcome.undoRecords] {
            if (weakSelf)
                weakSelf->mergeUndo(records);
        });
    }
    if (m_detailViewController && (m_detailViewController->mode() == 2 || session.isThreeWay())) {
        for (const auto &pair : outcome.changed)
            m_detailViewController->updateDisplayForLayoutMarkerPair(pair);
    }
    updateChangeCountsAfterChoice(outcome.sideAInvolved, outcome.sideBInvolved);
    triggerRelayout();
    if (m_detailViewController) {
        m_detailViewController->updateToolbarDisplayAsResultOfMergeChoiceChange();
        m_detailViewController->updateFoldingWithAnchorLayoutMarkerPair(nullptr);
        m_detailViewController->applyHighlightingIfPossible();
    }
    m_bottomToolbar->validate();
    return outcome.sideAInvolved || outcome.sideBInvolved;
}

void TSTextScopeViewController::registerDocumentChangeCountUndo()
{
    TSUndoManager *undo = currentUndoManager();
    if (!undo)
        return;
    // The document counts a command once, however many regions it changed,
    // and its undo and redo once as well.
    QPointer<TSTextScopeViewController> weakSelf(this);
    // The block registers itself again each time it runs. After a command, undo counts
    // ChangeUndone and leaves a new block for redo, which counts ChangeDone and leaves one for the
    // next undo.
    undo->registerUndo([weakSelf, undo] {
        if (!weakSelf)
            return;
        if (TSDocument *owner = weakSelf->document())
            owner->updateChangeCount(undo->isUndoing() ? TSDocument::ChangeUndone : TSDocument::ChangeDone);
        weakSelf->registerDocumentChangeCountUndo();
    });
}

void TSTextScopeViewController::updateChangeCountsAfterChoice(bool sideAInvolved, bool sideBInvolved)
{
    if (!sideAInvolved && !sideBInvolved)
        return;
    TSUndoManager *undo = currentUndoManager();
    // Files are told apart a redo from a first change, unlike the document. Without an undo
    // manager every change counts as done.
    const int changeType = undo && undo->isUndoing() ? TSFile::ChangeUndone
        : undo && undo->isRedoing()                  ? TSFile::ChangeRedone
                                                     : TSFile::ChangeDone;
    // A and B are only sources in a three-way merge, so the merged file alone is counted.
    if (isThreeWayMerge()) {
        updateMergedFileChangeCount(changeType);
        return;
    }
    TSFileArrayController *files = m_dataController->fileArrayController();
    if (!files)
        return;
    if (sideAInvolved && files->selectionA())
        files->selectionA()->updateChangeCount(changeType);
    if (sideBInvolved && files->selectionB())
        files->selectionB()->updateChangeCount(changeType);
}

// The records are turned back into choices using the files and changes shown now. They then go
// through applyMergeChoices like any command, so the undo rewrites the texts in the same way and
// registers its own records.
void TSTextScopeViewController::mergeUndo(const QList<std::shared_ptr<TSTextMergeRep>> &records)
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    applyMergeChoices(TSTextMergeSession::changesUndoing(
        records, filePath, files ? files->selectionA() : nullptr, files ? files->selectionB() : nullptr,
        pairsOf(m_dataController->changeSelectionController().arrangedObjects())));
}

void TSTextScopeViewController::triggerRelayout()
{
    if (!m_detailViewController)
        return;
    // Each pane lays out again what it shows; the three-pane merge needs its whole text laid out anew.
    for (TSTextViewController *pane : m_detailViewController->textViewControllers())
        pane->invalidateTextLayout();
    m_detailViewController->setNeedsDeepDisplay();
}
