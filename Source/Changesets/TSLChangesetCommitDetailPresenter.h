#pragma once

#include "TSLGitHistoryCellView.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;
class TSChangesetDocumentViewController;
class TSLGitCommit;
class TSLGitCommitDetailViewController;

// Shows the details of one commit at a time for a changeset window: beside
// the sidebar history's row, below the toolbar's history segment, or on
// their own for a summary chip; forgets them however their popover closes.
// Made and owned by the window's content controller; main thread only.
class TSLChangesetCommitDetailPresenter : public QObject, public TSLGitHistoryCellDelegate
{
    Q_OBJECT

public:
    static constexpr int SidebarCommitDetailsInset = 8;

    explicit TSLChangesetCommitDetailPresenter(TSChangesetDocumentViewController &window);

    // The one controller whichever path shows them; none while nothing shows.
    TSLGitCommitDetailViewController *commitDetailViewController() const;
    // A controller for a commit on its own, opening changesets in this window; none without a commit.
    TSLGitCommitDetailViewController *
    newCommitDetailViewControllerForCommit(const std::shared_ptr<TSLGitCommit> &commit);
    // The same object, or the same non-empty hash.
    static bool isSameCommit(const TSLGitCommit *a, const TSLGitCommit *b);
    // Choosing the commit shown closes its details; another moves them; none closes them.
    void showCommitDetailsForSidebarCommit(const std::shared_ptr<TSLGitCommit> &commit);
    // Below the history segment; asked again for the commit shown, it closes them.
    void showSingleCommitDetailPopoverFromToolbarForCommit(const std::shared_ptr<TSLGitCommit> &commit,
                                                           QObject *sender);
    void dismissCommitDetailViewController();
    // Closes the details and clears the sidebar history's selection.
    void dismissSidebarCommitDetailPopover();

    // TSLGitHistoryCellDelegate: details of a commit on its own have no entry to place.
    void showEntryInSelectionSpot(const std::shared_ptr<TSLGitHistoryTableEntry> &, quint64) override { }
    bool entryLeftMouseDown(const std::shared_ptr<TSLGitHistoryTableEntry> &, QMouseEvent *) override { return false; }
    bool entryRightMouseDown(const std::shared_ptr<TSLGitHistoryTableEntry> &, QMouseEvent *) override { return false; }
    void cellOpenChangesetForHashes(TSLGitHistoryCellView *, const QStringList &) override { }
    // The keyboard stays in the sidebar's list while the details show beside it.
    void detailViewControllerDidAppear() override;

private:
    // The one controller, made when missing and given the commit; none when it
    // could not be made or when the commit shown was asked for again (it then closes).
    TSLGitCommitDetailViewController *commitDetailViewControllerToShow(const std::shared_ptr<TSLGitCommit> &commit);
    void hearCommitDetailPopoverClosing(TSLGitCommitDetailViewController *controller);
    void commitDetailPopoverDidClose(TSLGitCommitDetailViewController *controller);

    TSChangesetDocumentViewController &m_window;
    QPointer<TSLGitCommitDetailViewController> m_commitDetailViewController;
};
