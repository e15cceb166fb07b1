#pragma once

#include "TSLChangesetCommitHistoryLoader.h"
#include "TSLCommitHashView.h"

#include <QObject>
#include <QPointer>

class TSChangesetDocumentViewController;
class TSLCommitSummarySectionController;
class TSLPopover;

// The summary of a changeset window's commits: its section controller, fed
// with every current history result, the popover that shows it, and the
// commit chips in that popover. Made and owned by the window's content
// controller; main thread only.
class TSLChangesetCommitSummaryPresenter : public QObject, public TSLCommitHashViewDelegate
{
    Q_OBJECT

public:
    static constexpr int CommitSummaryWindowHeightAllowance = 120;
    static constexpr int CommitSummaryMinimumHeight = 300;
    static constexpr int CommitSummaryMaximumHeight = 700;

    explicit TSLChangesetCommitSummaryPresenter(TSChangesetDocumentViewController &window);
    ~TSLChangesetCommitSummaryPresenter() override;

    TSLCommitSummarySectionController *commitSummarySectionController() const { return m_sectionController; }
    TSLPopover *commitSummaryPopover() const;
    // Both a model and commits to summarise.
    bool commitSummaryCanRun() const;
    // The single commit alone, else the result's commits; the right side's
    // reference name when the result names two sides or more.
    void updateCommitSummaryWithResult(const TSLChangesetCommitHistoryLoader::ResultPointer &result);
    // Closes the popover when it shows; otherwise opens a new one, as high as
    // the window less 120 (300 to 700), and starts the summary.
    void toggleCommitSummary(QObject *sender);

    // TSLCommitHashViewDelegate: the chips of the summary popover.
    int answeredHashViewMethods() const override;
    std::shared_ptr<TSLGitCommit> hashViewCommitForHash(TSLCommitHashView &view, const QString &hash) override;
    void hashViewShowDetailsForCommit(TSLCommitHashView &view, const std::shared_ptr<TSLGitCommit> &commit) override;
    void hashViewOpenChangesetForCommitHashes(TSLCommitHashView &view, const QStringList &hashes) override;
    void hashViewOpenLinkForCommit(TSLCommitHashView &view, const std::shared_ptr<TSLGitCommit> &commit) override;

private:
    void showCommitSummaryPopoverFromSender(QObject *sender);

    TSChangesetDocumentViewController &m_window;
    TSLCommitSummarySectionController *m_sectionController = nullptr;
    QPointer<TSLPopover> m_commitSummaryPopover;
};
