/*
 * Turns staged merge items into the grouped rows of the copy confirmation and sums up what will be
 * copied. Items are sorted into buckets by their merge choice, each bucket becomes a path tree,
 * and each tree is converted from the leaves up into rows under one header. A bucket without rows
 * yields no header. The operation numbers assigned to the buckets link the steps: they choose the
 * header's wording, the order of the headers and which of them count towards the totals.
 */
#include "TSLFolderConfirmationData.h"

#include "UTType.h"

#include <QtGlobal>

#include <algorithm>

QHash<QString, QList<TSFileSystemItemMergeRep>> TSLFolderConfirmationData::createBucketLists() const
{
    QHash<QString, QList<TSFileSystemItemMergeRep>> buckets;
    for (const TSFileSystemItemMergeRep &item : m_mergeChoices) {
        const TSFolderMergeChoice choice = item.mergeChoiceWithRepA(item.fileRepA(), item.fileRepB());
        // The order of the tests matters. Derived items drop out first, then inherited implicit
        // deletions are picked up before the remaining inherited items are skipped.
        if (choice & TSMergeDerived)
            continue;
        // The deletion happens on the side the choice points to: a direction of A to B files the
        // item under the deletions of B.
        if ((choice & TSMergeInherited) && (choice & TSMergeOperationImplicitDelete)) {
            buckets[TSMergeDirection(choice) == TSMergeDirectionAToB ? ImplicitlyDeletedBKey : ImplicitlyDeletedAKey]
                .append(item);
            continue;
        }
        if (choice & TSMergeInherited)
            continue;
        // Only the low byte picks the bucket, so higher flags don't matter: 0x111 would still
        // count as 0x11. Other values are left out.
        switch (choice & 0xFF) {
        case 0x11:
            buckets[CopyAToBKey].append(item);
            break;
        case 0x12:
            buckets[CopyBToAKey].append(item);
            break;
        case 0x21:
            buckets[CloneAToBKey].append(item);
            break;
        case 0x22:
            buckets[CloneBToAKey].append(item);
            break;
        default:
            break;
        }
    }
    for (auto &bucket : buckets) {
        // Items with equal paths keep their staged order, which matters because the tree keeps the
        // last of them.
        std::stable_sort(bucket.begin(), bucket.end(), [](const auto &first, const auto &second) {
            return first.fromRelativePath() < second.fromRelativePath();
        });
    }
    return buckets;
}

quint64 TSLFolderConfirmationData::folderOperationForBucketKey(const QString &key)
{
    static const QHash<QString, quint64> operations{{CopyAToBKey, 3},           {CopyBToAKey, 4},
                                                    {CloneAToBKey, 1},          {CloneBToAKey, 2},
                                                    {ImplicitlyDeletedAKey, 7}, {ImplicitlyDeletedBKey, 8}};
    // A missing key gives the default 0, so 0 must not be used as the number of a real bucket.
    const quint64 operation = operations.value(key);
    if (operation == 0)
        qWarning("Unexpected bucket key: %s", qUtf8Printable(key));
    return operation;
}

std::shared_ptr<TSLFolderConfirmationItem>
TSLFolderConfirmationData::createFolderConfirmationItemFromNode(const TSLFolderConfirmationDataTreeNode &node,
                                                                bool isRoot)
{
    TSLFolderConfirmationItem::Items rows;
    // Children are converted first, and those that yield no row are dropped, so a parent can tell
    // whether anything is left below it.
    for (const auto &child : node.children()) {
        if (auto row = createFolderConfirmationItemFromNode(*child, false))
            rows.append(row);
    }
    if (isRoot) {
        if (rows.isEmpty())
            return nullptr;
        const quint64 operation = folderOperationForBucketKey(node.name());
        if (operation == 0) {
            qWarning("Cannot create folder confirmation item for uninitialized operation for node: %s",
                     qUtf8Printable(node.name()));
            return nullptr;
        }
        return TSLFolderConfirmationItem::headerWithOperation(operation, rows);
    }
    // A node with rows below becomes a folder row, and a merge item of its own isn't used: with
    // items "a" and "a/b", only "b" becomes a file row.
    if (!rows.isEmpty())
        return TSLFolderConfirmationItem::folderWithName(node.name(), rows);
    if (!node.mergeRep())
        return nullptr;
    const TSFileSystemItemMergeRep &item = *node.mergeRep();
    return TSLFolderConfirmationItem::fileWithName(item.fileName(), item.fileType().identifier(), item.fromURL(),
                                                   qint64(item.fileSize()), item.numberOfIgnoredFilesInSource(),
                                                   item.numberOfIgnoredFilesInDestination(), item.deletesDestination());
}

TSLFolderConfirmationItem::Items TSLFolderConfirmationData::folderConfirmationItems() const
{
    const auto buckets = createBucketLists();
    QStringList keys{CopyAToBKey,  CopyBToAKey,           CloneAToBKey,
                     CloneBToAKey, ImplicitlyDeletedAKey, ImplicitlyDeletedBKey};
    std::sort(keys.begin(), keys.end());
    TSLFolderConfirmationItem::Items headers;
    for (const QString &key : keys) {
        const auto root = TSLFolderConfirmationDataTreeNode::buildTreeFromMergeChoices(buckets.value(key), key);
        if (auto header = createFolderConfirmationItemFromNode(*root, true))
            headers.append(header);
    }
    // A header's place is its operation's index here: 8 has index 2 and 4 has index 3, so
    // deletions on B precede copies towards A. An operation missing from the list would get -1 and
    // come first.
    static const QList<quint64> order{3, 1, 8, 4, 2, 7};
    std::stable_sort(headers.begin(), headers.end(), [](const auto &first, const auto &second) {
        return order.indexOf(first->operation()) < order.indexOf(second->operation());
    });
    return headers;
}

// Operations 7 and 8 are the implicit deletions. A copy header with 5 files and a deletion header
// with 2 give 5.
quint64 TSLFolderConfirmationData::totalCount(const TSLFolderConfirmationItem::Items &headers)
{
    quint64 count = 0;
    for (const auto &header : headers) {
        if (header->operation() != 7 && header->operation() != 8)
            count += header->itemCount();
    }
    return count;
}

qint64 TSLFolderConfirmationData::totalSize(const TSLFolderConfirmationItem::Items &headers)
{
    qint64 size = 0;
    for (const auto &header : headers) {
        // A header with no known size reports -1, which must not reduce the sum.
        if (header->operation() != 7 && header->operation() != 8)
            size += std::max<qint64>(header->size(), 0);
    }
    return size;
}
