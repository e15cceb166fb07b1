/*
 * Builds a tree of path components from the relative paths of merge items, so that items in the
 * same folder share its node. Each path is walked from the root, missing nodes are created on the
 * way, and the item is stored where the path ends.
 */
#include "TSLFolderConfirmationDataTreeNode.h"

std::shared_ptr<TSLFolderConfirmationDataTreeNode>
TSLFolderConfirmationDataTreeNode::buildTreeFromMergeChoices(const QList<TSFileSystemItemMergeRep> &mergeChoices,
                                                             const QString &rootName)
{
    auto root = std::make_shared<TSLFolderConfirmationDataTreeNode>(rootName);
    for (const TSFileSystemItemMergeRep &item : mergeChoices) {
        TSLFolderConfirmationDataTreeNode *node = root.get();
        // Empty parts are skipped, so "a//b" gives the same nodes as "a/b". An item with an empty
        // path lands on the root.
        for (const QString &component : item.fromRelativePath().split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            auto child = node->childWithName(component);
            if (!child) {
                child = std::make_shared<TSLFolderConfirmationDataTreeNode>(component);
                // Children keep the order of first appearance, so sorted input matters for the
                // order of rows.
                node->m_children.append(child);
            }
            node = child.get();
        }
        node->m_mergeRep = item;
    }
    return root;
}

std::shared_ptr<TSLFolderConfirmationDataTreeNode>
TSLFolderConfirmationDataTreeNode::childWithName(const QString &name) const
{
    for (const auto &child : m_children) {
        if (child->m_name == name)
            return child;
    }
    return nullptr;
}

QString TSLFolderConfirmationDataTreeNode::description(int level) const
{
    QString text = QString(level * 2, QLatin1Char(' ')) + m_name + QLatin1Char(':');
    if (m_mergeRep)
        text += QStringLiteral(" (MergeRep: %1)").arg(m_mergeRep->description());
    for (const auto &child : m_children)
        text += QLatin1Char('\n') + child->description(level + 1);
    return text;
}
