#pragma once

#include "TSStagingChangesets.h"

class TSChangesetController;

// What the intake's command-line road asks of the changesets, answered by
// the shared changeset controller (made when the first changeset arrives)
// and the changeset documents. Until the live working-copy source exists,
// no live working-copy changeset is opened and whole working-copy runs are
// collected like any other. Main thread, except the
// item list calls (the model locks itself).
class TSChangesetStagingChangesets : public TSStagingChangesets
{
public:
    Model changesetWithPartialChangesetInvocation(const TSCLISerializedDiffInvocation &invocation) override;
    TSDocument *documentForChangeset(const Model &changeset) override;
    TSDocument *documentUpdatedWithChangeset(const Model &changeset) override;
    void trackChangesetInDocument(TSDocument *document) override;
    void markChangesetWithUUIDAsClosed(const QString &identifier) override;

    Model makeChangesetModel(qint32 processIdentifier) override;
    int status(const Model &changeset) override;
    void setUUID(const Model &changeset, const QString &identifier) override;
    void setLabel(const Model &changeset, const QString &label) override;
    void takeSerializedChangesetSummary(const Model &changeset,
                                        const TSCLISerializedChangesetSummary &summary) override;
    std::optional<LiveWorkingCopy> liveWorkingCopyDifftool(const Model &changeset) override;
    QList<TSChangesetItem::Pointer> changesetItems(const Model &changeset) override;
    void applyItems(const Model &changeset, const QList<TSChangesetItem::Pointer> &items, bool completed) override;
    void placeItemOfGitPair(const Model &changeset, TSChangesetItem &item, qint64 pairNumber) override;

    Model changesetModel(TSDocument *document) override;
    void setChangesetModel(TSDocument *document, const Model &changeset) override;
    bool openLiveWorkingCopyChangesetForRepository(const std::shared_ptr<TSLGitRepository> &repository,
                                                   const QUrl &worktreeURL, TSDocument *parentDocument) override;
    bool openLiveWorkingCopyChangesetForDifftool(const Model &changeset, const LiveWorkingCopy &live) override;

private:
    static TSChangesetController &controller();
};
