#pragma once

#include "TSFileArrayControllerDocument.h"
#include "TSUndoManagerKey.h"
#include "VLSide.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>

class TSDifference;
class TSFile;
class TSLGitMergeInformation;
class TSResource;
class TSUndoManager;

// A document's ordered files with the two that are compared, A and B: files
// are made from resources (one per data URL), A and B are chosen by spot or
// stepped through the list, the difference of the pair is looked up or made,
// and the user is asked to save unsaved edits before a shown file leaves the
// pair. Owned by its document (or scope host); main thread only.
class TSFileArrayController : public QObject
{
    Q_OBJECT

public:
    // A side, wherever resources or files are added at a spot: 1 A, 2 B, -1
    // the first free side, any other value no side.
    using TSSelectionSpot = int;
    static constexpr TSSelectionSpot SpotA = 1;
    static constexpr TSSelectionSpot SpotB = 2;
    static constexpr TSSelectionSpot FirstFreeSpot = -1;
    static constexpr TSSelectionSpot NoSpot = 0;

    // The change-on-disk alert (looked up in the translations with the English text as key).
    static inline const char *const ExternalChangeMessageText = "The file '%1' has been changed on disk.";
    static inline const char *const ExternalChangeInformativeText
        = "This document has unsaved changes.  Would you like to keep your changes, discard your changes and "
          "reload the file/difference, or ignore this and all future changes to this file?";
    static inline const char *const KeepMyChangesButton = "Keep My Changes";
    static inline const char *const ReloadFromDiskButton = "Reload From Disk";
    static inline const char *const IgnoreFutureChangesButton = "Ignore Future Changes";

    using FileList = QList<std::shared_ptr<TSFile>>;
    using ResourceList = QList<std::shared_ptr<TSResource>>;
    using Completion = std::function<void(bool)>;

    TSFileArrayController();
    ~TSFileArrayController() override;

    // The document is not owned; without one, every save prompt answers no.
    TSFileArrayControllerDocument *document() const { return m_document; }
    void setDocument(TSFileArrayControllerDocument *document) { m_document = document; }
    // Lets every file and difference drop what it can rebuild; the document calls it when it resigns active.
    void documentWillResignActive();

    bool autoSelectNewObjects() const { return m_autoSelectNewObjects; }
    void setAutoSelectNewObjects(bool autoSelect) { m_autoSelectNewObjects = autoSelect; }
    bool isSwapping() const { return m_swapping; }
    bool isCleaningUp() const { return m_cleaningUp; }
    // Clears the pair without asking, drops every difference and cleans every file up.
    void cleanUp();

    // The files in list order: added files go to the end; rearrangeObjects()
    // sorts by sort index, keeping the order of equal ones.
    const FileList &arrangedObjects() const { return m_content; }
    // Whether the resource of any listed file lies in a Git repository.
    bool someArrangedObjectIsInGitRepository() const;
    // The listed versions of the file taken from Git: files whose Git
    // resource has the file's very resource as parent.
    qsizetype numberOfDependentFilesFor(const TSFile *file) const;
    // The same for every listed file at once, by resource, in one pass.
    QHash<const TSResource *, qsizetype> numberOfDependentFilesByResource() const;
    void rearrangeObjects();

    // The differences made so far for compared pairs.
    QList<std::shared_ptr<TSDifference>> differences() const { return m_differences; }
    // Those that compare the file (as A or B); empty when none.
    QList<std::shared_ptr<TSDifference>> findDifferencesForFile(const TSFile *file) const;

    // side is VLSideA or VLSideB.
    const std::shared_ptr<TSFile> &selection(VLSide side) const { return m_selection[side]; }
    const std::shared_ptr<TSFile> &selectionA() const { return selection(VLSideA); }
    const std::shared_ptr<TSFile> &selectionB() const { return selection(VLSideB); }
    // Only store (no notice, no prompt); a file that leaves the pair is told to lighten its cache.
    void setSelection(VLSide side, std::shared_ptr<TSFile> file);
    // Changes the pair, asking to save first when a different pair replaces a full one.
    // The files are taken by value: callers pass the current sides themselves (a swap).
    void compoundSetSelection(std::shared_ptr<TSFile> a, std::shared_ptr<TSFile> b, bool promptToSaveChanges = true,
                              bool forceDifferenceNotifications = false);
    // Changes one side, asking to save first when it replaces another file.
    void singularSetSelection(VLSide side, std::shared_ptr<TSFile> file);

    void resetABSelection();
    void swapAB();
    bool canSwapAB() const { return selectionA() || selectionB(); }
    // Moves one side to the nearest listed file in the direction (1 next, -1
    // previous) that the other side does not show.
    void stepSelection(VLSide side, int direction);
    bool canStepSelection(VLSide side, int direction) const;
    void setNextAB();
    void setPreviousAB();
    bool canSetNextAB() const { return canStepSelection(VLSideA, 1) || canStepSelection(VLSideB, 1); }
    bool canSetPreviousAB() const { return canStepSelection(VLSideA, -1) || canStepSelection(VLSideB, -1); }

    // [A, B], [A], [B] or empty.
    FileList selectedFiles() const;
    std::shared_ptr<TSFile> fileInSelectionSpot(TSSelectionSpot spot) const;
    bool hasNoSelection() const { return !selectionA() && !selectionB(); }
    bool hasAAndBSelection() const { return selectionA() && selectionB(); }

    // The undo history of the compared pair, made on first use and kept per
    // pair (a swapped pair keeps its history); null unless A and B are set.
    TSUndoManager *currentUndoManager();
    QList<TSUndoManager *> allUndoManagers() const;
    // Every history forgets its steps; the pair changed.
    void invalidateUndoStack();

    void promptToSaveChangesIfNeeded(Completion completion);
    // Asks only when the file is A or B; the caller removes it on yes.
    void promptToSaveChangesAndThenRemoveObject(const std::shared_ptr<TSFile> &file, Completion completion);
    void clearChangeCountOnAllFiles();

    // Adding and removing.
    std::shared_ptr<TSFile> createFileForResource(const std::shared_ptr<TSResource> &resource) const;
    bool containsFileObjectForResource(const TSResource *resource) const;
    std::shared_ptr<TSFile> findFileObjectForResource(const TSResource *resource) const;
    void setContent(const ResourceList &resources);
    void setContentWithFiles(const FileList &files);
    void addObject(const std::shared_ptr<TSResource> &resource);
    void addObjects(const ResourceList &resources);
    void addObject(const std::shared_ptr<TSResource> &resource, TSSelectionSpot spot);
    void addObjects(const ResourceList &resources, const QList<TSSelectionSpot> &spots);
    void assignFile(const std::shared_ptr<TSFile> &file, TSSelectionSpot spot);
    void removeFileObjectForResource(const TSResource *resource);
    void removeObject(const std::shared_ptr<TSFile> &file);
    void removeObjects(const FileList &files);

    // The difference of the current pair (with merged and base files in a
    // merge), found among the differences or made; null when A or B is missing or deleted.
    std::shared_ptr<TSDifference> difference();
    std::shared_ptr<TSFile> baseFile();
    std::shared_ptr<TSFile> mergedFile();
    // The Git operation the merged file is in, made with each new
    // difference of a merge (A's and B's versions come from it); null
    // outside a merge.
    TSLGitMergeInformation *mergeInformation() const { return m_mergeInformation.get(); }
    void setMergeInformation(std::unique_ptr<TSLGitMergeInformation> information);
    // Drops the file's data and the differences that compare it.
    void reloadFile(const std::shared_ptr<TSFile> &file);
    void reloadCurrentABComparison();
    void reloadCurrent3UpMerge();
    // The resource changed on disk: its file reloads at once, or, when the
    // document has unsaved edits of it, after the user's answer to the
    // change-on-disk alert (files changing meanwhile wait for that answer).
    void markFileObjectsForResourceAsDirty(const TSResource *resource);

    // For a file on disk in a Git repository: asks the repository for the
    // version the file is compared with by default and adds it later, on A's
    // side (the file moves to B when it was A). Nothing without a repository or version.
    void addDefaultHistoryObjectForFile(const std::shared_ptr<TSFile> &file);

signals:
    void selectionAChanged();
    void selectionBChanged();
    void differenceChanged();
    void differencesChanged();
    void mergeInformationChanged();
    void arrangedObjectsChanged();

private:
    void emitSelectionChanged(VLSide side);
    qsizetype indexOf(const std::shared_ptr<TSFile> &file) const;
    // The nearest index from start in direction step that is not skipped; -1 when none.
    qsizetype nearestIndex(qsizetype start, int step, qsizetype skipped) const;
    void applyPair(std::shared_ptr<TSFile> a, std::shared_ptr<TSFile> b, bool samePair, bool force);
    void removeDifferencesWhere(const std::function<bool(const TSDifference &)> &test);
    void appendFiles(const FileList &files);
    std::shared_ptr<TSFile> emptyBaseFileForPair(const TSFile &a, const TSFile &b, const TSFile &merged);

    TSFileArrayControllerDocument *m_document = nullptr;
    FileList m_content;
    // A's and B's files, indexed by VLSideA and VLSideB.
    std::array<std::shared_ptr<TSFile>, 2> m_selection;
    QList<std::shared_ptr<TSDifference>> m_differences;
    std::unique_ptr<TSLGitMergeInformation> m_mergeInformation;
    // One empty base file per pair of a merge without base, so lookups find their difference again.
    QHash<QString, std::shared_ptr<TSFile>> m_emptyBaseFiles;
    // Files whose reload waits for the answer to the alert that shows.
    FileList m_savedFilesToReloadArray;
    // Owned; they live as long as the file list.
    QHash<TSUndoManagerKey, TSUndoManager *> m_undoManagers;
    bool m_autoSelectNewObjects = false;
    bool m_swapping = false;
    bool m_cleaningUp = false;
};
