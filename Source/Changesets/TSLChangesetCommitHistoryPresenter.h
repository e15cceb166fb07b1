#pragma once

#include "TGCDifftoolConfiguration.h"
#include "TSLChangesetCommitHistoryLoader.h"

#include <QObject>
#include <QPointer>

#include <memory>

class TSChangesetDocumentViewController;
class TSLChangesetCommitHistoryLoads;
class TSLChangesetCommitHistoryPopoverViewController;
class TSLGitCommit;
class TSLPopover;

// The commits between a changeset window's sides: whether there are any to
// show (asked off the main thread), their loads in the chosen comparison
// mode, and their showing in the sidebar's history page or, without a
// changeset sidebar, in a popover below the toolbar. Made and owned by the
// window's content controller; main thread only.
class TSLChangesetCommitHistoryPresenter : public QObject
{
    Q_OBJECT

public:
    static inline const QString CommitHistoryComparisonModeKey = QStringLiteral("TSLCommitHistoryComparisonMode");

    explicit TSLChangesetCommitHistoryPresenter(TSChangesetDocumentViewController &window);

    TSLChangesetCommitHistoryLoads *commitHistoryLoads();
    bool commitHistoryKnownSingleCommitWithoutContext() const;
    // The single commit of the last current result while it has no context rows.
    std::shared_ptr<TSLGitCommit> knownSingleCommit() const;
    // Whether the changeset has commits between its sides to show: the
    // loader's answer, asked off the main thread; false until it arrives.
    bool canShowChangesetCommitHistory() const;
    // Asks again when the changeset's configuration changed.
    void refreshCommitHistoryAvailability();
    // Set while the history has nothing to show and switching the comparison
    // mode would not help: the history closes and its control goes.
    bool isCommitHistoryControlHiddenForNoCommits() const { return m_hideCommitHistoryToolbarItemBecauseNoCommits; }
    void setCommitHistoryToolbarItemHiddenForNoCommits(bool hidden);

    // 0 "Right Side Only", 1 "Both Sides"; 1 when the setting has no value.
    // A change is stored in the settings and reloads the history.
    qint64 commitHistoryComparisonMode() const { return m_commitHistoryComparisonMode; }
    void readCommitHistoryComparisonMode();
    void setCommitHistoryComparisonMode(qint64 mode);

    void scheduleCommitHistoryPreloadIfNeeded();
    // Loads without showing; a current result still updates the control.
    void loadChangesetCommitHistory(TSLChangesetCommitHistoryLoader::Completion completion);
    // Loads and shows the result, then again with the work trees' uncommitted rows ahead of it.
    void reloadChangesetCommitHistory();
    // Shows so the preload's result, or the load already running, when it is for the same history.
    void showChangesetCommitHistory();
    void applyChangesetCommitHistoryResult(const TSLChangesetCommitHistoryLoader::ResultPointer &result);
    // Opens the sidebar on its history page and shows the history there.
    void showCommitHistoryInSidebar();
    void toggleCommitHistoryPopover(QObject *sender);
    TSLPopover *commitHistoryPopover() const;

private:
    TGCDifftoolConfiguration::Pointer changesetDifftoolConfiguration() const;
    // Shows a load's answer, then again with the work trees' uncommitted rows ahead of it.
    TSLChangesetCommitHistoryLoader::Completion showingCommitHistoryAnswer();
    void setCanShowChangesetCommitHistory(bool canShow);
    void showChangesetCommitHistoryResult(const TSLChangesetCommitHistoryLoader::ResultPointer &result);
    void setCommitHistoryText(const QString &text);
    void showCommitHistoryList(const QList<std::shared_ptr<TSLGitCommit>> &commits,
                               const QList<TSLGitCommitListContextItem> &contextItems,
                               const QHash<QString, qint64> &commitSides, const QStringList &comparisonRefNames);

    TSChangesetDocumentViewController &m_window;
    qint64 m_commitHistoryComparisonMode = 1;
    bool m_hideCommitHistoryToolbarItemBecauseNoCommits = false;
    bool m_canShowChangesetCommitHistory = false;
    // The configuration whose answer m_canShowChangesetCommitHistory is or will be.
    TGCDifftoolConfiguration::Pointer m_commitHistoryAvailabilityConfiguration;
    TSLChangesetCommitHistoryLoads *m_commitHistoryLoads = nullptr;
    TSLChangesetCommitHistoryLoader::ResultPointer m_lastCommitHistoryResult;
    QPointer<TSLPopover> m_commitHistoryPopover;
    QPointer<TSLChangesetCommitHistoryPopoverViewController> m_commitHistoryPopoverViewController;
};
