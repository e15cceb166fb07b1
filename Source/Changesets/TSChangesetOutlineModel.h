#pragma once

#include "TSChangesetOutlineTree.h"

#include <QAbstractItemModel>
#include <QHash>

#include <unordered_map>

// The folder outline's rows for a QTreeView: each index's internal pointer
// is its node. The model keeps its own child lists (what the view was last
// told), so that every removal and insertion it reports matches them step
// by step while the current tree may already look different. An update
// either resets the rows to the tree or applies the difference between the
// rows shown and the tree, removals before insertions and never a move, so
// that nodes kept by identifier keep their rows, expansion and selection.
// Owned by the outline controller; main thread only.
class TSChangesetOutlineModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TSChangesetOutlineModel(QObject *parent = nullptr);
    ~TSChangesetOutlineModel() override;

    // The root whose tree the rows show; null before the first update.
    const TSChangesetOutlineNode::Pointer &shownRoot() const { return m_shownRoot; }
    // Every row as the tree of the root has it now (none for null).
    void reloadData(const TSChangesetOutlineNode::Pointer &root);
    // From the rows shown to the tree of the root, in one batch: in every
    // node the rows whose node left are removed (from the last one up), then
    // the rows of new nodes are inserted at their places in order, a new
    // directory with its children. Rows of nodes that stay are not touched,
    // also when their order changed. Another root than the one shown, or
    // none, reloads.
    void applyIncrementalUpdate(const TSChangesetOutlineNode::Pointer &root);
    // The rows shown, as identifiers of each node's children.
    TSChangesetOutlineTree::ChildrenIdentifierMap shownChildrenIdentifierMap() const;

    TSChangesetOutlineNode *nodeForIndex(const QModelIndex &index) const;
    // Invalid for the root and for a node not shown.
    QModelIndex indexForNode(const TSChangesetOutlineNode *node) const;
    // Tells the view to draw a file row again (its item changed).
    void refreshNode(const TSChangesetOutlineNode *node);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // A directory's tooltip: the display form of its path from the working copy's top.
    static QString toolTipForDirectoryPath(const QString &path);

private:
    struct ShownNode
    {
        TSChangesetOutlineNode *parent = nullptr;
        TSChangesetOutlineNode::NodeList children;
        // The row of each child, worked out again after the children changed.
        mutable QHash<const TSChangesetOutlineNode *, int> rows;
        mutable bool rowsValid = false;
    };

    void applyDiffForNode(const TSChangesetOutlineNode::Pointer &node);
    bool movesShownNode(const TSChangesetOutlineNode &node) const;
    void showSubtree(const TSChangesetOutlineNode::Pointer &node, TSChangesetOutlineNode *parent);
    void forgetSubtree(const TSChangesetOutlineNode *node);
    const TSChangesetOutlineNode::NodeList &shownChildren(const TSChangesetOutlineNode *node) const;
    const ShownNode *shownNode(const TSChangesetOutlineNode *node) const;
    TSChangesetOutlineNode *nodeForParentIndex(const QModelIndex &parent) const;

    TSChangesetOutlineNode::Pointer m_shownRoot;
    // Node-based, so that an entry stays where it is while others come and go.
    std::unordered_map<const TSChangesetOutlineNode *, ShownNode> m_shown;
};
