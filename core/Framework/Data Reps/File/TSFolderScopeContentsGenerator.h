#pragma once

#include "TSFileSystemItemRep.h"
#include "TSFileSystemItemRepContainer.h"
#include "TSFolderDiff.h"
#include "TSFolderScopeRowData.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Sort types of the folder outline and the key each sorts by.
inline constexpr int TSFolderScopeSortTypeFileName = 0;
inline constexpr int TSFolderScopeSortTypeFileSize = 1;
inline constexpr int TSFolderScopeSortTypeModificationDate = 2;
inline constexpr int TSFolderScopeSortTypeIsDirectory = 3;
// Sort selections: whose modification date a row sorts by.
inline constexpr qint64 TSFolderScopeSortSelectionA = 0;
inline constexpr qint64 TSFolderScopeSortSelectionB = 1;

// Builds the rows of one level of the folder outline, with their whole
// subtrees, from the level's folder differences and the two name-sorted
// listings. With differences, entries of the same name on the two sides share
// a row; without, every entry gets a one-sided row of its own. A generator
// serves one build; it runs on a background thread and touches no shared
// state of its own. The subtrees of folder rows are built on several threads
// at once; the call returns when all are built.
class TSFolderScopeContentsGenerator
{
public:
    using Listing = TSFileSystemItemRep::Contents;
    using Containers = QList<std::shared_ptr<TSFileSystemItemRepContainer>>;
    using Rows = TSFolderScopeRowData::Rows;

    // A missing listing is not the same as an empty one (see contentsWithParent()).
    TSFolderScopeContentsGenerator(QList<TSFolderDiff> diffs, std::optional<Listing> contentsA,
                                   std::optional<Listing> contentsB);

    const QList<TSFolderDiff> &diffs() const { return m_diffs; }
    const std::optional<Listing> &contentsA() const { return m_contentsA; }
    const std::optional<Listing> &contentsB() const { return m_contentsB; }

    // The full contents with differences and both listings; none with
    // differences but a listing missing, or with no listing; otherwise the
    // partial contents. Sort types outside 0..3 sort by name.
    Rows contentsWithParent(const std::shared_ptr<TSFolderScopeRowData> &parent, qint64 sortSelection, int sortType,
                            bool ascending) const;
    // Rows from the differences, paired by name; none when an equal
    // difference's two ranges differ in length.
    Rows fullContentsWithType(int sortType, const std::shared_ptr<TSFolderScopeRowData> &parent, qint64 selection,
                              bool ascending) const;
    // One-sided rows of state equal for every listed item.
    Rows partialContentsWithType(int sortType, const std::shared_ptr<TSFolderScopeRowData> &parent, qint64 selection,
                                 bool ascending) const;

    static Containers containersForReps(const Listing &reps, TSFolderDiffType type, bool representsA, qint64 selection);
    // The containers of A's i-th and B's i-th items alternately (A first),
    // all equal; nothing when the ranges differ in length.
    static std::optional<Containers> containersForContentsA(const Listing &contentsA, VLRange rangeA,
                                                            const Listing &contentsB, VLRange rangeB, qint64 selection);
    // Stable: by the key in the direction asked, then by type descending,
    // then side B before side A. Names compare in file-browser order, which
    // tells apart every two different names (case included), so the entries
    // of one exact name always end up next to each other.
    static Containers sortContainerArray(const Containers &containers, const QString &sortKey, bool ascending);
    // Configures and sorts the containers and makes their rows, with the
    // children of every row that shows a directory compared with its contents.
    // inNameOrder: the containers come in the order of sortContainerArray()
    // by name, ascending, which a sort by name, ascending, keeps as it is.
    static Rows rowDataForContainers(const Containers &containers, const std::shared_ptr<TSFolderScopeRowData> &parent,
                                     qint64 selection, int sortType, bool ascending, bool partial, bool inNameOrder);

private:
    QList<TSFolderDiff> m_diffs;
    std::optional<Listing> m_contentsA;
    std::optional<Listing> m_contentsB;
};
