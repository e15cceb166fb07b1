#pragma once

#include "PLError.h"
#include "TSFileSystemItemMergeRep.h"
#include "TSFolderMergeChoice.h"
#include "TSFolderScopeMergeStateDescriptor.h"
#include "TSMergeChoiceKey.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>

class GRNLFileManager;
class TSFolderMergeRun;
class TSFolderScopeDataController;
class TSFolderScopeRowData;

// The copy choices staged in one folder comparison, and the copy runs that
// carry them out. Staging a choice for a row stores a merge item under the
// row's key, for the row and for everything inside a folder row; the rows'
// choices and possibilities are answered from the stored items; staging is
// undone on the file list's current undo manager; the document counts as
// edited once "folderScopeChangeCountBeforeWarning" copies are staged. A run
// copies the valid items one after another (TSFolderMergeRun) and fails in
// "TSFileMergeErrorDomain".
//
// A side that is a temporary snapshot of a folder (the application's private
// copy) is never a destination: writing there would change nothing the user
// sees. Owned by the folder scope data controller; main thread only.
class TSFolderScopeMergeController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool merging READ isMerging NOTIFY mergingChanged)

public:
    using Row = TSFolderScopeRowData;
    using Rows = QList<std::shared_ptr<TSFolderScopeRowData>>;
    using MergeChoices = QHash<TSMergeChoiceKey, std::shared_ptr<const TSFileSystemItemMergeRep>>;
    using ProgressBlock = std::function<void(const TSFolderScopeMergeStateDescriptor &)>;
    using CompletionBlock = std::function<void(const PLError &error, bool finished)>;

    static inline const QString ChangeCountBeforeWarningKey = QStringLiteral("folderScopeChangeCountBeforeWarning");

    explicit TSFolderScopeMergeController(TSFolderScopeDataController *dataController);
    // A run still in progress is cancelled: every item stays whole, and its places leave the active commits.
    ~TSFolderScopeMergeController() override;

    bool isMerging() const { return m_run != nullptr; }
    const MergeChoices &mergeChoices() const { return m_mergeChoices; }

    // Possibilities and choices of rows; a null row gives 0.
    TSFolderMergeChoice possibleMergeDirectionForRowItem(const Row *row) const;
    TSFolderMergeChoice possibleMergeOperationForRowItem(const Row *row) const;
    TSFolderMergeChoice fileTypeForRowItem(const Row *row) const;
    TSFolderMergeChoice mergePossibilityForRowItem(const Row *row) const;
    TSFolderMergeChoice combinedPermissiveMergePossibilityForRowItems(const Rows &rows) const;
    std::shared_ptr<const TSFileSystemItemMergeRep> mergeRepForRowItem(const Row *row) const;
    // The stored choice read with the row's sides, else the derived choice.
    TSFolderMergeChoice mergeChoiceForRowItem(const Row *row) const;
    TSFolderMergeChoice calculateDerivedMergeChoiceForRowItem(const Row *row) const;
    TSFolderMergeChoice combinedMergeChoiceForRowItems(const Rows &rows) const;

    // Stages the choice for every row whose possible directions allow it,
    // as one undo step (registered even when no row passes).
    void stageMergeChoice(TSFolderMergeChoice choice, const Rows &rows);
    // Stages one row and everything inside it; no undo step, no change count.
    void stageMergeChoiceForRowItem(TSFolderMergeChoice choice, const Row *row);
    void clearAllMergeChoices();
    void storeMergeChoicesForUndo(const MergeChoices &choices);
    void recordChange();
    // The staged copies the user made: neither inherited nor derived, direction 1 or 2.
    quint64 mergeChoiceCount() const;
    // The staged items a run carries out; with the flag also the items that
    // disappear inside cloned folders.
    MergeChoices mergeChoicesValidForMergingIncludingImplicitlyDeleted(bool includeImplicitlyDeleted) const;

    void commitMergeChoices(ProgressBlock progress, CompletionBlock completion);
    void cancelCurrentCommit();

    static void addURLsToActiveCommits(const QSet<QUrl> &urls);
    static void removeURLsFromActiveCommits(const QSet<QUrl> &urls);
    // False, with error code 2, when a place is, contains or lies in a place
    // of a run in progress (compared after resolving links); -50 for no set.
    static bool preflightURLs(const QSet<QUrl> *urls, PLError *error);
    static qint64 numberOfChangesBeforeWarning();

signals:
    void mergingChanged(bool merging);

private:
    TSFolderMergeChoice derivedCoverage(const Row &row, TSFolderMergeChoice accumulated,
                                        TSFolderMergeChoice rememberedCoverage) const;
    bool sideIsTemporarySnapshot(bool sideA) const;
    void finishMergeOperation(const PLError &error, bool finished);
    static PLError nothingToRunError();

    QPointer<TSFolderScopeDataController> m_dataController;
    std::unique_ptr<GRNLFileManager> m_fileManager;
    MergeChoices m_mergeChoices;
    std::unique_ptr<TSFolderMergeRun> m_run;
    CompletionBlock m_activeCompletionBlock;
};
