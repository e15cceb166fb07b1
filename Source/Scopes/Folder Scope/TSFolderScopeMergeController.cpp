/*
 * Keeps the copies chosen in one folder comparison in a hash keyed by row, answers what a row may
 * do or has chosen, and hands the runnable items to a TSFolderMergeRun. Staging walks down a
 * folder: one that is cloned or copied whole stores its own choice and marks its contents
 * inherited, while a merged one stores nothing and has its choice derived from its children on
 * request. A commit first checks the places against running copies, then passes the items to the
 * run and empties the hash. The list of active places is shared by all controllers.
 */
#include "TSFolderScopeMergeController.h"

#include "GRNLFileManager.h"
#include "GRNLFileOperation.h"
#include "PLUserDefaults.h"
#include "TSCoreAdditions.h"
#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSFolderMergeErrors.h"
#include "TSFolderMergeRun.h"
#include "TSFolderScopeDataController.h"
#include "TSFolderScopeRowData.h"
#include "TSResource.h"
#include "TSUndoManager.h"

#include <QFile>

#include <algorithm>

namespace {

// The places of every copy run in progress, in all windows.
QList<QUrl> &activeCommits()
{
    // Built on first use and without a lock, so it relies on callers staying on the main thread.
    static QList<QUrl> urls;
    return urls;
}

bool overlaps(const QUrl &first, const QUrl &second)
{
    // Links are resolved first, so two spellings of one place compare alike. Both orders are
    // tested: with a run on /x/a, the folder /x around it and /x/a/b inside it overlap.
    const QByteArray a = GRNLFileOperation::canonicalPath(TSNativePathOfFileURL(first));
    const QByteArray b = GRNLFileOperation::canonicalPath(TSNativePathOfFileURL(second));
    return isParentDirectoryOf(a, b) || isParentDirectoryOf(b, a);
}

} // namespace

TSFolderScopeMergeController::TSFolderScopeMergeController(TSFolderScopeDataController *dataController)
    : m_dataController(dataController)
    , m_fileManager(std::make_unique<GRNLFileManager>())
{
}

TSFolderScopeMergeController::~TSFolderScopeMergeController()
{
    // Ends the run while the whole controller is still alive, since the run refers to
    // m_fileManager and its callback captures this. A finish reported now is only queued, and
    // QObject's destructor drops it, so the completion block is not called.
    m_run.reset();
}

bool TSFolderScopeMergeController::sideIsTemporarySnapshot(bool sideA) const
{
    // Without a controller, state, file or resource the answer is false, which leaves the side
    // usable as a destination.
    const TSScopeStateDescriptor *state = m_dataController ? m_dataController->currentStateDescriptor() : nullptr;
    const auto &file = state ? (sideA ? state->selectionA : state->selectionB) : nullptr;
    return file && file->resource() && file->resource()->isTemporaryResource();
}

TSFolderMergeChoice TSFolderScopeMergeController::possibleMergeDirectionForRowItem(const Row *row) const
{
    if (!row)
        return 0;
    const bool hasA = row->displayRepA() != nullptr;
    const bool hasB = row->displayRepB() != nullptr;
    TSFolderMergeChoice direction = 0;
    switch (row->type()) {
    case TSFileSystemItemDiffTypeEqual:
    case TSFileSystemItemDiffTypeDifferent:
        // Equal items may be copied too, in both directions, as long as each side has one.
        direction = hasA && hasB ? TSMergeDirectionBoth : 0;
        break;
    case TSFileSystemItemDiffTypeInsert:
        direction = hasB ? TSMergeDirectionBToA : 0;
        break;
    case TSFileSystemItemDiffTypeDelete:
        direction = hasA ? TSMergeDirectionAToB : 0;
        break;
    }
    // The destination decides: a snapshot on side B rules out A to B. A differing row then keeps
    // only B to A, and a row that exists only on A is left with no direction.
    if (sideIsTemporarySnapshot(false))
        direction &= ~TSMergeDirectionAToB;
    if (sideIsTemporarySnapshot(true))
        direction &= ~TSMergeDirectionBToA;
    return direction;
}

TSFolderMergeChoice TSFolderScopeMergeController::possibleMergeOperationForRowItem(const Row *row) const
{
    if (!row)
        return 0;
    // A folder on either side is enough, so a row pairing a file with a folder may be cloned as
    // well.
    const bool folder = (row->displayRepA() && row->displayRepA()->isDirectory())
        || (row->displayRepB() && row->displayRepB()->isDirectory());
    return folder ? TSMergeOperationCopy | TSMergeOperationClone : TSMergeOperationCopy;
}

TSFolderMergeChoice TSFolderScopeMergeController::fileTypeForRowItem(const Row *row) const
{
    if (!row)
        return 0;
    const auto &a = row->displayRepA();
    const auto &b = row->displayRepB();
    // Folder wins over link and link over file when the sides differ in kind.
    if ((a && a->isDirectory()) || (b && b->isDirectory()))
        return TSMergeItemKindFolder;
    if ((a && a->isLink()) || (b && b->isLink()))
        return TSMergeItemKindLink;
    return TSMergeItemKindFile;
}

TSFolderMergeChoice TSFolderScopeMergeController::mergePossibilityForRowItem(const Row *row) const
{
    if (!row)
        return 0;
    // A row that cannot be copied in either direction still gets its operation and kind bits, so a
    // nonzero result does not mean that a copy is possible; test the direction bits for that.
    return possibleMergeDirectionForRowItem(row) | possibleMergeOperationForRowItem(row) | fileTypeForRowItem(row);
}

TSFolderMergeChoice TSFolderScopeMergeController::combinedPermissiveMergePossibilityForRowItems(const Rows &rows) const
{
    TSFolderMergeChoice combined = 0;
    // A bit in the result means that at least one row allows it, not all of them. stageMergeChoice
    // therefore checks the rows again one by one.
    for (const auto &row : rows)
        combined |= mergePossibilityForRowItem(row.get());
    return combined;
}

std::shared_ptr<const TSFileSystemItemMergeRep> TSFolderScopeMergeController::mergeRepForRowItem(const Row *row) const
{
    if (!row)
        return nullptr;
    return m_mergeChoices.value(TSMergeChoiceKey::keyWithRowData(*row));
}

TSFolderMergeChoice TSFolderScopeMergeController::mergeChoiceForRowItem(const Row *row) const
{
    if (!row)
        return 0;
    // A stored item takes precedence over anything its contents say. Only a row without one is
    // derived, and that calls back into this method for each child, down to the leaves.
    if (const auto item = mergeRepForRowItem(row))
        return item->mergeChoiceWithRepA(row->fileRepA(), row->fileRepB());
    return calculateDerivedMergeChoiceForRowItem(row);
}

TSFolderMergeChoice TSFolderScopeMergeController::calculateDerivedMergeChoiceForRowItem(const Row *row) const
{
    if (!row)
        return 0;
    const auto contents = row->contents();
    if (!contents || contents->isEmpty())
        return 0;
    TSFolderMergeChoice accumulated = 0;
    TSFolderMergeChoice rememberedCoverage = 0;
    for (const auto &child : *contents) {
        const TSFolderMergeChoice choice = mergeChoiceForRowItem(child.get());
        // An inherited choice was made for a folder further out, so it says nothing about choices
        // made inside this one.
        if (choice & TSMergeInherited)
            continue;
        accumulated |= choice;
        // Only derived children, which are folders with choices below them, pass their coverage
        // up; with several, the last one counts.
        if (choice & TSMergeDerived)
            rememberedCoverage = choice & TSMergeCoverageMask;
    }
    if (TSMergeDirection(accumulated) == 0)
        return 0;
    const TSFolderMergeChoice coverage = derivedCoverage(*row, accumulated, rememberedCoverage);
    // The derived mark tells readers that nothing is stored for this row itself.
    return (accumulated & ~TSFolderMergeChoice(0x3F000)) | coverage | TSMergeDerived;
}

TSFolderMergeChoice TSFolderScopeMergeController::derivedCoverage(const Row &row, TSFolderMergeChoice accumulated,
                                                                  TSFolderMergeChoice rememberedCoverage) const
{
    const TSFolderMergeChoice direction = TSMergeDirection(accumulated);
    if (direction == TSMergeDirectionBoth)
        return TSMergeCoverageMixed;
    // A subfolder that is already more than unique settles the answer for the folders above it
    // without counting.
    if (rememberedCoverage & ~TSMergeCoverageUnique)
        return rememberedCoverage;
    // For example, take three differing files with one staged A to B: chosen is 1, unchosen 2 and
    // possible 3, so the coverage is partial. If the other two exist only on B, possible is 1 and
    // the coverage is unique, as nothing more could go that way.
    quint64 chosen = 0;
    quint64 unchosen = 0;
    quint64 possible = 0;
    for (const auto &child : row.contents().value_or(Rows())) {
        const TSFolderMergeChoice choice = mergeChoiceForRowItem(child.get());
        if (!(choice & TSMergeInherited)) {
            chosen += TSMergeDirection(choice) == direction;
            unchosen += TSMergeDirection(choice) == 0;
        }
        const TSFolderMergeChoice possibleDirection = possibleMergeDirectionForRowItem(child.get());
        possible += possibleDirection == direction || possibleDirection == TSMergeDirectionBoth;
    }
    if (unchosen == 0)
        return TSMergeCoverageUnique;
    return possible > chosen ? TSMergeCoveragePartial : TSMergeCoverageUnique;
}

TSFolderMergeChoice TSFolderScopeMergeController::combinedMergeChoiceForRowItems(const Rows &rows) const
{
    TSFolderMergeChoice combined = 0;
    for (const auto &row : rows) {
        combined |= mergeChoiceForRowItem(row.get());
        // Later rows cannot add a direction any more. Their other bits are then left out, so the
        // result is complete only as far as direction goes.
        if (TSMergeDirection(combined) == TSMergeDirectionBoth)
            break;
    }
    return combined;
}

void TSFolderScopeMergeController::stageMergeChoice(TSFolderMergeChoice choice, const Rows &rows)
{
    Rows passing;
    for (const auto &row : rows) {
        // The inherited and derived marks are set by the walk through a folder, so a choice
        // arriving with either is refused.
        const bool chosenItself = !(choice & (TSMergeInherited | TSMergeDerived));
        // No direction bit may fall outside the possible ones. A choice without a direction passes
        // for every row, which is how staged choices are removed.
        const bool directionPossible = (TSMergeDirection(choice) & ~possibleMergeDirectionForRowItem(row.get())) == 0;
        if (chosenItself && directionPossible)
            passing.append(row);
    }
    // Must come before the loop, because it captures the choices as they are now for the undo
    // step.
    storeMergeChoicesForUndo(m_mergeChoices);
    for (const auto &row : std::as_const(passing)) {
        stageMergeChoiceForRowItem(choice, row.get());
        recordChange();
    }
}

void TSFolderScopeMergeController::stageMergeChoiceForRowItem(TSFolderMergeChoice choice, const Row *row)
{
    if (!row)
        return;
    TSFolderMergeChoice own = choice;
    TSFolderMergeChoice children = choice;
    // The children are staged before the folder's own bits are settled, so each level decides from
    // the choice it was given.
    if (row->isRepresentingDirectory()) {
        // A folder the destination lacks has nothing to merge into: it is
        // copied whole, so that its empty folders, times and modes come along.
        const TSFolderMergeChoice direction = TSMergeDirection(choice);
        const bool destinationLacksFolder = (direction == TSMergeDirectionAToB && !row->displayRepB())
            || (direction == TSMergeDirectionBToA && !row->displayRepA());
        if ((choice & TSMergeOperationClone) || destinationLacksFolder)
            children = (choice & ~TSMergeDerived) | TSMergeInherited;
        else
            own = (choice & ~TSMergeInherited) | TSMergeDerived;
        for (const auto &child : row->contents().value_or(Rows()))
            stageMergeChoiceForRowItem(children, child.get());
    }
    // Whatever the row held before is replaced or removed below, so staging again never leaves an
    // old choice behind.
    const TSMergeChoiceKey key = TSMergeChoiceKey::keyWithRowData(*row);
    const TSFolderMergeChoice direction = TSMergeDirection(own);
    bool store = false;
    if (direction == 0) {
        store = false;
    } else if (direction & possibleMergeDirectionForRowItem(row)) {
        // A merged folder is not stored; its children carry the copies and its choice is derived
        // from them.
        store = !(own & TSMergeDerived);
    } else if (own & TSMergeInherited) {
        // It disappears when the cloned folder around it replaces its folder.
        own = (own & ~TSMergeOperationMask) | TSMergeOperationImplicitDelete;
        store = true;
    }
    if (!store) {
        m_mergeChoices.remove(key);
        return;
    }
    const TSScopeStateDescriptor *state = m_dataController ? m_dataController->currentStateDescriptor() : nullptr;
    // The item keeps both selections and both file reps, so a commit can read its choice without
    // the row.
    m_mergeChoices.insert(key,
                          std::make_shared<const TSFileSystemItemMergeRep>(state ? state->selectionA : nullptr,
                                                                           state ? state->selectionB : nullptr,
                                                                           row->fileRepA(), row->fileRepB(), own));
}

void TSFolderScopeMergeController::clearAllMergeChoices()
{
    // No undo step is registered here. With a count of 0, the document becomes unedited for any
    // threshold above zero.
    m_mergeChoices.clear();
    recordChange();
}

void TSFolderScopeMergeController::storeMergeChoicesForUndo(const MergeChoices &choices)
{
    TSFileArrayController *files = m_dataController ? m_dataController->fileArrayController() : nullptr;
    TSUndoManager *undoManager = files ? files->currentUndoManager() : nullptr;
    if (!undoManager)
        return;
    // The undo manager belongs to the file list and may outlive this controller; a leftover action
    // then does nothing.
    const QPointer<TSFolderScopeMergeController> self(this);
    // Registered before the choices are replaced, so each undo or redo leaves its own way back.
    // Staging x on an empty hash registers the empty one; undoing registers the hash with x, then
    // installs the empty one.
    undoManager->registerUndo([self, current = m_mergeChoices] {
        if (self)
            self->storeMergeChoicesForUndo(current);
    });
    // An ordinary staging stops here, having only registered the step; the argument matters just
    // while undoing or redoing.
    if (!undoManager->isUndoing() && !undoManager->isRedoing())
        return;
    m_mergeChoices = choices;
    m_dataController->requestReloadData();
    recordChange();
}

quint64 TSFolderScopeMergeController::mergeChoiceCount() const
{
    quint64 count = 0;
    for (const auto &item : m_mergeChoices) {
        const TSFolderMergeChoice choice = item->mergeChoice();
        const TSFolderMergeChoice direction = TSMergeDirection(choice);
        // A cloned folder with ten files counts as one, since its contents are inherited. The same
        // folder merged counts as ten if all ten can be copied, since each file has its own
        // choice.
        count += !(choice & (TSMergeInherited | TSMergeDerived))
            && (direction == TSMergeDirectionAToB || direction == TSMergeDirectionBToA);
    }
    return count;
}

void TSFolderScopeMergeController::recordChange()
{
    TSFileArrayController *files = m_dataController ? m_dataController->fileArrayController() : nullptr;
    auto *document = files ? dynamic_cast<TSDocument *>(files->document()) : nullptr;
    if (!document)
        return;
    // With a threshold of 3, two staged copies leave the document unedited and the third marks it
    // as edited.
    const bool belowWarning = qint64(mergeChoiceCount()) < numberOfChangesBeforeWarning();
    document->updateChangeCount(belowWarning ? TSDocument::ChangeCleared : TSDocument::ChangeDone);
}

qint64 TSFolderScopeMergeController::numberOfChangesBeforeWarning()
{
    // The static initializer registers the default of 1 once, ahead of the first read.
    static const bool registered = [] {
        PLUserDefaults::standardUserDefaults().registerDefaults({{ChangeCountBeforeWarningKey, 1}});
        return true;
    }();
    Q_UNUSED(registered);
    return PLUserDefaults::standardUserDefaults().integerForKey(ChangeCountBeforeWarningKey);
}

TSFolderScopeMergeController::MergeChoices
TSFolderScopeMergeController::mergeChoicesValidForMergingIncludingImplicitlyDeleted(bool includeImplicitlyDeleted) const
{
    MergeChoices valid;
    for (auto entry = m_mergeChoices.cbegin(); entry != m_mergeChoices.cend(); ++entry) {
        const auto &item = entry.value();
        const TSFolderMergeChoice choice = item->mergeChoiceWithRepA(item->fileRepA(), item->fileRepB());
        const TSFolderMergeChoice direction = TSMergeDirection(choice);
        if (choice & TSMergeDerived)
            continue;
        const bool implicitlyDeleted = (choice & TSMergeInherited) && (choice & TSMergeOperationImplicitDelete);
        // Inherited items are left out because the copy of the folder around them covers them; an
        // item with both directions or none names no single destination.
        const bool notCarriedOut = (choice & TSMergeInherited) || direction == TSMergeDirectionBoth || direction == 0;
        if (notCarriedOut && !(includeImplicitlyDeleted && implicitlyDeleted))
            continue;
        valid.insert(entry.key(), item);
    }
    return valid;
}

PLError TSFolderScopeMergeController::nothingToRunError()
{
    return PLError(TSFileMergeErrorDomain, TSFileMergeErrorNothingToRun);
}

void TSFolderScopeMergeController::commitMergeChoices(ProgressBlock progress, CompletionBlock completion)
{
    const auto fail = [&completion](const PLError &error) {
        if (completion)
            completion(error, false);
    };
    // A second commit during a run gets the same error as an empty one. Failures call the
    // completion block at once, before this method returns, while a started run reports later
    // through finishMergeOperation.
    if (isMerging()) {
        fail(nothingToRunError());
        return;
    }
    const MergeChoices valid = mergeChoicesValidForMergingIncludingImplicitlyDeleted(false);
    if (valid.isEmpty()) {
        fail(nothingToRunError());
        return;
    }
    QSet<QUrl> urls;
    for (auto entry = valid.cbegin(); entry != valid.cend(); ++entry) {
        // Sources are collected along with destinations, so no other run may write to a place this
        // one reads.
        for (const auto &rep : entry.key().fileReps())
            urls.insert(rep->url());
    }
    PLError overlap;
    // Nothing has been changed up to here, so a refused commit keeps its staged choices and undo
    // steps.
    if (!preflightURLs(&urls, &overlap)) {
        fail(overlap);
        return;
    }
    TSFileArrayController *files = m_dataController ? m_dataController->fileArrayController() : nullptr;
    if (auto *document = files ? dynamic_cast<TSDocument *>(files->document()) : nullptr)
        document->updateChangeCount(TSDocument::ChangeCleared);
    addURLsToActiveCommits(urls);
    TSFolderMergeRun::Items ordered(valid.cbegin(), valid.cend());
    // The hash has no useful order; sorting by file name gives the run one.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &left, const auto &right) { return left->fileName() < right->fileName(); });

    // From here on nothing is staged, whatever the outcome of the run.
    if (TSUndoManager *undoManager = files ? files->currentUndoManager() : nullptr)
        undoManager->removeAllActions();
    m_mergeChoices.clear();
    m_activeCompletionBlock = std::move(completion);
    // The run is set before the signal goes out, so isMerging() is already true for its receivers,
    // and they hear of the merge before the first copy starts.
    m_run = std::make_unique<TSFolderMergeRun>(
        *m_fileManager, ordered, urls, std::move(progress),
        [this](const PLError &error, bool finished) { finishMergeOperation(error, finished); });
    emit mergingChanged(true);
    m_run->start();
}

void TSFolderScopeMergeController::finishMergeOperation(const PLError &error, bool finished)
{
    // The run calls this from inside its own steps; it is released on the next turn.
    QMetaObject::invokeMethod(
        this,
        [this, error, finished] {
            // Released before the signal, so that isMerging() is false when receivers ask.
            m_run.reset();
            emit mergingChanged(false);
            // Taken out of the member before it is called, so the block can start another commit,
            // which stores its own completion there.
            const CompletionBlock completion = std::move(m_activeCompletionBlock);
            m_activeCompletionBlock = nullptr;
            if (completion)
                completion(error, finished);
        },
        Qt::QueuedConnection);
}

void TSFolderScopeMergeController::cancelCurrentCommit()
{
    // The run stays in place until it reports its end, so isMerging() remains true right after
    // this call.
    if (m_run)
        m_run->cancel();
}

void TSFolderScopeMergeController::addURLsToActiveCommits(const QSet<QUrl> &urls)
{
    for (const QUrl &url : urls)
        activeCommits().append(url);
}

void TSFolderScopeMergeController::removeURLsFromActiveCommits(const QSet<QUrl> &urls)
{
    // Takes out one entry for each place, so an equal entry added by another caller would stay.
    for (const QUrl &url : urls)
        activeCommits().removeOne(url);
}

bool TSFolderScopeMergeController::preflightURLs(const QSet<QUrl> *urls, PLError *error)
{
    // A null set is an error, whereas an empty set passes because nothing in it can overlap.
    if (!urls) {
        if (error)
            *error = PLError(TSFileMergeErrorDomain, TSFileMergeErrorNoURLs);
        return false;
    }
    for (const QUrl &active : std::as_const(activeCommits())) {
        for (const QUrl &url : *urls) {
            if (!overlaps(active, url))
                continue;
            if (error) {
                // The message names the requested place, not the active one, by its last path
                // component: /x/photos is shown as “photos”. With several overlaps only the first
                // one found is reported.
                const QString name = QStringLiteral("“%1”").arg(
                    QFile::decodeName(TSNativePathOfFileURL(url)).section(QLatin1Char('/'), -1));
                *error = PLError(TSFileMergeErrorDomain, TSFileMergeErrorOverlap,
                                 {{PLError::LocalizedDescriptionKey,
                                   QStringLiteral("%1 is already involved in another copy operation.").arg(name)},
                                  {QStringLiteral("NSLocalizedRecoverySuggestion"),
                                   QStringLiteral("Please wait for that operation to complete and try again.")}});
            }
            return false;
        }
    }
    return true;
}
