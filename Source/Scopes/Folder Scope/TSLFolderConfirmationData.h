#pragma once

#include "TSFileSystemItemMergeRep.h"
#include "TSLFolderConfirmationDataTreeNode.h"
#include "TSLFolderConfirmationItem.h"

#include <QHash>
#include <QList>
#include <QString>

// The list of the copy confirmation sheet, made from the staged merge items
// (those that vanish inside cloned folders included): the items sorted into
// six buckets by what happens to them, each bucket a path tree, each tree a
// group header with its folders and files, the headers ordered by operation
// 3, 1, 8, 4, 2, 7 (towards B first, each side's deletions last). Main thread only.
class TSLFolderConfirmationData
{
public:
    static inline const QString CopyAToBKey = QStringLiteral("CopyAToB");
    static inline const QString CopyBToAKey = QStringLiteral("CopyBToA");
    static inline const QString CloneAToBKey = QStringLiteral("CloneAToB");
    static inline const QString CloneBToAKey = QStringLiteral("CloneBToA");
    static inline const QString ImplicitlyDeletedAKey = QStringLiteral("ImplicitlyDeletedA");
    static inline const QString ImplicitlyDeletedBKey = QStringLiteral("ImplicitlyDeletedB");

    explicit TSLFolderConfirmationData(QList<TSFileSystemItemMergeRep> mergeChoices)
        : m_mergeChoices(std::move(mergeChoices))
    {
    }

    // Each bucket sorted by relative path; items of no bucket are left out.
    QHash<QString, QList<TSFileSystemItemMergeRep>> createBucketLists() const;
    // 0 (logged) for an unknown key.
    static quint64 folderOperationForBucketKey(const QString &key);
    TSLFolderConfirmationItem::Items folderConfirmationItems() const;
    // Null for an empty bucket's root.
    static std::shared_ptr<TSLFolderConfirmationItem>
    createFolderConfirmationItemFromNode(const TSLFolderConfirmationDataTreeNode &node, bool isRoot);
    // The sums over the headers that are not deletions: what will be copied.
    static quint64 totalCount(const TSLFolderConfirmationItem::Items &headers);
    static qint64 totalSize(const TSLFolderConfirmationItem::Items &headers);

private:
    QList<TSFileSystemItemMergeRep> m_mergeChoices;
};
