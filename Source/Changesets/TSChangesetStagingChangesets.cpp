/*
 * Answers the staging interface by passing each request to whichever object owns the matter, and
 * keeps no state of its own. Tracking, closing and the pairing of documents with changesets go to
 * the shared controller; labels, summaries and items go straight to the model; live working copies
 * are opened through TSChangesetOpening. For a git run, liveWorkingCopyDifftool is asked first,
 * and its result is what openLiveWorkingCopyChangesetForDifftool needs.
 */
#include "TSChangesetStagingChangesets.h"

#include "TSChangesetController.h"
#include "TSChangesetModel.h"
#include "TSChangesetModelNotificationCenter.h"
#include "TSChangesetOpening.h"

using Model = TSStagingChangesets::Model;

// The controller is fetched on each call and not stored, so creating this object does not create
// the controller.
TSChangesetController &TSChangesetStagingChangesets::controller()
{
    return TSChangesetController::sharedController();
}

Model TSChangesetStagingChangesets::changesetWithPartialChangesetInvocation(
    const TSCLISerializedDiffInvocation &invocation)
{
    return controller().changesetWithPartialChangesetInvocation(invocation);
}

TSDocument *TSChangesetStagingChangesets::documentForChangeset(const Model &changeset)
{
    return controller().documentForChangeset(changeset);
}

TSDocument *TSChangesetStagingChangesets::documentUpdatedWithChangeset(const Model &changeset)
{
    return controller().documentUpdatedWithChangeset(changeset);
}

void TSChangesetStagingChangesets::trackChangesetInDocument(TSDocument *document)
{
    controller().trackChangesetInDocument(document);
}

void TSChangesetStagingChangesets::markChangesetWithUUIDAsClosed(const QString &identifier)
{
    controller().markChangesetWithUUIDAsClosed(identifier);
}

// The caller receives a fresh model and shares its ownership. It is not registered with the
// controller or tied to a document here.
Model TSChangesetStagingChangesets::makeChangesetModel(qint32 processIdentifier)
{
    return std::make_shared<TSChangesetModel>(processIdentifier);
}

// The model's status enum crosses the interface as its plain number. Like the other model calls
// here, this dereferences the changeset, so it must not be null.
int TSChangesetStagingChangesets::status(const Model &changeset)
{
    return int(changeset->status());
}

void TSChangesetStagingChangesets::setUUID(const Model &changeset, const QString &identifier)
{
    changeset->setUUID(identifier);
}

void TSChangesetStagingChangesets::setLabel(const Model &changeset, const QString &label)
{
    changeset->setLabel(label);
}

void TSChangesetStagingChangesets::takeSerializedChangesetSummary(const Model &changeset,
                                                                  const TSCLISerializedChangesetSummary &summary)
{
    changeset->takeSerializedChangesetSummary(summary);
}

void TSChangesetStagingChangesets::placeItemOfGitPair(const Model &changeset, TSChangesetItem &item, qint64 pairNumber)
{
    // Without a summary there is nothing to place the item by, and it is left as it is.
    if (const std::shared_ptr<TSChangesetSummary> &summary = changeset->changesetSummary())
        summary->placeItemOfGitPair(item, pairNumber);
}

// A git run over the whole working copy is answered by the live changeset.
std::optional<TSStagingChangesets::LiveWorkingCopy>
TSChangesetStagingChangesets::liveWorkingCopyDifftool(const Model &changeset)
{
    // The repository alone decides: none means the run is not answered live, and the caller gets
    // an empty optional. The worktree address is read only once a repository is there.
    std::shared_ptr<TSLGitRepository> repository = changeset->liveWorkingCopyDifftoolRepository();
    if (!repository)
        return std::nullopt;
    return LiveWorkingCopy{std::move(repository), changeset->liveWorkingCopyDifftoolWorktreeURL()};
}

QList<TSChangesetItem::Pointer> TSChangesetStagingChangesets::changesetItems(const Model &changeset)
{
    return changeset->changesetItems();
}

void TSChangesetStagingChangesets::applyItems(const Model &changeset, const QList<TSChangesetItem::Pointer> &items,
                                              bool completed)
{
    changeset->applyItems(items, completed);
}

Model TSChangesetStagingChangesets::changesetModel(TSDocument *document)
{
    return controller().changesetModel(document);
}

void TSChangesetStagingChangesets::setChangesetModel(TSDocument *document, const Model &changeset)
{
    controller().setChangesetModel(document, changeset);
}

bool TSChangesetStagingChangesets::openLiveWorkingCopyChangesetForRepository(
    const std::shared_ptr<TSLGitRepository> &repository, const QUrl &worktreeURL, TSDocument *parent)
{
    // The interface reports only success, so the opened document is reduced to whether there is
    // one.
    return TSChangesetOpening::openLiveWorkingCopyChangesetForRepository(repository, worktreeURL, parent) != nullptr;
}

// Opens the document without a parent, unlike the call above, which passes one on.
bool TSChangesetStagingChangesets::openLiveWorkingCopyChangesetForDifftool(const Model &changeset,
                                                                           const LiveWorkingCopy &live)
{
    TSChangesetDocument *document
        = TSChangesetOpening::openLiveWorkingCopyChangesetForRepository(live.repository, live.worktreeURL, nullptr);
    // A failed opening returns before the signal, so listeners hear only of runs that a document
    // really answers.
    if (!document)
        return false;
    // Sent after the document exists, with the configuration of the git run, so that listeners can
    // connect that run to the document now showing its changes.
    emit TSChangesetModel::defaultNotificationCenter().liveChangesetDidAnswerDifftool(
        document, changeset->difftoolConfiguration());
    return true;
}
