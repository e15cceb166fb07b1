#pragma once

#include "TSChangesetOutlineNode.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <memory>

// The folder tree of a changeset's items, built afresh on every change but
// made of the previous tree's node objects wherever a directory path or file
// identifier comes again. Children stand in the order in which their first
// item comes; the tree never re-sorts. Plain values; main thread only.
struct TSChangesetOutlineTree
{
    using NodeIndex = QHash<QString, TSChangesetOutlineNode::Pointer>;
    using ItemNodeIndex = QHash<const TSChangesetItem *, std::weak_ptr<TSChangesetOutlineNode>>;
    // Node identifier to the identifiers of its children, in display order.
    using ChildrenIdentifierMap = QHash<QString, QStringList>;

    static inline const char *const UnknownPathTitle = "Unknown Path";

    TSChangesetOutlineNode::Pointer rootNode;
    NodeIndex nodeIndex;
    ItemNodeIndex itemNodeIndex;
    // Reused file nodes whose item changed its status or staged state.
    QSet<QString> pendingAppearanceChangeIdentifiers;
    // Their items before the change, which their rows fade from.
    QHash<QString, TSChangesetItem::Pointer> previousItems;

    // The items in display order; nodes of the reuse index are taken again.
    static TSChangesetOutlineTree buildOutlineTreeFromItems(const QList<TSChangesetItem::Pointer> &items,
                                                            const NodeIndex &reuseIndex);
    // The directory components of an item's relative directory; the
    // unknown path (a null directory) is the one component "Unknown Path".
    static QStringList directoryComponents(const QString &relativeDirectory);
    static QString unknownPathName();

    // Every node of the subtree (files with empty lists); empty for null.
    static ChildrenIdentifierMap childrenIdentifierMapForNode(const TSChangesetOutlineNode *node);
    static void collectChildrenIdentifiersFromNode(const TSChangesetOutlineNode *node, ChildrenIdentifierMap &map);

    TSChangesetOutlineNode::Pointer nodeForItem(const TSChangesetItem *item) const
    {
        return itemNodeIndex.value(item).lock();
    }
    bool holdsUnknownPathDirectory() const
    {
        return nodeIndex.contains(TSChangesetOutlineNode::unknownPathDirectoryIdentifier());
    }
};
