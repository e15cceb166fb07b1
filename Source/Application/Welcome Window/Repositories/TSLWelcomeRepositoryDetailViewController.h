#pragma once

#include "QKViewController.h"
#include "TGIWorktreeDescriptor.h"
#include "TSLGitCommitHistory.h"
#include "TSLGitReferencePopUpButtonController.h"
#include "TSLVimKeyTableViewDelegate.h"
#include "TSLWelcomeMainTabChildViewController.h"
#include "TSLWelcomeRepositoriesEntry.h"
#include "TSLWelcomeRepositoryDetailDataSource.h"

#include <QPointer>
#include <QTimer>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class TSLVimKeyTableView;
class TSLWelcomeRecentsRowView;
class TSLWelcomeRepositoryDetailHeaderCellView;

// The detail page of one repository: "Current Status" with the working-copy
// row (and the worktree in use), the recent comparisons of the repository,
// and the latest commits of a chosen reference, which a search filters or
// selects. Every row opens as a changeset. Rows are made for the part of
// the table on screen and kept while their entry stays. Main thread only.
class TSLWelcomeRepositoryDetailViewController : public QKViewController,
                                                 public TSLWelcomeMainTabChildViewController,
                                                 public TSLVimKeyTableViewDelegate,
                                                 public TSLGitCommitHistoryDelegate,
                                                 public TSLGitReferencePopUpButtonControllerDelegate
{
    Q_OBJECT

public:
    static inline const QString CommonSection = QStringLiteral("TSLWelcomeRepositoryDetailCommonSection");
    static inline const QString RecentsSection = QStringLiteral("TSLWelcomeRepositoryDetailRecentsSection");
    static inline const QString CommitsSection = QStringLiteral("TSLWelcomeRepositoryDetailCommitsSection");
    static inline const QString WorktreePopupIdentifier
        = QStringLiteral("TSLWelcomeRepositoryDetailHeaderAccessoryWorktreePopup");
    static inline const QString SingleWorktreeLabelIdentifier
        = QStringLiteral("TSLWelcomeRepositoryDetailHeaderAccessorySingleWorktreeLabel");
    static inline const QString RefsPopupIdentifier
        = QStringLiteral("TSLWelcomeRepositoryDetailHeaderAccessoryRefsPopup");
    static inline const QString RowIdentifier = QStringLiteral("TSLWelcomeRepositoryDetailRow");
    static inline const QString RepositoryCommitSearchTypeKey = QStringLiteral("RepositoryCommitSearchType");
    static inline const QString RepositoryNumberOfCommitsInHistoryKey
        = QStringLiteral("RepositoryNumberOfCommitsInHistory");
    static constexpr qint64 DefaultNumberOfCommitsInHistory = 100;
    static constexpr int MinuteMilliseconds = 60 * 1000;

    static inline const QString CurrentStatusTitle = QStringLiteral("Current Status");
    static inline const QString CurrentStatusSecondaryTitle = QStringLiteral("in");
    static inline const QString RecentComparisonsTitle = QStringLiteral("Recent Comparisons");
    static inline const QString RecentComparisonsSecondaryFormat = QStringLiteral("in %@");
    static inline const QString LatestCommitsFormat = QStringLiteral("Latest %ld Commits");
    static inline const QString OnTitle = QStringLiteral("on");
    static inline const QString OnCurrentHEADTitle = QStringLiteral("on current HEAD");
    static inline const QString ClearRecentsToolTipFormat = QStringLiteral("Clear Recents in %@");
    static inline const QString CurrentWorktreeTitle = QStringLiteral("Current Worktree");
    static inline const QString WorktreePopupToolTip = QStringLiteral("Select the worktree to use for this repository");
    static inline const QString RefsPopupToolTip = QStringLiteral("Select branch or reference for commit history");
    static inline const QString MainWorktreeSuffix = QStringLiteral(" (Main)");
    static inline const QString MainWorktreeToolTipFormat = QStringLiteral("Main Worktree\n%@");
    static inline const QString BackToRepositoriesTitle = QStringLiteral("Back to Repositories");
    static inline const QString LiveWorkingCopyChangesTitle = QStringLiteral("Live Working Copy Changes");
    static inline const QString CompareWithSelectedCommitTitle = QStringLiteral("Compare with Selected Commit");
    static inline const QString CommitDetailsTitle = QStringLiteral("Commit Details…");
    static inline const QString CommitDetailsToolTipFormat = QStringLiteral("Show Details for commit [%@]");
    static inline const QString RemoveFromRecentsTitle = QStringLiteral("Remove from Recents");

    explicit TSLWelcomeRepositoryDetailViewController(const TSLWelcomeRepositoriesEntry::Pointer &repositoriesEntry,
                                                      QObject *parent = nullptr);
    ~TSLWelcomeRepositoryDetailViewController() override;

    // "Latest %ld Commits" filled with the limit.
    static QString latestCommitsTitle(qint64 limit);
    // The worktree's title: its path (with "~") for the main worktree or one
    // named as the repository, else its folder's name, else its Git folder's.
    static QString titleForWorktreeDescriptor(const TGIWorktreeDescriptor &descriptor, const QString &repositoryName);
    // The pop-up's item titles, in order: titles had twice get their parent
    // folder, the main worktree " (Main)" once.
    static QStringList worktreeItemTitles(const QList<TGIWorktreeDescriptor> &descriptors,
                                          const QString &repositoryName);
    // The table rows of the matching commits: each item's index among all
    // items plus one header row per non-empty section up to its own.
    static QList<int> tableRowsForMatchingCommits(const TSLWelcomeRepositoryDetailSnapshot &snapshot,
                                                  const QList<std::shared_ptr<TSLGitCommit>> &matches);

    const TSLWelcomeRepositoriesEntry::Pointer &repositoriesEntry() const { return m_repositoriesEntry; }
    std::shared_ptr<TSLGitRepository> repository() const { return m_repositoriesEntry->repository(); }
    TSLVimKeyTableView *tableView() const { return m_tableView; }
    TSLWelcomeRepositoryDetailDataSource *dataSource() const { return m_dataSource; }
    const std::shared_ptr<TSLGitCommitHistory> &commitHistory() const { return m_commitHistory; }
    const QList<TSLRecentDocument::Pointer> &recentDocuments() const { return m_recentDocuments; }
    const QList<TSLCommonComparisonMultiCellConfiguration::Pointer> &commonMultiComparisons() const
    {
        return m_commonMultiComparisons;
    }
    qint64 numberOfHistoryItemsToLoad() const { return m_numberOfHistoryItemsToLoad; }
    QComboBox *worktreesPopUpButton() const;
    TSLPopUpButton *refsPopUpButton() const;
    bool isMinuteTimerRunning() const { return m_minuteTimer.isActive(); }

    quint64 searchType() const { return m_searchType; }
    void setSearchType(quint64 searchType);
    const QString &searchString() const { return m_searchString; }
    void setSearchString(const QString &searchString);

    TSLWelcomeRepositoryDetailEntry::Pointer entryForRow(int row) const { return m_dataSource->entryForRow(row); }
    // The row's view, made when the row came on screen; null before.
    QWidget *cellViewAtRow(int row) const;
    TSLWelcomeRepositoryDetailHeaderCellView *headerViewForSection(const QString &section) const;
    bool isEntryEnabled(const TSLWelcomeRepositoryDetailEntry &entry) const;

    void reload();
    void updateDataAnimated(bool animated);
    void recentDocumentsDidChange();
    void updateWorkingCopyBasedEntries(bool animated);
    void updateCommonSectionHeaderAnimated(bool animated);
    void updateCommitsSectionHeaderAnimated(bool animated);
    void updateTimeDisplayAnimated(bool animated);
    void updateSearch();
    void updateWorktreesPopUp();
    void worktreePopUpButtonDidChange();
    void openEntry(const TSLWelcomeRepositoryDetailEntry &entry);
    void tableDoubleClick(int row);

    // The row the context menu was opened for; -1 for the empty area.
    int clickedRow() const { return m_clickedRow; }
    // Fills the context menu for the row as it is about to open.
    void menuNeedsUpdate(QMenu *menu, int clickedRow);
    void openAction(QAction *sender);
    void openLiveWorkingCopyChangesetAction();
    void invertAction();
    void modifyAction();
    void removeFromRecentsAction();
    void showCommitDetails(QAction *sender);

    // TSLVimKeyTableViewDelegate
    void openSelectedItem(TSLVimKeyTableView &table) override;
    // Delete (or Ctrl+Backspace) on a recent comparison removes it from the recents.
    void removeSelectedItem(TSLVimKeyTableView &table) override;
    // TSLGitCommitHistoryDelegate
    void commitHistoryDidUpdate(TSLGitCommitHistory *history,
                                const QList<std::shared_ptr<TSLGitCommit>> &commits) override;
    // TSLGitReferencePopUpButtonControllerDelegate
    void refPopUpButtonDidPickReference(TSLPopUpButton &popUpButton, const TSLGitReference &reference) override;

    std::optional<QString> windowTitle() const override;

signals:
    // "Back to Repositories" from the context menu; the navigation goes back to the grid.
    void popDetailViewControllerRequested();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadCommonMultiComparisons();
    void loadCommitHistory();
    void applySnapshot(const TSLWelcomeRepositoryDetailSnapshot &snapshot, bool restoreSelection);
    void ensureVisibleRowViews();
    void configureRows(const QList<int> &rows);
    QWidget *makeRowView(int row);
    void configureRowView(int row);
    void configureRowView(int row, TSLWelcomeRecentsRowView *rowView);
    void configureCellView(QWidget *cell, const TSLWelcomeRepositoryDetailEntry &entry);
    void configureHeaderView(TSLWelcomeRepositoryDetailHeaderCellView *header, const QString &section);
    void reloadSection(const QString &section, bool itemsOnly);
    void updateBranchesPopUp();
    void updateRowSelection();
    QComboBox *createInlinePopUpButtonWithToolTip(const QString &toolTip);
    QLabel *createSingleWorktreeLabelField();
    void showContextMenu(const QPoint &position);
    TSLRecentDocument::Pointer clickedRecentDocument() const;

    TSLWelcomeRepositoriesEntry::Pointer m_repositoriesEntry;
    TSLVimKeyTableView *m_tableView = nullptr;
    TSLWelcomeRepositoryDetailDataSource *m_dataSource = nullptr;
    QTimer m_minuteTimer;
    QList<TSLRecentDocument::Pointer> m_recentDocuments;
    QList<TSLCommonComparisonMultiCellConfiguration::Pointer> m_commonMultiComparisons;
    std::shared_ptr<TSLGitCommitHistory> m_commitHistory;
    QPointer<TSLPopUpButton> m_refsPopUpButton;
    QPointer<TSLGitReferencePopUpButtonController> m_refsPopUpButtonController;
    QPointer<QComboBox> m_worktreesPopUpButton;
    QPointer<QLabel> m_singleWorktreeLabelField;
    qint64 m_numberOfHistoryItemsToLoad = DefaultNumberOfCommitsInHistory;
    quint64 m_searchType = 0;
    QString m_searchString;
    bool m_viewVisible = false;
    int m_clickedRow = -1;
};
