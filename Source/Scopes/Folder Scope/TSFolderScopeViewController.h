#pragma once

#include "PLError.h"
#include "TSFolderABViewController.h"
#include "TSFolderFilterPlaceholderViewController.h"
#include "TSFolderFilterRules.h"
#include "TSFolderMergeChoice.h"
#include "TSFolderScopeCopying.h"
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
// shows the two outlines with the staging gutter and the filter placeholder;
// turns the View, Navigate and Merge menu items and the window toolbar's
// filter buttons and search field into filter, sort and merge-choice changes
// (by TSFolderFilterRules and TSFolderMergeCommands); shows progress and the
// document's subtitle. The staged copies are TSFolderScopeCopying's and the
// note after an update TSFolderUpdateNote's, both owned here. Created through
// the scope class registry; main thread only.
class TSFolderScopeViewController : public TSScopeViewController, public TSFolderScopeDataControllerDelegate
{
    Q_OBJECT

public:
    static inline const QString FilterKey = QStringLiteral("folderScopeViewControllerFilter");
    static inline const QString ShowCopyConfirmationKey
        = QStringLiteral("TSFolderScopeShowCopyFilesConfirmationUserDefaultsKey");
    static inline const QString HashLargeFileLimitKey = QStringLiteral("TSFolderScopeHashLargeFileLimit");
    static inline const QString SearchItemIdentifier = QStringLiteral("TSFolderSearchItemIdentifier");
    static inline const QString ChangedItemIdentifier = QStringLiteral("TSFolderViewModeChangedItemIdentifier");
    static inline const QString UnchangedItemIdentifier = QStringLiteral("TSFolderViewModeUnchangedItemIdentifier");
    static inline const QString UnmatchedItemIdentifier = QStringLiteral("TSFolderViewModeUnmatchedItemIdentifier");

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

    // TSScopeViewControlling
    TSDocument *document() const override;
    bool canCloseWithError(TSScopeCloseError *error) override;
    void updateDocumentSubtitle() override;
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) override;
    QWidget *scopeInitialFirstResponder() override;
    // Confirms and runs the staged copies.
    void commitChangesForSave(std::function<void(bool done)> completion) override
    {
        m_copying->confirmAndCommitFolderDiff(std::move(completion));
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

    // The staged copies: confirming, running and cancelling them.
    TSFolderScopeCopying &copying() const { return *m_copying; }
    bool isCopying() const { return m_dataController->isMerging(); }
    // The roots that a save would change: with true only those that staged copies write into.
    QList<QUrl> rootURLsWithUncommittedChangesOnly(bool uncommittedOnly) const override;
    // Whether a folder comparison of an open document is still reading its
    // trees or making its rows: its bar does not read "Done" yet.
    static bool isAnyComparisonUnderWay();
    // The folder scopes the open documents show.
    static QList<TSFolderScopeViewController *> shownFolderScopes();
    // The scope's window while it is shown, for sheets and alerts; none before.
    QWidget *sheetParent();

    // TSFolderScopeDataControllerDelegate
    bool folderScopeDataControllerShouldStageMergesForRowItems(TSFolderScopeDataController &,
                                                               const TSFolderScopeRowData::Rows &rows,
                                                               TSFolderMergeChoice choice) override;
    bool hasUnfinishedImportsForPosition(quint64 position) const override;

    void removeObservations() override;

signals:
    void subtitleChanged(const QString &subtitle);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void representedObjectDidChange() override;

private:
    void presentDetailViewController(TSFolderABViewController *detail);
    void showFilterPlaceholderViewController();
    void hideFilterPlaceholderViewController();
    void setFilterType(TSFolderFilterType filter, bool writeDefault);

    std::unique_ptr<TSFolderScopeDataController> m_dataController;
    QPointer<TSLContainerWithToolbarView> m_containerView;
    QPointer<TSFolderABViewController> m_detailViewController;
    // The finished rows last put on screen without the reload's delay.
    std::optional<TSFolderScopeRowData::Rows> m_rowsShownAtOnce;
    QPointer<TSFolderFilterPlaceholderViewController> m_filterPlaceholderViewController;
    QPointer<TSFolderToolbarViewController> m_bottomToolbarController;
    QPointer<QLineEdit> m_searchField;
    TSFolderScopeCopying *m_copying;
    TSFolderUpdateNote *m_updateNote;
    ProgressStatus m_progress;
    bool m_isSearching = false;
    // The comparison's one analytics event went out at its first "Done".
    bool m_hasTrackedFolder = false;
    QString m_lastSubtitle;
    // The rows' counts by state, made once for each set of rows shown.
    std::optional<TSFolderFilterRules::SubtitleCounts> m_rowCounts;
};
