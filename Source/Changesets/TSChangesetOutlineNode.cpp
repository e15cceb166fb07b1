/*
 * Makes the outline's nodes and links them into a tree: the factories fix a node's kind and
 * identifier, addChild hangs it under a parent, and updateWithName gives a reused node new
 * contents while its identifier stays.
 */
#include "TSChangesetOutlineNode.h"

QString TSChangesetOutlineNode::directoryIdentifierForPath(const QString &path)
{
    // Only a null path is replaced by UnknownPathKey: Source gives dir:Source, and an empty path
    // gives the bare prefix.
    return DirectoryIdentifierPrefix + (path.isNull() ? UnknownPathKey : path);
}

TSChangesetOutlineNode::Pointer TSChangesetOutlineNode::rootNode()
{
    return std::make_shared<TSChangesetOutlineNode>(Root, QString(), QString(), nullptr, RootIdentifier);
}

TSChangesetOutlineNode::Pointer TSChangesetOutlineNode::directoryNodeWithPath(const QString &path, const QString &name)
{
    return std::make_shared<TSChangesetOutlineNode>(Directory, path, name, nullptr, directoryIdentifierForPath(path));
}

TSChangesetOutlineNode::Pointer TSChangesetOutlineNode::itemNodeWithItem(const TSChangesetItem::Pointer &item,
                                                                         const QString &name, const QString &identifier)
{
    return std::make_shared<TSChangesetOutlineNode>(File, QString(), name, item, identifier);
}

TSChangesetOutlineNode::TSChangesetOutlineNode(Kind kind, const QString &path, const QString &name,
                                               const TSChangesetItem::Pointer &item, const QString &identifier)
    : m_kind(kind)
    , m_path(path)
    , m_name(name)
    , m_item(item)
    , m_identifier(identifier)
{
}

void TSChangesetOutlineNode::addChild(const Pointer &child)
{
    if (!child)
        return;
    // The list of a former parent is not touched, so whoever takes a node again has to clear that
    // list with resetChildren.
    child->m_parent = this;
    m_children.append(child);
}

void TSChangesetOutlineNode::updateWithName(const QString &name, const QString &path,
                                            const TSChangesetItem::Pointer &item)
{
    m_name = name;
    m_path = path;
    m_item = item;
}

int TSChangesetOutlineNode::depth() const
{
    int depth = 0;
    // The root is no directory and ends the walk: a file in Source/Changesets gets 2, the
    // directory Source gets 0.
    for (const TSChangesetOutlineNode *above = m_parent; above && above->isDirectory(); above = above->m_parent)
        ++depth;
    return depth;
}
