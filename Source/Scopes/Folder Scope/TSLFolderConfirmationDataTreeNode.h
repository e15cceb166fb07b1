#pragma once

#include "TSFileSystemItemMergeRep.h"

#include <QList>
#include <QString>

#include <memory>

// One component of the path tree the confirmation sheet builds for a bucket
// of merge items: the root is named by the bucket, the others by a path
// component; a node where an item's relative path ends carries that item.
// Main thread only.
class TSLFolderConfirmationDataTreeNode
{
public:
    using Nodes = QList<std::shared_ptr<TSLFolderConfirmationDataTreeNode>>;

    explicit TSLFolderConfirmationDataTreeNode(QString name)
        : m_name(std::move(name))
    {
    }

    // A later item with the same path replaces an earlier one.
    static std::shared_ptr<TSLFolderConfirmationDataTreeNode>
    buildTreeFromMergeChoices(const QList<TSFileSystemItemMergeRep> &mergeChoices, const QString &rootName);

    const QString &name() const { return m_name; }
    const Nodes &children() const { return m_children; }
    const std::optional<TSFileSystemItemMergeRep> &mergeRep() const { return m_mergeRep; }
    // The first child of that exact name; null when none.
    std::shared_ptr<TSLFolderConfirmationDataTreeNode> childWithName(const QString &name) const;
    // "name:" indented two spaces per level, the item when there is one, then the children a level deeper.
    QString description(int level = 0) const;

private:
    QString m_name;
    Nodes m_children;
    std::optional<TSFileSystemItemMergeRep> m_mergeRep;
};
