#pragma once

#include "PLError.h"
#include "TSFolderABViewController.h"
#include "TSFolderFilterPlaceholderViewController.h"
#include "TSFolderFilterRules.h"
#include "TSFolderMergeChoice.h"
#include "TSFolderScopeDataController.h"
#include "TSFolderScopeDataControllerDelegate.h"
#include "TSFolderScopeStagingProgressViewController.h"
#include "TSFolderToolbarViewController.h"
#include "TSFolderUpdateNote.h"
#include "TSLContainerWithToolbarView.h"
#include "TSScopeCloseError.h"
#include "TSScopeViewController.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QAction;

class QToolBar;

// The scope of a folder comparison: owns the folder scope data controller,
// shows the two outlines with the staging gutter, the filter placeholder and,
// during a copy, the progress panel; turns the View, Navigate and Merge menu
// items and the window toolbar's filter buttons and search field into filter,
// sort and merge-choice changes; shows progress and the document's subtitle;
// confirms and runs the staged copies, and holds back closing and quitting
// while they run. Created through the scope class registry; main thread only.
class TSFolderScopeViewController : public TSScopeViewController, public TSFolderScopeDataControllerDelegate
{
    Q_OBJECT

public:
    static inline const QString FilterKey = QStringLiteral("folderScopeViewControllerFilter");
    static inline const QString ShowCopyConfirmationKey
        = QStringLiteral("TSFolderScopeShowCopyFilesConfirmationUserDefaultsKey");
    static inline const QString HashLargeFileLimitKey = QStringLiteral("TSFolderScopeHashLargeFileLimit");
    static inline const QString WarnOnAppPackagesKey = QStringLiteral("TSFolderScopeWarnOnAppPackages");
    static inline const QString SearchItemIdentifier = QStringLiteral("TSFolderSearchItemIdentifier");
    static inline const QString ChangedItemIdentifier = QStringLiteral("TSFolderViewModeChangedItemIdentifier");
    static inline const QString UnchangedItemIdentifier = QStringLiteral("TSFolderViewModeUnchangedItemIdentifier");
    static inline const QString UnmatchedItemIdentifier = QStringLiteral("TSFolderViewModeUnmatchedItemIdentifier");
    static constexpr int DismissBackupMilliseconds = 2000;
    static inline const QString ConfirmationSheetWindowName
        = QStringLiteral("TSFolderScopeStagingConfirmationSheetWindow");

    static const QVariantMap &registeredDefaults();

    // --- Tables ---
    static inline const QString DoneProgressLabel = QStringLiteral("Done");
    struct ProgressStatus
    {
        QString label;
        double percentage = 0;
        bool operator==(const ProgressStatus &) const = default;
    };
    // A missing side's progress is nullopt; the difference's progress is nullopt without a difference.
    static ProgressStatus progressStatus(std::optional<double> progressA, std::optional<double> progressB,
                                         bool unfinishedImports, std::optional<double> differenceProgress,
                                         int contentOperations);

    // --- Copy state texts ---
    struct CommitState
    {
        bool cancelling = false;
        bool copying = false;
        quint64 stagedCount = 0;
        bool confirmation = true;
        // Who made each side when it is a snapshot, which takes no copies.
        QString snapshotMakerA = {};
        QString snapshotMakerB = {};
    };
    static QString commitLabelTitle(const CommitState &state);
    static QString commitControlTitle(const CommitState &state);
    static bool commitControlActive(const CommitState &state);
    static bool commitControlEnabled(const CommitState &state);
    struct MenuItemState
    {
        QString title;
        QKeySequence keyEquivalent;
        bool enabled = false;
        bool operator==(const MenuItemState &) const = default;
    };
    static MenuItemState startStopCopyingItem(const CommitState &state);
    // "Analyzing" … "Copying"; empty above 6.
    static QString stringForMergeStage(qint64 stage);
    // The error shown for a failed copy (codes 3 and 5 name the item and both places).
    static PLError presentableCopyError(const PLError &error);

    explicit TSFolderScopeViewController(const QString &scopeIdentifier, QObject *parent = nullptr);
    ~TSFolderScopeViewController() override;

    TSFolderScopeDataController &dataController() const { return *m_dataController; }
    TSFolderABViewController *detailViewController() const { return m_detailViewController; }
    TSLContainerWithToolbarView *containerView();
    TSFolderFilterPlaceholderViewController *filterPlaceholderViewController() const
    {
        return m_filterPlaceholderViewController;
    }
    TSFolderToolbarViewController *bottomToolbarController() const;
    bool isFilterPlaceholderShown() const;
    TSFolderScopeStagingProgressViewController *stagingProgressViewController() const
    {
        return m_stagingProgressViewController;
    }
    bool isCancelingCommit() const { return m_cancelingCommit; }
    CommitState commitState() const;

    // TSScopeViewControlling
    TSDocument *document() const override;
    bool canCloseWithError(TSScopeCloseError *error) override;
    void updateDocumentSubtitle() override;
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) override;
    QWidget *scopeInitialFirstResponder() override;
    // Confirms and runs the staged copies.
    void commitChangesForSave(std::function<void(bool done)> completion) override
    {
        confirmAndCommitFolderDiff(std::move(completion));
    }

    // Reloading and filters.
    void reloadData();
    void reloadDataForRowItems(const TSFolderScopeRowData::Rows &rows);
    void resetFilters();
    void updateProgressStatus();
    QString progressLabel() const { return m_progress.label; }
    double progressValue() const { return m_progress.percentage; }
    bool hasUnfinishedImports() const;
    // A side's scan ended with an error: its rows were never compared by content.
    bool hasFailedImports() const;
    // Once per comparison: its row count, at the first "Done".
    void trackFolderComparisonIfNeeded();
    quint64 countOfUnfilteredDataMatchingFilterType(TSFolderFilterType type);

    // Search.
    QLineEdit *fileNameFilterField() const { return m_searchField; }
    void applySearchFilterString(const QString &text);
    void endSearchInput();

    // Window toolbar: the identifiers this scope adds (leading) and the items for them.
    QStringList toolbarLeadingItemIdentifiers(QToolBar *toolbar) const override;
    // A new item for one of this scope's identifiers (the toolbar owns it); null for any other.
    QAction *toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier) override;
    // Whether the item is enabled: the filter items by their counts (marking those shown, with
    // "Label (count)" tooltips), every item off while copying.
    Q_INVOKABLE bool validateToolbarItem(QAction *item);

    // Menu and toolbar actions (the sender is the item).
    Q_INVOKABLE void filterAction(QObject *sender);
    Q_INVOKABLE void sortAction(QObject *sender);
    Q_INVOKABLE void filterFileNameAction(QObject *sender);
    Q_INVOKABLE void resetFileNameFilterAction(QObject *sender);
    Q_INVOKABLE void quickLookSelection(QObject *sender);
    Q_INVOKABLE void chooseAMenuItemAction(QObject *sender);
    Q_INVOKABLE void chooseBMenuItemAction(QObject *sender);
    Q_INVOKABLE void chooseCloneAMenuItemAction(QObject *sender);
    Q_INVOKABLE void chooseCloneBMenuItemAction(QObject *sender);
    Q_INVOKABLE void chooseNoneMenuItemAction(QObject *sender);
    Q_INVOKABLE void resetAllMenuItemAction(QObject *sender);
    Q_INVOKABLE void startStopCopyingMenuItemAction(QObject *sender);
    Q_INVOKABLE void copyFolderScopeFiles(QObject *sender);
    Q_INVOKABLE void cancel(QObject *sender);
    Q_INVOKABLE void navigateSelectPreviousAction(QObject *sender);
    Q_INVOKABLE void navigateSelectNextAction(QObject *sender);
    Q_INVOKABLE void expandAll(QObject *sender);
    Q_INVOKABLE void collapseAll(QObject *sender);
    Q_INVOKABLE void expandChanges(QObject *sender);
    Q_INVOKABLE void collapseUnchanged(QObject *sender);
    Q_INVOKABLE bool validateMenuItem(QAction *item);
    // The segments of the bottom toolbar's merge-choice control and copy button.
    Q_INVOKABLE bool validateUserInterfaceItem(QObject *item);
    // A segment of the bottom toolbar's merge-choice control (the sender) was clicked.
    Q_INVOKABLE void changeMergeChoiceSegmentedControlAction(QObject *sender);
    // The merge segmented control's segment with the tag (1001 … 1006) was clicked.
    void changeMergeChoiceSegmentAction(int tag, bool alternate);
    // Enables the merge segments for the selection (nothing while copying).
    void updateToolbarState();
    void changeMergeChoice(TSFolderMergeChoice choice, const TSFolderScopeRowData::Rows &rows);

    // Copying.
    // Starts the staged copies (after the sheet unless the confirmation is off
    // or Alt is held), or cancels the running one. The handler hears whether
    // the copies were all made: NO after an error, a cancel or a declined sheet.
    void confirmAndCommitFolderDiff(std::function<void(bool)> completionHandler);
    void startCommit(std::function<void(bool)> completionHandler);
    bool isCopying() const { return m_dataController->isMerging(); }
    // The roots that a save would change: with true only those that staged copies write into.
    QList<QUrl> rootURLsWithUncommittedChangesOnly(bool uncommittedOnly) const override;
    // Asked before the application quits: false keeps it running. "Quit" cancels
    // every running copy and waits until each has rolled its item back.
    static bool applicationShouldTerminate();
    // Whether a folder comparison of an open document is still reading its
    // trees or making its rows: its bar does not read "Done" yet.
    static bool isAnyComparisonUnderWay();
    // What shows the staged copies before copying (the confirmation sheet unless replaced); it reports true to go on.
    using ConfirmationPresenter = std::function<void(TSFolderScopeViewController &, std::function<void(bool)>)>;
    void setConfirmationPresenter(ConfirmationPresenter presenter) { m_confirmationPresenter = std::move(presenter); }

    // TSFolderScopeDataControllerDelegate
    bool folderScopeDataControllerShouldStageMergesForRowItems(TSFolderScopeDataController &,
                                                               const TSFolderScopeRowData::Rows &rows,
                                                               TSFolderMergeChoice choice) override;
    bool hasUnfinishedImportsForPosition(quint64 position) const override;

    void removeObservations() override;

signals:
    void subtitleChanged(const QString &subtitle);
    // The commit control's titles, activity or enabling may have changed (commitState()).
    void commitStagedChoicesStateChanged();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void representedObjectDidChange() override;

private:
    void presentDetailViewController(TSFolderABViewController *detail);
    void showFilterPlaceholderViewController();
    void hideFilterPlaceholderViewController();
    void setFilterType(TSFolderFilterType filter, bool writeDefault);
    void updateToolbarCommitStagedChoicesControl();
    // The confirmation sheet over the staged copies, window-modal on this scope's window.
    void presentConfirmationSheet(std::function<void(bool)> answer);
    void presentStagingProgressViewController();
    void dismissStagingProgressViewController(bool animated);
    void setShouldDismissOnReload(bool dismiss);
    void presentCommitError(const PLError &error, std::function<void()> completion);
    void finishCommit(bool copiedEverything, const std::function<void(bool)> &completionHandler);
    QWidget *sheetParent();

    std::unique_ptr<TSFolderScopeDataController> m_dataController;
    QPointer<TSLContainerWithToolbarView> m_containerView;
    QPointer<TSFolderABViewController> m_detailViewController;
    // The finished rows last put on screen without the reload's delay.
    std::optional<TSFolderScopeRowData::Rows> m_rowsShownAtOnce;
    QPointer<TSFolderFilterPlaceholderViewController> m_filterPlaceholderViewController;
    QPointer<TSFolderScopeStagingProgressViewController> m_stagingProgressViewController;
    QPointer<TSFolderToolbarViewController> m_bottomToolbarController;
    QPointer<QLineEdit> m_searchField;
    TSFolderUpdateNote *m_updateNote;
    ConfirmationPresenter m_confirmationPresenter;
    ProgressStatus m_progress;
    bool m_cancelingCommit = false;
    bool m_shownAppPackageAlert = false;
    bool m_shouldDismissOnReload = false;
    bool m_isSearching = false;
    // The comparison's one analytics event went out at its first "Done".
    bool m_hasTrackedFolder = false;
    // The close refusal handed out last; the finishing work of the copy resolves it.
    bool m_closeRefused = false;
    QString m_lastSubtitle;
    // The rows' counts by state, made once for each set of rows shown.
    std::optional<TSFolderFilterRules::SubtitleCounts> m_rowCounts;
};
