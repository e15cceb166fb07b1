/*
 * Keeps a document's ordered files, the two of them selected as A and B, their differences and an
 * undo manager per compared pair. A new selection goes through compoundSetSelection() for both
 * sides or singularSetSelection() for one; if that gives up a complete pair, the document is first
 * asked about unsaved edits and the change is applied in the completion. Stepping, swapping and
 * moving to the next or previous pair only work out which files to show and then take one of these
 * two routes.
 */
#include "TSFileArrayController.h"

#include "TSDifference.h"
#include "TSFile.h"
#include "TSGitResource.h"
#include "TSLGitMergeInformation.h"
#include "TSResource.h"
#include "TSUndoManager.h"

#include <QPointer>

#include <algorithm>

TSFileArrayController::TSFileArrayController() = default;

TSFileArrayController::~TSFileArrayController()
{
    qDeleteAll(m_undoManagers);
}

TSUndoManager *TSFileArrayController::currentUndoManager()
{
    if (!hasAAndBSelection())
        return nullptr;
    const TSUndoManagerKey key = TSUndoManagerKey::keyWithFiles({m_selection[VLSideA], m_selection[VLSideB]});
    // The reference points into the hash: a new pair gets a null entry, which the assignment below
    // fills. Nothing may be inserted in between, since a rehash would leave the reference
    // dangling.
    TSUndoManager *&manager = m_undoManagers[key];
    if (!manager)
        manager = new TSUndoManager();
    return manager;
}

QList<TSUndoManager *> TSFileArrayController::allUndoManagers() const
{
    return m_undoManagers.values();
}

void TSFileArrayController::invalidateUndoStack()
{
    // Emptied, not deleted, so pointers handed out by currentUndoManager() stay valid until the
    // destructor.
    for (TSUndoManager *manager : std::as_const(m_undoManagers))
        manager->removeAllActions();
}

void TSFileArrayController::documentWillResignActive()
{
    for (const auto &file : std::as_const(m_content))
        file->lightenCache();
    for (const auto &difference : std::as_const(m_differences))
        difference->lightenCache();
}

void TSFileArrayController::cleanUp()
{
    m_cleaningUp = true;
    compoundSetSelection(nullptr, nullptr, false);
    // Differences go before the files: each takes its observers off them, so emptying the file
    // caches does not call back into a difference.
    removeDifferencesWhere([](const TSDifference &) { return true; });
    for (const auto &file : std::as_const(m_content))
        file->cleanUp();
}

qsizetype TSFileArrayController::numberOfDependentFilesFor(const TSFile *file) const
{
    const std::shared_ptr<TSResource> resource = file ? file->resource() : nullptr;
    if (!resource)
        return 0;
    return std::count_if(m_content.begin(), m_content.end(), [&resource](const std::shared_ptr<TSFile> &listed) {
        const auto version = listed ? std::dynamic_pointer_cast<TSGitResource>(listed->resource()) : nullptr;
        return version && version->parentResource() == resource;
    });
}

QHash<const TSResource *, qsizetype> TSFileArrayController::numberOfDependentFilesByResource() const
{
    // One pass for all resources; calling numberOfDependentFilesFor() for each of 100 files would
    // look at 10,000 entries. A resource without listed Git versions has no entry, and value()
    // gives 0 for it.
    QHash<const TSResource *, qsizetype> counts;
    for (const std::shared_ptr<TSFile> &listed : m_content) {
        const auto version = listed ? std::dynamic_pointer_cast<TSGitResource>(listed->resource()) : nullptr;
        if (version && version->parentResource())
            ++counts[version->parentResource().get()];
    }
    return counts;
}

void TSFileArrayController::rearrangeObjects()
{
    // Stable, because files start with sort index 0: indexes 2, 0, 0 give the two zeros in their
    // present order and then the 2.
    std::stable_sort(m_content.begin(), m_content.end(), [](const auto &left, const auto &right) {
        return left->arrayControllerSortIndex() < right->arrayControllerSortIndex();
    });
    emit arrangedObjectsChanged();
}

QList<std::shared_ptr<TSDifference>> TSFileArrayController::findDifferencesForFile(const TSFile *file) const
{
    QList<std::shared_ptr<TSDifference>> found;
    for (const auto &difference : m_differences) {
        if (difference->containsComparisonFile(file))
            found.append(difference);
    }
    return found;
}

void TSFileArrayController::removeDifferencesWhere(const std::function<bool(const TSDifference &)> &test)
{
    bool removed = false;
    // Walks down because takeAt() shifts later items: taking index 2 moves item 3 there, and an
    // upward walk would step over it.
    for (qsizetype index = m_differences.size() - 1; index >= 0; --index) {
        if (!test(*m_differences[index]))
            continue;
        m_differences.takeAt(index)->cleanUp();
        removed = true;
    }
    if (removed)
        emit differencesChanged();
}

// Selection

void TSFileArrayController::setSelection(VLSide side, std::shared_ptr<TSFile> file)
{
    std::shared_ptr<TSFile> &selection = m_selection[side];
    if (selection && selection != file)
        selection->lightenCache();
    selection = std::move(file);
}

void TSFileArrayController::emitSelectionChanged(VLSide side)
{
    if (side == VLSideA)
        emit selectionAChanged();
    else
        emit selectionBChanged();
}

void TSFileArrayController::applyPair(std::shared_ptr<TSFile> a, std::shared_ptr<TSFile> b, bool samePair, bool force)
{
    setSelection(VLSideA, a);
    setSelection(VLSideB, b);
    // Sent only after both sides are set, so no listener sees the new A beside the old B.
    emit selectionAChanged();
    emit selectionBChanged();
    // A swapped pair is the same pair: its history stays.
    if (!m_swapping)
        invalidateUndoStack();
    if (!samePair || force)
        emit differenceChanged();
    m_swapping = false;
}

void TSFileArrayController::compoundSetSelection(std::shared_ptr<TSFile> a, std::shared_ptr<TSFile> b,
                                                 bool promptToSaveChanges, bool forceDifferenceNotifications)
{
    const bool samePair = a == m_selection[VLSideA] && b == m_selection[VLSideB];
    if (!promptToSaveChanges || !hasAAndBSelection() || samePair) {
        applyPair(a, b, samePair, forceDifferenceNotifications);
        return;
    }
    // The answer may come after the controller is gone; the guard is null then.
    QPointer<TSFileArrayController> self(this);
    promptToSaveChangesIfNeeded([self, a, b, samePair, forceDifferenceNotifications](bool proceed) {
        if (!self)
            return;
        if (!proceed) {
            // A declined swap is not applied; nothing waits for it any more.
            self->m_swapping = false;
            return;
        }
        self->applyPair(a, b, samePair, forceDifferenceNotifications);
    });
}

void TSFileArrayController::singularSetSelection(VLSide side, std::shared_ptr<TSFile> file)
{
    auto apply = [this, side, file] {
        setSelection(side, file);
        emitSelectionChanged(side);
        invalidateUndoStack();
        emit differenceChanged();
    };
    // Filling an empty side or setting the same file again gives up no pair, so it needs no
    // prompt. Even the same file empties the undo stacks and emits differenceChanged(), which
    // applyPair() holds back for an unchanged pair unless forced.
    if (!m_selection[side] || m_selection[side] == file) {
        apply();
        return;
    }
    QPointer<TSFileArrayController> self(this);
    promptToSaveChangesIfNeeded([self, apply](bool proceed) {
        if (self && proceed)
            apply();
    });
}

void TSFileArrayController::resetABSelection()
{
    const qsizetype count = m_content.size();
    if (count == 0)
        return;
    if (count == 1) {
        singularSetSelection(VLSideA, m_content.first());
        return;
    }
    if (hasNoSelection()) {
        qsizetype indexB = 1;
        // The wish for the last item counts once: with 5 files it pairs index 0 with 4 in place of
        // 1, and the flag is then cleared.
        if (m_document && m_document->shouldAutoSelectLastItem()) {
            indexB = count - 1;
            m_document->setShouldAutoSelectLastItem(false);
        }
        compoundSetSelection(m_content.first(), m_content.at(indexB));
        return;
    }
    const auto first = m_content.at(0);
    const auto second = m_content.at(1);
    // The free side takes its usual place, the first item for A and the second for B, unless the
    // other side already shows that file: with B on item 0, A gets item 1.
    if (!m_selection[VLSideA])
        singularSetSelection(VLSideA, first == m_selection[VLSideB] ? second : first);
    if (!m_selection[VLSideB])
        singularSetSelection(VLSideB, second == m_selection[VLSideA] ? first : second);
}

void TSFileArrayController::swapAB()
{
    if (!canSwapAB())
        return;
    // Set before the call, which may apply the pair at once; applyPair() resets it, and so does a
    // declined prompt.
    m_swapping = true;
    compoundSetSelection(m_selection[VLSideB], m_selection[VLSideA]);
}

qsizetype TSFileArrayController::indexOf(const std::shared_ptr<TSFile> &file) const
{
    return file ? m_content.indexOf(file) : -1;
}

qsizetype TSFileArrayController::nearestIndex(qsizetype start, int step, qsizetype skipped) const
{
    // Without this a missing file, index -1, would step forward to 0 as if it stood before the
    // list. With 4 files, A at 1 and B at 2, a step of 1 from A passes over 2 and gives 3.
    if (start < 0)
        return -1;
    for (qsizetype index = start + step; index >= 0 && index < m_content.size(); index += step) {
        if (index != skipped)
            return index;
    }
    return -1;
}

// The side that is not side, of A and B.
static VLSide otherSide(VLSide side)
{
    return side == VLSideA ? VLSideB : VLSideA;
}

bool TSFileArrayController::canStepSelection(VLSide side, int direction) const
{
    return nearestIndex(indexOf(m_selection[side]), direction, indexOf(m_selection[otherSide(side)])) >= 0;
}

void TSFileArrayController::stepSelection(VLSide side, int direction)
{
    const qsizetype index = nearestIndex(indexOf(m_selection[side]), direction, indexOf(m_selection[otherSide(side)]));
    if (index >= 0)
        singularSetSelection(side, m_content.at(index));
}

void TSFileArrayController::setNextAB()
{
    const qsizetype indexA = indexOf(m_selection[VLSideA]);
    const qsizetype indexB = indexOf(m_selection[VLSideB]);
    if (!canSetNextAB() || indexA < 0 || indexB < 0)
        return;
    const qsizetype last = m_content.size() - 1;
    // Both move down by one, the later one stopping at the end and the earlier one staying above
    // it. With 5 files, 1 and 3 become 2 and 4, then 3 and 4, and stay there. Whichever of A and B
    // was earlier remains so.
    const qsizetype later = std::min(std::max(indexA, indexB) + 1, last);
    const qsizetype earlier = std::min(std::min(indexA, indexB) + 1, later - 1);
    const bool aIsEarlier = indexA < indexB;
    compoundSetSelection(m_content.at(aIsEarlier ? earlier : later), m_content.at(aIsEarlier ? later : earlier));
}

void TSFileArrayController::setPreviousAB()
{
    const qsizetype indexA = indexOf(m_selection[VLSideA]);
    const qsizetype indexB = indexOf(m_selection[VLSideB]);
    if (!canSetPreviousAB() || indexA < 0 || indexB < 0)
        return;
    // The mirror of setNextAB(): 1 and 3 become 0 and 2, then 0 and 1, because the later one is
    // kept at least one below the earlier.
    const qsizetype earlier = std::max<qsizetype>(std::min(indexA, indexB) - 1, 0);
    const qsizetype later = std::max(std::max(indexA, indexB) - 1, earlier + 1);
    const bool aIsEarlier = indexA < indexB;
    compoundSetSelection(m_content.at(aIsEarlier ? earlier : later), m_content.at(aIsEarlier ? later : earlier));
}

TSFileArrayController::FileList TSFileArrayController::selectedFiles() const
{
    FileList files;
    if (m_selection[VLSideA])
        files.append(m_selection[VLSideA]);
    if (m_selection[VLSideB])
        files.append(m_selection[VLSideB]);
    return files;
}

std::shared_ptr<TSFile> TSFileArrayController::fileInSelectionSpot(TSSelectionSpot spot) const
{
    if (spot == SpotA)
        return m_selection[VLSideA];
    if (spot == SpotB)
        return m_selection[VLSideB];
    // A's file comes first in the list, so B's is given only when A is empty; value(0) yields null
    // when both are.
    if (spot == FirstFreeSpot)
        return selectedFiles().value(0);
    return nullptr;
}

// Save prompts

void TSFileArrayController::promptToSaveChangesIfNeeded(Completion completion)
{
    if (!m_document) {
        // With nobody to ask, the answer counts as no, so a complete pair stays as it is.
        completion(false);
        return;
    }
    QPointer<TSFileArrayController> self(this);
    m_document->canCloseDocumentKeepingWindow([self, completion](bool answer) {
        // The counts are cleared before the completion runs, so it finds the listed files without
        // pending changes. The completion is called even when the controller is gone, which is why
        // callers test for that themselves.
        if (answer && self) {
            if (self->m_document)
                self->m_document->clearDocumentChangeCount();
            self->clearChangeCountOnAllFiles();
        }
        completion(answer);
    });
}

void TSFileArrayController::promptToSaveChangesAndThenRemoveObject(const std::shared_ptr<TSFile> &file,
                                                                   Completion completion)
{
    // Nothing is removed here; that is left to the completion. A file outside the selected pair
    // gets true at once, without a prompt.
    if (file && (file == m_selection[VLSideA] || file == m_selection[VLSideB])) {
        promptToSaveChangesIfNeeded(std::move(completion));
        return;
    }
    completion(true);
}

void TSFileArrayController::clearChangeCountOnAllFiles()
{
    for (const auto &file : std::as_const(m_content))
        file->updateChangeCount(TSFile::ChangeCleared);
}

bool TSFileArrayController::someArrangedObjectIsInGitRepository() const
{
    return std::any_of(m_content.begin(), m_content.end(), [](const std::shared_ptr<TSFile> &file) {
        const std::shared_ptr<TSResource> resource = file ? file->resource() : nullptr;
        return resource && resource->gitRepository();
    });
}
