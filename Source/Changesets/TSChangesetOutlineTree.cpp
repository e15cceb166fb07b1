/*
 * Turns a flat list of changeset items into a tree of directory and file nodes. Each item's
 * relative directory is split into components, the directory nodes on the way down are found or
 * made, and the file node is added under the last one. Nodes from the reuse index are changed in
 * place, so the previous tree must not be read as a tree once a build has begun. The build also
 * notes which reused files look different now, and a separate walk lists the children of every
 * node by identifier.
 */
#include "TSChangesetOutlineTree.h"

#include <QCoreApplication>

QString TSChangesetOutlineTree::unknownPathName()
{
    // The context names the view controller, so a translation has to be filed under that class and
    // not under this one.
    return QCoreApplication::translate("TSChangesetOutlineViewController", UnknownPathTitle);
}

QStringList TSChangesetOutlineTree::directoryComponents(const QString &relativeDirectory)
{
    if (relativeDirectory.isNull())
        return {unknownPathName()};
    QString path = relativeDirectory;
    // Without its outer slashes a path such as /./ is seen below as the top itself. For other
    // paths the split would drop the empty parts anyway.
    if (path.endsWith(u'/')) {
        while (path.startsWith(u'/'))
            path.remove(0, 1);
        while (path.endsWith(u'/'))
            path.chop(1);
    }
    if (path == QStringLiteral("."))
        return {};
    return path.split(u'/', Qt::SkipEmptyParts);
}

namespace {

// The directory node of one level: the one this build made already, else
// the previous tree's under the same identifier, else a new one.
TSChangesetOutlineNode::Pointer outlineDirectoryForLevel(const QString &accumulated, const QString &component,
                                                         bool unknown,
                                                         const TSChangesetOutlineTree::NodeIndex &reuseIndex,
                                                         QHash<QString, TSChangesetOutlineNode::Pointer> &directories,
                                                         TSChangesetOutlineTree &tree, TSChangesetOutlineNode &parent)
{
    // Later items of the same directory get the node made for the first one, so it is added to its
    // parent once.
    if (const auto made = directories.value(accumulated))
        return made;
    const QString path = unknown ? QString() : accumulated;
    TSChangesetOutlineNode::Pointer node = reuseIndex.value(TSChangesetOutlineNode::directoryIdentifierForPath(path));
    if (node && node->isDirectory()) {
        node->updateWithName(component, path, nullptr);
        // The children of the last build have to go before this build adds its own, or files that
        // left would stay and others would stand twice. They can still be taken again, as they are
        // looked up in the reuse index and not here.
        node->resetChildren();
    } else {
        node = TSChangesetOutlineNode::directoryNodeWithPath(path, component);
    }
    directories.insert(accumulated, node);
    parent.addChild(node);
    tree.nodeIndex.insert(node->identifier(), node);
    return node;
}

} // namespace

TSChangesetOutlineTree TSChangesetOutlineTree::buildOutlineTreeFromItems(const QList<TSChangesetItem::Pointer> &items,
                                                                         const NodeIndex &reuseIndex)
{
    TSChangesetOutlineTree tree;
    tree.rootNode = reuseIndex.value(TSChangesetOutlineNode::RootIdentifier);
    // The kind is checked as well, because the index is keyed by identifier alone.
    if (!tree.rootNode || tree.rootNode->kind() != TSChangesetOutlineNode::Root)
        tree.rootNode = TSChangesetOutlineNode::rootNode();
    tree.rootNode->resetChildren();
    tree.nodeIndex.reserve(items.size() * 2);
    tree.nodeIndex.insert(tree.rootNode->identifier(), tree.rootNode);
    QHash<QString, TSChangesetOutlineNode::Pointer> directories;
    QSet<QString> usedFileIdentifiers;
    usedFileIdentifiers.reserve(items.size());

    for (const TSChangesetItem::Pointer &item : items) {
        if (!item)
            continue;
        const QString relativeDirectory = item->relativeDirectoryPathToWorkingCopyRoot();
        const bool unknown = relativeDirectory.isNull();
        TSChangesetOutlineNode *parent = tree.rootNode.get();
        QString accumulated;
        for (const QString &component : directoryComponents(relativeDirectory)) {
            // For Source/Changesets the key is Source in the first round and Source/Changesets in
            // the second, while parent steps down one level each time. The unknown path has one
            // component, and its key is fixed because its title depends on the language.
            if (unknown)
                accumulated = TSChangesetOutlineNode::UnknownPathKey;
            else
                accumulated = accumulated.isEmpty() ? component : accumulated + u'/' + component;
            parent = outlineDirectoryForLevel(accumulated, component, unknown, reuseIndex, directories, tree, *parent)
                         .get();
        }

        QString identifier = item->stableIdentifier();
        // Identifiers must be unique within the tree, as they key the node index. Three items with
        // the identifier a become a, a#1 and a#2 in list order, so the suffixes follow the order
        // of the items.
        for (qulonglong suffix = 1; usedFileIdentifiers.contains(identifier); ++suffix)
            identifier = QStringLiteral("%1#%2").arg(item->stableIdentifier()).arg(suffix);
        usedFileIdentifiers.insert(identifier);

        TSChangesetOutlineNode::Pointer node = reuseIndex.value(identifier);
        if (node && node->isFile()) {
            // This refers to the node's own item, which updateWithName replaces below; the old
            // item therefore has to be stored in previousItems before that call.
            const TSChangesetItem::Pointer &previous = node->item();
            if (previous && (previous->status() != item->status() || previous->stagedState() != item->stagedState())) {
                tree.pendingAppearanceChangeIdentifiers.insert(identifier);
                tree.previousItems.insert(identifier, previous);
            }
            node->updateWithName(item->displayName(), QString(), item);
        } else {
            node = TSChangesetOutlineNode::itemNodeWithItem(item, item->displayName(), identifier);
        }
        // An item without directory components still has the root as its parent here.
        parent->addChild(node);
        tree.nodeIndex.insert(identifier, node);
        // The key is the item object's address; an item listed twice leads to its last node.
        tree.itemNodeIndex.insert(item.get(), node);
    }
    return tree;
}

TSChangesetOutlineTree::ChildrenIdentifierMap
TSChangesetOutlineTree::childrenIdentifierMapForNode(const TSChangesetOutlineNode *node)
{
    ChildrenIdentifierMap map;
    if (node)
        collectChildrenIdentifiersFromNode(node, map);
    return map;
}

void TSChangesetOutlineTree::collectChildrenIdentifiersFromNode(const TSChangesetOutlineNode *node,
                                                                ChildrenIdentifierMap &map)
{
    QStringList identifiers;
    identifiers.reserve(node->children().size());
    // The hash has no order of its own, so the display order lives in these lists.
    for (const TSChangesetOutlineNode::Pointer &child : node->children())
        identifiers.append(child->identifier().isNull() ? QStringLiteral("") : child->identifier());
    map.insert(node->identifier().isNull() ? QStringLiteral("") : node->identifier(), identifiers);
    for (const TSChangesetOutlineNode::Pointer &child : node->children())
        collectChildrenIdentifiersFromNode(child.get(), map);
}
