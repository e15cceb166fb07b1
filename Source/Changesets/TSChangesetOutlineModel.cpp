/*
 * Serves the outline tree to Qt views from its own record of the rows shown, not from the live
 * tree, which may already have changed. Each shown node has an entry with its parent, its child
 * list and a lazily built row lookup. A reload rebuilds the record inside a model reset; an
 * incremental update compares it with the tree and announces removals and insertions level by
 * level. Indexes carry the raw node pointer, and the root is represented by the invalid index.
 */
#include "TSChangesetOutlineModel.h"

#include "TSLPathDisplayString.h"

#include <QSet>
#include <QUrl>

TSChangesetOutlineModel::TSChangesetOutlineModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

TSChangesetOutlineModel::~TSChangesetOutlineModel() = default;

QString TSChangesetOutlineModel::toolTipForDirectoryPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    // A relative path such as "src/lib" is shown from a leading slash, as "/src/lib".
    const QString rooted = path.startsWith(u'/') ? path : u'/' + path;
    return TSLPathDisplayString(QUrl::fromLocalFile(rooted));
}

// Copies the child lists into the record, so later changes to the tree stay invisible to views
// until an update announces them. Files get entries too, with empty lists.
void TSChangesetOutlineModel::showSubtree(const TSChangesetOutlineNode::Pointer &node, TSChangesetOutlineNode *parent)
{
    ShownNode &shown = m_shown[node.get()];
    shown.parent = parent;
    shown.children = node->children();
    shown.rowsValid = false;
    for (const TSChangesetOutlineNode::Pointer &child : node->children())
        showSubtree(child, node.get());
}

void TSChangesetOutlineModel::forgetSubtree(const TSChangesetOutlineNode *node)
{
    const auto found = m_shown.find(node);
    if (found == m_shown.end())
        return;
    // The child list is moved out first, since erasing the entry destroys it while the recursion
    // still needs it.
    const TSChangesetOutlineNode::NodeList children = std::move(found->second.children);
    m_shown.erase(found);
    for (const TSChangesetOutlineNode::Pointer &child : children)
        forgetSubtree(child.get());
}

// A null root leaves an empty model. Views lose their selection and expanded rows in a reset,
// which is why the incremental update is tried where possible.
void TSChangesetOutlineModel::reloadData(const TSChangesetOutlineNode::Pointer &root)
{
    beginResetModel();
    m_shown.clear();
    m_shownRoot = root;
    if (root)
        showSubtree(root, nullptr);
    endResetModel();
}

void TSChangesetOutlineModel::applyIncrementalUpdate(const TSChangesetOutlineNode::Pointer &root)
{
    // Comparing row by row makes sense only for the root already shown and when no node has
    // changed its parent; otherwise everything is reloaded.
    if (!root || root != m_shownRoot || movesShownNode(*root)) {
        reloadData(root);
        return;
    }
    applyDiffForNode(root);
}

// Identifiers carry their paths, so a node stays under its parent; a node
// shown under another parent could not be taken out and put in in one pass.
bool TSChangesetOutlineModel::movesShownNode(const TSChangesetOutlineNode &node) const
{
    for (const TSChangesetOutlineNode::Pointer &child : node.children()) {
        const ShownNode *shown = shownNode(child.get());
        if (shown && shown->parent != &node)
            return true;
        // The search also enters directories that are not shown yet, because a shown node may have
        // moved into a new one.
        if (child->isDirectory() && movesShownNode(*child))
            return true;
    }
    return false;
}

// Nodes are compared as objects: the tree reuses a node for the same
// identifier, and an object the rows do not hold is never reported as kept.
void TSChangesetOutlineModel::applyDiffForNode(const TSChangesetOutlineNode::Pointer &node)
{
    // This reference stays in use while entries for other nodes are added and erased below, so the
    // map must be of a kind that keeps its references valid through that.
    ShownNode &entry = m_shown[node.get()];
    TSChangesetOutlineNode::NodeList &shown = entry.children;
    const TSChangesetOutlineNode::NodeList &wanted = node->children();
    if (shown != wanted) {
        // Taken before the rows change, and still right afterwards, since the loops below alter
        // only the rows under this parent. For the root it is invalid, as Qt expects.
        const QModelIndex parentIndex = indexForNode(node.get());
        QSet<const TSChangesetOutlineNode *> wantedNodes;
        wantedNodes.reserve(wanted.size());
        for (const TSChangesetOutlineNode::Pointer &child : wanted)
            wantedNodes.insert(child.get());
        // Removal runs from the end so that the row numbers still to be visited do not shift, and
        // neighbouring rows go in one notice. With A B C D shown and A D E wanted, D is kept and
        // rows 1 to 2 are removed together, leaving A D.
        for (qsizetype last = shown.size() - 1; last >= 0;) {
            if (wantedNodes.contains(shown.at(last).get())) {
                --last;
                continue;
            }
            qsizetype first = last;
            while (first > 0 && !wantedNodes.contains(shown.at(first - 1).get()))
                --first;
            beginRemoveRows(parentIndex, int(first), int(last));
            // The entries are forgotten while the list still holds the nodes, and before the list
            // is shortened.
            for (qsizetype row = first; row <= last; ++row)
                forgetSubtree(shown.at(row).get());
            shown.remove(first, last - first + 1);
            // The row lookup is invalidated before the closing notice, because views may ask for
            // indexes while they handle it.
            entry.rowsValid = false;
            endRemoveRows();
            last = first - 1;
        }
        QSet<const TSChangesetOutlineNode *> keptNodes;
        keptNodes.reserve(shown.size());
        for (const TSChangesetOutlineNode::Pointer &child : std::as_const(shown))
            keptNodes.insert(child.get());
        // Insertion runs from the front, so everything before the current position already matches
        // and an index in the wanted list is also the row to insert at. In the example, E goes in
        // at row 2 after A D. This relies on kept children having the same relative order in both
        // lists, as neither loop reorders them.
        for (qsizetype first = 0; first < wanted.size();) {
            if (keptNodes.contains(wanted.at(first).get())) {
                ++first;
                continue;
            }
            qsizetype last = first;
            while (last + 1 < wanted.size() && !keptNodes.contains(wanted.at(last + 1).get()))
                ++last;
            beginInsertRows(parentIndex, int(first), int(last));
            for (qsizetype row = first; row <= last; ++row) {
                shown.insert(row, wanted.at(row));
                ShownNode &inserted = m_shown[wanted.at(row).get()];
                inserted.parent = node.get();
                // A new directory is announced without children. The recursion below then inserts
                // them with notices of their own, so the view never finds rows it was not told
                // about.
                inserted.children.clear();
                inserted.rowsValid = false;
            }
            entry.rowsValid = false;
            endInsertRows();
            first = last + 1;
        }
    }
    // Directories are visited even if this level is unchanged, since the difference may lie
    // deeper. It comes last because child directories need their entries and final rows first.
    for (const TSChangesetOutlineNode::Pointer &child : wanted) {
        if (child->isDirectory())
            applyDiffForNode(child);
    }
}

TSChangesetOutlineTree::ChildrenIdentifierMap TSChangesetOutlineModel::shownChildrenIdentifierMap() const
{
    TSChangesetOutlineTree::ChildrenIdentifierMap map;
    // Reports what the rows show at present, which can differ from the tree until the next update.
    // Files and empty directories appear with empty lists.
    for (const auto &[node, shown] : m_shown) {
        QStringList identifiers;
        for (const TSChangesetOutlineNode::Pointer &child : shown.children)
            identifiers.append(child->identifier());
        map.insert(node->identifier(), identifiers);
    }
    return map;
}

const TSChangesetOutlineNode::NodeList &TSChangesetOutlineModel::shownChildren(const TSChangesetOutlineNode *node) const
{
    // One shared empty list makes it possible to return a reference for nodes that are not shown.
    static const TSChangesetOutlineNode::NodeList none;
    const ShownNode *shown = shownNode(node);
    return shown ? shown->children : none;
}

const TSChangesetOutlineModel::ShownNode *TSChangesetOutlineModel::shownNode(const TSChangesetOutlineNode *node) const
{
    const auto found = node ? m_shown.find(node) : m_shown.end();
    return found == m_shown.end() ? nullptr : &found->second;
}

TSChangesetOutlineNode *TSChangesetOutlineModel::nodeForIndex(const QModelIndex &index) const
{
    // The pointer is stored in the index without ownership, so the node has to outlive the index's
    // use.
    return index.isValid() ? static_cast<TSChangesetOutlineNode *>(index.internalPointer()) : nullptr;
}

TSChangesetOutlineNode *TSChangesetOutlineModel::nodeForParentIndex(const QModelIndex &parent) const
{
    return parent.isValid() ? nodeForIndex(parent) : m_shownRoot.get();
}

// Finds the row through the parent's lookup, which is filled on the first request after a change;
// with 1000 children, one pass serves all later requests. The root and nodes not shown have no
// parent entry and give an invalid index.
QModelIndex TSChangesetOutlineModel::indexForNode(const TSChangesetOutlineNode *node) const
{
    const ShownNode *shown = shownNode(node);
    const ShownNode *parent = shown ? shownNode(shown->parent) : nullptr;
    if (!parent)
        return {};
    if (!parent->rowsValid) {
        parent->rows.clear();
        parent->rows.reserve(parent->children.size());
        for (qsizetype row = 0; row < parent->children.size(); ++row)
            parent->rows.insert(parent->children.at(row).get(), int(row));
        parent->rowsValid = true;
    }
    const auto row = parent->rows.constFind(node);
    if (row == parent->rows.cend())
        return {};
    return createIndex(*row, 0, const_cast<TSChangesetOutlineNode *>(node));
}

void TSChangesetOutlineModel::refreshNode(const TSChangesetOutlineNode *node)
{
    const QModelIndex index = indexForNode(node);
    // A node that is not shown is passed over silently, so callers need not check first.
    if (index.isValid())
        emit dataChanged(index, index);
}

QModelIndex TSChangesetOutlineModel::index(int row, int column, const QModelIndex &parent) const
{
    const TSChangesetOutlineNode *node = nodeForParentIndex(parent);
    const TSChangesetOutlineNode::NodeList &children = shownChildren(node);
    // Rows are checked against the shown list, not the tree, so a request between a tree change
    // and its update stays within bounds.
    if (column != 0 || row < 0 || row >= children.size())
        return {};
    return createIndex(row, 0, children.at(row).get());
}

QModelIndex TSChangesetOutlineModel::parent(const QModelIndex &child) const
{
    const ShownNode *shown = shownNode(nodeForIndex(child));
    // Top-level rows have the root as their parent, which has no index of its own, so they report
    // an invalid one.
    if (!shown || !shown->parent || shown->parent == m_shownRoot.get())
        return {};
    return indexForNode(shown->parent);
}

int TSChangesetOutlineModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention children hang from the first column.
    if (parent.column() > 0)
        return 0;
    return int(shownChildren(nodeForParentIndex(parent)).size());
}

int TSChangesetOutlineModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool TSChangesetOutlineModel::hasChildren(const QModelIndex &parent) const
{
    const TSChangesetOutlineNode *node = nodeForParentIndex(parent);
    // The invalid index skips this test because it stands for the root. An empty directory also
    // reports no children, so it gets no expander.
    if (parent.isValid() && (!node || !node->isDirectory()))
        return false;
    return !shownChildren(node).isEmpty();
}

QVariant TSChangesetOutlineModel::data(const QModelIndex &index, int role) const
{
    const TSChangesetOutlineNode *node = nodeForIndex(index);
    if (!node)
        return {};
    if (role == Qt::DisplayRole) {
        // A file row shows its item's display name; directories, and files without an item, show
        // the node's name.
        if (node->isFile() && node->item())
            return node->item()->displayName();
        return node->name().isNull() ? QStringLiteral("") : node->name();
    }
    // Files fall through and get no tooltip from here.
    if (role == Qt::ToolTipRole && node->isDirectory())
        return toolTipForDirectoryPath(node->path());
    return {};
}

Qt::ItemFlags TSChangesetOutlineModel::flags(const QModelIndex &index) const
{
    const TSChangesetOutlineNode *node = nodeForIndex(index);
    if (!node)
        return Qt::NoItemFlags;
    // Directory rows cannot be selected; the changeset selects files only.
    return node->isFile() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::ItemIsEnabled;
}
