#pragma once

#include "TSFileSystemItemRep.h"
#include "TSFolderDiff.h"
#include "TSFolderExpansionState.h"
#include "TSFolderScopeDataSource.h"
#include "TSFolderScopeMergeController.h"
#include "TSFolderScopeRowData.h"
#include "TSMergeChoiceKey.h"
#include "TSScopeDataController.h"
#include "TSScopeViewController.h"

#include <QHash>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <vector>

class TSFolderScopeContentsGeneratorOperation;
class TSFolderScopeDataControllerDelegate;
class TSFolderNameSearch;

// Which row states the outline shows (bits; "folderScopeViewControllerFilter").
using TSFolderFilterType = qint64;
inline constexpr TSFolderFilterType TSFolderFilterUnmatched = 2;
inline constexpr TSFolderFilterType TSFolderFilterDifferent = 4;
inline constexpr TSFolderFilterType TSFolderFilterEqual = 8;
inline constexpr TSFolderFilterType TSFolderFilterAll = 14;

// The model side of one folder comparison. From the scope's state (the two
// chosen folders, their scanned trees and the folder difference) it has the
// row tree generated on its own executor, keeps the generated rows and those
// that pass the row-state filter and the name search, keeps the outline's
// expansion per search string, and is the only way by which the views stage
// merge choices, take the snapshot of staged copies and start or cancel a
// copy run (its TSFolderScopeMergeController).
//
// Made and owned by the folder scope view controller, which hears the
// requests below as signals. Main thread only, except the row generation.
class TSFolderScopeDataController : public TSScopeDataController, public TSFolderScopeDataSource
{
    Q_OBJECT

public:
    using Rows = TSFolderScopeRowData::Rows;
    // The two outlines' presentation: 2 both sides, 1 side A only, 0 side B only.
    enum PresentationMode { PresentationModeB = 0, PresentationModeA = 1, PresentationModeBoth = 2 };

    static inline const QString UpdateContentsQueueName = QStringLiteral("Update Folder Diff Contents Queue");
    static constexpr int MaximumContentOperations = 6;

    explicit TSFolderScopeDataController(TSScopeViewController *scopeViewController);
    // Cancels the generations; none delivers afterwards.
    ~TSFolderScopeDataController() override;

    TSFolderScopeMergeController &mergeController() const { return *m_mergeController; }
    TSFolderScopeDataControllerDelegate *delegate() const override { return m_delegate; }
    void setDelegate(TSFolderScopeDataControllerDelegate *delegate) { m_delegate = delegate; }
    std::optional<PresentationMode> presentationMode() const { return m_presentationMode; }

    // Rows.
    const std::optional<Rows> &contents() const { return m_contents; }
    void setContents(const std::optional<Rows> &contents) { m_contents = contents; }
    const std::optional<Rows> &unfilteredContents() const { return m_unfilteredContents; }
    // Resets the flattened rows and recounts the sides, unless handed the rows it holds.
    void setUnfilteredContents(const std::optional<Rows> &contents);
    qsizetype rootRowCount() const override { return m_contents ? m_contents->size() : 0; }
    qsizetype unfilteredRootRowsCount() const { return m_unfilteredContents ? m_unfilteredContents->size() : 0; }
    std::shared_ptr<TSFolderScopeRowData> rowDataForRootRow(qsizetype row) const override;
    bool hasContents() const { return m_contents.has_value(); }
    bool hasUnfilteredContents() const { return m_unfilteredContents.has_value(); }
    bool hasDiffs() const override;
    bool needsDiffs() const override;
    quint64 numberOfIgnoredItems() const;
    // Both trees fully scanned, differences and rows present, no generation pending.
    bool finalizedContents() const;
    // All generated rows level by level: the roots, then their children, and so on.
    Rows flatUnfilteredContents() override;
    bool hasFolders() const override;
    // Generated root rows with an item on side A (B).
    quint64 rowCountA() const override { return m_rowCountA; }
    quint64 rowCountB() const override { return m_rowCountB; }
    int numberOfContentCreationOperations() const { return int(m_pendingOperations.size()); }

    // Sorting and filtering.
    void setSortType(qint64 sortType, qint64 sortSelection) override;
    // The current type flips the direction; another keeps it. Regenerates.
    void setSortType(qint64 sortType);
    qint64 sortType() const override { return m_sortType; }
    qint64 sortSelection() const { return m_sortSelection; }
    void setSortSelection(qint64 selection) { m_sortSelection = selection; }
    bool sortAscending() const override { return m_sortAscending; }
    void setSortAscending(bool ascending) { m_sortAscending = ascending; }
    TSFolderFilterType filterType() const { return m_filterType; }
    void setFilterType(TSFolderFilterType filterType);
    const QString &searchFilterString() const { return m_searchFilterString; }
    // Refilters when the string changes, and for a null string set again (the caller cleared the search).
    void setSearchFilterString(const QString &searchFilterString);
    void updateFiltering();
    // The filtered copies of the rows: a row shows when it matches or when
    // anything below it matches, and shows only what matches below it.
    Rows filter(const Rows &rows) const;

    // Merge staging, forwarded to the merge controller.
    bool isMerging() const { return m_mergeController->isMerging(); }
    quint64 mergeChoiceCount() const { return m_mergeController->mergeChoiceCount(); }
    TSFolderMergeChoice mergeChoiceForRowItem(const TSFolderScopeRowData *row) const override;
    TSFolderMergeChoice combinedMergeChoiceForRowItems(const Rows &rows) const override;
    TSFolderMergeChoice mergePossibilityForRowItem(const TSFolderScopeRowData *row) const override;
    TSFolderMergeChoice combinedPermissiveMergePossibilityForRowItems(const Rows &rows) const override;
    // Asks the delegate first.
    void stageMergeChoice(TSFolderMergeChoice choice, const Rows &rows) override;
    // The staged copies a run would carry out (implicit deletes included),
    // as merge items with the rows' sides, by source path.
    QList<TSFileSystemItemMergeRep> mergeChoicesSnapshot();
    void commitMergeChoices(TSFolderScopeMergeController::ProgressBlock progress,
                            TSFolderScopeMergeController::CompletionBlock completion);
    void cancelCurrentCommit() { m_mergeController->cancelCurrentCommit(); }

    // Expansion states, one per search string and one for the unfiltered rows of a comparison result.
    std::shared_ptr<TSFolderExpansionState> currentExpansionState() const;
    void setCurrentExpansionState(const std::shared_ptr<TSFolderExpansionState> &state);
    std::shared_ptr<TSFolderExpansionState> expansionStateForSearchFilterString(const QString &searchString) const;
    void setExpansionStateForSearchFilterString(const QString &searchString,
                                                const std::shared_ptr<TSFolderExpansionState> &state);
    void removeExpansionStateForFiltering();

    // Asks the views to reload (after undo or redo of staging).
    void requestReloadData() { emit reloadDataRequested(); }

    // TSScopeDataController
    void updateUserInterfaceToReflectCurrentState() override;
    void selectionADidChange(const std::shared_ptr<TSFile> &file) override;
    void selectionBDidChange(const std::shared_ptr<TSFile> &file) override;
    void dataObserverProgressDidChangeForFile(TSScopeDataObserver &, double, const std::shared_ptr<TSFile> &,
                                              const QString &) override;
    void dataObserverProgressDidChangeForDifference(TSScopeDataObserver &, double,
                                                    const std::shared_ptr<TSDifference> &) override;
    QString dataObserverUseDataType(TSScopeDataObserver &observer, const QString &dataType,
                                    const QSet<QString> &dataTypes) override;

    // Starts a generation of the rows; every earlier one is cancelled and delivers nothing.
    void updateContents(std::optional<TSFileSystemItemRep::Contents> contentsA,
                        std::optional<TSFileSystemItemRep::Contents> contentsB, QList<TSFolderDiff> diffs);
    // A generation's rows, and the same flattened, arrive: stored, filtered and shown.
    void updateUIWithUnfilteredContents(const Rows &contents, const Rows &flatContents,
                                        const std::shared_ptr<TSScopeStateDescriptor> &state);

signals:
    void reloadDataRequested();
    void progressStatusUpdateRequested();
    void presentationModeChanged(int mode);
    void mergingChanged(bool merging);

protected:
    std::unique_ptr<TSScopeStateDescriptor> makeStateDescriptor() const override;

private:
    void updateUIWithContents(const Rows &contents, const TSScopeStateDescriptor *state);
    void countABRows(const Rows &rows);
    std::shared_ptr<TSFolderScopeRowData> filteredNodeFromNode(const std::shared_ptr<TSFolderScopeRowData> &row,
                                                               const TSFolderNameSearch *search) const;
    bool rowPasses(const TSFolderScopeRowData &row, const TSFolderNameSearch *search) const;
    // A state filter or a name search hides rows.
    bool isFiltering() const;
    // The unfiltered tree's row of the same items as a filtered copy; null when there is none.
    std::shared_ptr<TSFolderScopeRowData> unfilteredRow(const TSFolderScopeRowData &row) const;
    // The same, or the row itself while nothing is filtered or none is found.
    const TSFolderScopeRowData *unfilteredRowItem(const TSFolderScopeRowData *row) const;
    Rows unfilteredRowItems(const Rows &rows) const;

    std::unique_ptr<TSFolderScopeMergeController> m_mergeController;
    TSFolderScopeDataControllerDelegate *m_delegate = nullptr;
    std::optional<PresentationMode> m_presentationMode;
    bool m_sortAscending = true;
    std::optional<Rows> m_contents;
    std::optional<Rows> m_unfilteredContents;
    quint64 m_rowCountA = 0;
    quint64 m_rowCountB = 0;
    TSFolderFilterType m_filterType = TSFolderFilterAll;
    QString m_searchFilterString;
    QThreadPool m_updateContentsQueue;
    QList<std::shared_ptr<TSFolderScopeContentsGeneratorOperation>> m_pendingOperations;
    std::optional<Rows> m_flatUnfilteredContentsCache;
    // The unfiltered rows by their items, made when a filtered row is first looked up.
    mutable std::optional<QHash<TSMergeChoiceKey, std::shared_ptr<TSFolderScopeRowData>>> m_unfilteredRowsByKey;
    qint64 m_sortType = 0;
    qint64 m_sortSelection = 0;
    QHash<QString, std::shared_ptr<TSFolderExpansionState>> m_searchExpansionStates;
    // Kept with a strong reference to the difference data, so a key never stands for another result.
    std::vector<std::pair<std::shared_ptr<TSDataRep>, std::shared_ptr<TSFolderExpansionState>>> m_resultExpansionStates;
};
