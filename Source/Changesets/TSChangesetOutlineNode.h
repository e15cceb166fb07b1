#pragma once

#include "TSChangesetItem.h"

#include <QList>
#include <QString>

#include <memory>

// One row of the changeset folder outline: the root, a directory (named by
// its path relative to the working copy, or the unknown-path directory) or a
// file (holding its changeset item). A node keeps its identifier across
// rebuilds of the tree, so the outline reuses the same node object for the
// same directory or file and keeps its expansion and selection. Children are
// owned, the parent is not. Main thread only.
class TSChangesetOutlineNode : public std::enable_shared_from_this<TSChangesetOutlineNode>
{
public:
    enum Kind : quint64 { Root = 0, Directory = 1, File = 2 };
    using Pointer = std::shared_ptr<TSChangesetOutlineNode>;
    using NodeList = QList<Pointer>;

    static inline const QString RootIdentifier = QStringLiteral("/");
    static inline const QString DirectoryIdentifierPrefix = QStringLiteral("dir:");
    // The accumulated path of the unknown-path directory, which has no path of its own.
    static inline const QString UnknownPathKey = QStringLiteral("<unknown>");
    static QString directoryIdentifierForPath(const QString &path);
    static QString unknownPathDirectoryIdentifier() { return DirectoryIdentifierPrefix + UnknownPathKey; }

    static Pointer rootNode();
    // A null path makes the unknown-path directory.
    static Pointer directoryNodeWithPath(const QString &path, const QString &name);
    static Pointer itemNodeWithItem(const TSChangesetItem::Pointer &item, const QString &name,
                                    const QString &identifier);
    TSChangesetOutlineNode(Kind kind, const QString &path, const QString &name, const TSChangesetItem::Pointer &item,
                           const QString &identifier);

    Kind kind() const { return m_kind; }
    bool isDirectory() const { return m_kind == Directory; }
    bool isFile() const { return m_kind == File; }
    const QString &path() const { return m_path; }
    const QString &name() const { return m_name; }
    const TSChangesetItem::Pointer &item() const { return m_item; }
    const QString &identifier() const { return m_identifier; }
    const NodeList &children() const { return m_children; }
    TSChangesetOutlineNode *parent() const { return m_parent; }

    // Null is ignored.
    void addChild(const Pointer &child);
    // The former children keep their parent link.
    void resetChildren() { m_children.clear(); }
    void updateWithName(const QString &name, const QString &path, const TSChangesetItem::Pointer &item);

    // Directories above the node (0 for a top-level directory or file).
    int depth() const;

private:
    Kind m_kind;
    QString m_path;
    QString m_name;
    TSChangesetItem::Pointer m_item;
    QString m_identifier;
    NodeList m_children;
    TSChangesetOutlineNode *m_parent = nullptr;
};
