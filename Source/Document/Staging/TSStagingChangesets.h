#pragma once

#include "TSChangesetItem.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class TSChangesetModel;
class TSCLISerializedChangesetSummary;
class TSCLISerializedDiffInvocation;
class TSDocument;
class TSLGitRepository;

// What the command-line road of the staging controller needs of the
// changesets: the changeset controller's tracked changesets, the changeset
// models and the changeset documents. The changeset subsystem installs its
// implementation on the staging controller (setChangesets); until one is
// installed no changeset document can be made. Main thread, except
// changesetItems() and applyItems(), which the staging queue calls too (the
// model locks itself).
class TSStagingChangesets
{
public:
    using Model = std::shared_ptr<TSChangesetModel>;
    // A changeset model's status.
    enum Status : int { CallerNotRunning = 0, Tracked = 1, ClosedByTool = 2, DocumentClosed = 3 };
    // The comparison of a whole working copy that a calling git runs.
    struct LiveWorkingCopy
    {
        std::shared_ptr<TSLGitRepository> repository;
        QUrl worktreeURL;
    };

    virtual ~TSStagingChangesets() = default;

    // Of the changeset controller.
    virtual Model changesetWithPartialChangesetInvocation(const TSCLISerializedDiffInvocation &invocation) = 0;
    virtual TSDocument *documentForChangeset(const Model &changeset) = 0;
    virtual TSDocument *documentUpdatedWithChangeset(const Model &changeset) = 0;
    virtual void trackChangesetInDocument(TSDocument *document) = 0;
    virtual void markChangesetWithUUIDAsClosed(const QString &identifier) = 0;

    // Of the changeset model.
    virtual Model makeChangesetModel(qint32 processIdentifier) = 0;
    virtual int status(const Model &changeset) = 0;
    virtual void setUUID(const Model &changeset, const QString &identifier) = 0;
    virtual void setLabel(const Model &changeset, const QString &label) = 0;
    virtual void takeSerializedChangesetSummary(const Model &changeset, const TSCLISerializedChangesetSummary &summary)
        = 0;
    virtual std::optional<LiveWorkingCopy> liveWorkingCopyDifftool(const Model &changeset) = 0;
    virtual QList<TSChangesetItem::Pointer> changesetItems(const Model &changeset) = 0;
    virtual void applyItems(const Model &changeset, const QList<TSChangesetItem::Pointer> &items, bool completed) = 0;
    // Gives the item of git's pair with that number the names and status the changeset's summary lists for it.
    virtual void placeItemOfGitPair(const Model &changeset, TSChangesetItem &item, qint64 pairNumber) = 0;

    // Of the changeset document and the document controller.
    virtual Model changesetModel(TSDocument *document) = 0;
    virtual void setChangesetModel(TSDocument *document, const Model &changeset) = 0;
    // Whether a live changeset of the worktree opened.
    virtual bool openLiveWorkingCopyChangesetForRepository(const std::shared_ptr<TSLGitRepository> &repository,
                                                           const QUrl &worktreeURL, TSDocument *parentDocument)
        = 0;
    // The same in answer to a calling git's comparison of the whole working
    // copy (the changeset made for that caller), so that a git run the
    // application started learns which document answered it.
    virtual bool openLiveWorkingCopyChangesetForDifftool(const Model &changeset, const LiveWorkingCopy &live) = 0;
};
