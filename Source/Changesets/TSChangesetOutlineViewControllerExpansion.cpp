// Which folders of the changeset outline are open: the user's expansions and
// collapses, the folders opened for new changes and for filter matches, and
// the expansion from before a filter.

#include "TSChangesetOutlineViewController.h"

#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSChangesetOutlineModel.h"

#include <algorithm>

// A search string or a set of file extensions is enough on its own to count as filtering; without
// an array controller there is no filtering.
bool TSChangesetOutlineViewController::isFilteringActive() const
{
    return m_changesetArrayController
        && (!m_changesetArrayController->filterString().isEmpty()
            || !m_changesetArrayController->filteredFileExtensions().isEmpty());
}

// Acts only when filtering starts or ends, so changing the search text in between keeps the saved
// state. At the start the open folders are read from the view and the current tree, which means
// this must run before a filtered tree replaces them.
void TSChangesetOutlineViewController::updateFilteringStateIfNeeded(bool filtering)
{
    if (filtering == m_filteringActive)
        return;
    if (filtering) {
        m_filteringActive = true;
        m_preFilterExpandedNodeIdentifiers = currentExpandedNodeIdentifiers();
        m_preFilterUserHasCollapsedNodes = m_userHasCollapsedNodes;
    } else {
        m_filteringActive = false;
        // Ending the filter replaces the user's state with the saved one, which also drops folders
        // that revealItemsExpandingAncestors added while the filter was on.
        m_userHasCollapsedNodes = m_preFilterUserHasCollapsedNodes;
        m_userExpandedNodeIdentifiers = m_preFilterExpandedNodeIdentifiers.value_or(QSet<QString>());
        m_preFilterExpandedNodeIdentifiers.reset();
    }
    // Folders closed during one filter have no effect on the next, because the set is emptied at
    // both the start and the end.
    m_searchCollapsedNodeIdentifiers.clear();
}

// A node the model has no index for counts as closed, as does a null node or a missing model, so
// callers need no checks of their own.
bool TSChangesetOutlineViewController::isNodeExpanded(const TSChangesetOutlineNode *node) const
{
    if (!m_outlineModel || !node)
        return false;
    const QModelIndex index = m_outlineModel->indexForNode(node);
    return index.isValid() && m_changesetOutlineView->isExpanded(index);
}

// Reads what the view shows now, unlike expandedNodeIdentifiers, which goes by the remembered
// choices.
QSet<QString> TSChangesetOutlineViewController::currentExpandedNodeIdentifiers() const
{
    QSet<QString> identifiers;
    for (const TSChangesetOutlineNode::Pointer &node : m_tree.nodeIndex) {
        if (node->isDirectory() && isNodeExpanded(node.get()))
            identifiers.insert(node->identifier());
    }
    return identifiers;
}

// Remembered folders that the current tree lacks are left out of the result but stay in
// m_userExpandedNodeIdentifiers. A folder that disappears and comes back with the same identifier
// is therefore still remembered as open.
QSet<QString> TSChangesetOutlineViewController::expandedNodeIdentifiers() const
{
    QSet<QString> identifiers;
    for (const QString &identifier : m_userExpandedNodeIdentifiers) {
        if (m_tree.nodeIndex.contains(identifier))
            identifiers.insert(identifier);
    }
    return identifiers;
}

void TSChangesetOutlineViewController::updateUserExpandedIdentifiersForAllDirectories()
{
    updateExpandedIdentifiersForAllDirectoriesInIndex(m_userExpandedNodeIdentifiers, m_tree.nodeIndex);
}

// The given set is replaced, not extended. Folders in m_untrackedDirectoryIdentifiers are left
// out, so that member must already match the index passed in, or untracked folders would be
// counted as open.
void TSChangesetOutlineViewController::updateExpandedIdentifiersForAllDirectoriesInIndex(
    QSet<QString> &identifiers, const TSChangesetOutlineTree::NodeIndex &index) const
{
    identifiers.clear();
    for (const TSChangesetOutlineNode::Pointer &node : index) {
        if (node->isDirectory() && !m_untrackedDirectoryIdentifiers.contains(node->identifier()))
            identifiers.insert(node->identifier());
    }
}

bool TSChangesetOutlineViewController::pathIsWithinUntrackedRoots(const QString &path, const QStringList &roots)
{
    if (path.isEmpty())
        return false;
    return std::ranges::any_of(roots, [&path](const QString &root) {
        // The slash test keeps siblings with a common prefix apart: for root "lib", "lib/a" is
        // inside but "library" is not. Reading the character at root.size() stays in range because
        // a path that starts with the root and is not equal to it must be longer. Roots have to
        // come without a trailing slash to match the paths below them.
        return !root.isEmpty() && (path == root || (path.startsWith(root) && path.at(root.size()) == u'/'));
    });
}

// Works on the nodes of m_tree, so it has to run after the tree was rebuilt. It returns the set
// without storing it; without a model or without untracked roots the set is empty.
QSet<QString> TSChangesetOutlineViewController::computeUntrackedDirectoryIdentifiers() const
{
    const auto &model = m_changesetArrayController ? m_changesetArrayController->changesetModel() : nullptr;
    const QStringList roots = model ? model->untrackedDirectoryRootRelativePaths() : QStringList();
    QSet<QString> identifiers;
    if (roots.isEmpty())
        return identifiers;
    for (const TSChangesetOutlineNode::Pointer &node : m_tree.nodeIndex) {
        if (node->isDirectory() && pathIsWithinUntrackedRoots(node->path(), roots))
            identifiers.insert(node->identifier());
    }
    return identifiers;
}

// A file counts as newly changed when its identifier is missing from previousIndex, the index from
// before the rebuild. For a new modified file src/ui/a.cpp the result holds the folders ui and
// src, unless they are in the untracked set. Untracked files open nothing.
QSet<QString> TSChangesetOutlineViewController::directoryIdentifiersToRevealForNewlyChangedItemsSince(
    const TSChangesetOutlineTree::NodeIndex &previousIndex) const
{
    QSet<QString> identifiers;
    for (const auto &weakNode : m_tree.itemNodeIndex) {
        // The item index holds weak pointers, so a node can be gone by now; locking keeps it alive
        // while its parents are walked.
        const TSChangesetOutlineNode::Pointer node = weakNode.lock();
        if (!node || !node->item() || node->item()->status() == TSChangesetItem::Untracked
            || previousIndex.contains(node->identifier()))
            continue;
        for (const TSChangesetOutlineNode *above = node->parent(); above && above->isDirectory();
             above = above->parent()) {
            if (!above->identifier().isEmpty() && !m_untrackedDirectoryIdentifiers.contains(above->identifier()))
                identifiers.insert(above->identifier());
        }
    }
    return identifiers;
}

// Opens the listed folders and, with collapseOthers, closes the open ones that are not listed;
// without it, other open folders stay as they are. Identifiers that the tree lacks have no effect.
void TSChangesetOutlineViewController::applyExpandedStateWithIdentifiers(const QSet<QString> &identifiers,
                                                                         bool collapseOthers)
{
    if (!m_outlineModel)
        return;
    // The differences are gathered first, so folders already in the wanted state are not touched
    // and an unchanged expansion causes no work in the view.
    QList<const TSChangesetOutlineNode *> toExpand;
    QList<const TSChangesetOutlineNode *> toCollapse;
    for (const TSChangesetOutlineNode::Pointer &node : m_tree.nodeIndex) {
        if (!node->isDirectory())
            continue;
        const bool wanted = identifiers.contains(node->identifier());
        const bool expanded = isNodeExpanded(node.get());
        if (wanted && !expanded)
            toExpand.append(node.get());
        else if (collapseOthers && !wanted && expanded)
            toCollapse.append(node.get());
    }
    if (toExpand.isEmpty() && toCollapse.isEmpty())
        return;
    const auto depthOf = [](const TSChangesetOutlineNode *node) { return node->depth(); };
    // Folders open from the top down and close from the bottom up: depths 1, 3, 2 are opened as 1,
    // 2, 3 and closed as 3, 2, 1. A parent is thus open before its children are opened, and still
    // open while they are closed.
    std::ranges::stable_sort(toExpand, std::less<>(), depthOf);
    std::ranges::stable_sort(toCollapse, std::greater<>(), depthOf);
    // While this is set, outlineViewItemDidExpand and outlineViewItemDidCollapse ignore the
    // changes. Otherwise these folders would be recorded as the user's own choices, and a single
    // collapse here would set m_userHasCollapsedNodes.
    m_suppressExpansionTracking = true;
    for (const TSChangesetOutlineNode *node : std::as_const(toCollapse))
        m_changesetOutlineView->collapse(m_outlineModel->indexForNode(node));
    for (const TSChangesetOutlineNode *node : std::as_const(toExpand))
        m_changesetOutlineView->expand(m_outlineModel->indexForNode(node));
    m_suppressExpansionTracking = false;
}

void TSChangesetOutlineViewController::expandNodesForSearchResults()
{
    QSet<QString> identifiers;
    for (const TSChangesetItem::Pointer &item : arrangedChangesetItems()) {
        const TSChangesetOutlineNode::Pointer node = nodeForItem(item);
        for (const TSChangesetOutlineNode *above = node ? node->parent() : nullptr; above && above->isDirectory();
             above = above->parent()) {
            // A folder the user closed during this filter ends the walk for this file. For a match
            // in a/b/c with b closed, c is collected, but b and a are not; another match may still
            // bring in a.
            if (m_searchCollapsedNodeIdentifiers.contains(above->identifier()))
                break;
            if (!above->identifier().isEmpty())
                identifiers.insert(above->identifier());
        }
    }
    // Other folders are not closed, so those the user opened during the filter stay open.
    applyExpandedStateWithIdentifiers(identifiers, false);
}

// The group for unknown paths is found by its fixed identifier and opened only if it has children.
void TSChangesetOutlineViewController::expandUnknownPathNodeIfNeeded()
{
    const TSChangesetOutlineNode::Pointer node
        = m_tree.nodeIndex.value(TSChangesetOutlineNode::unknownPathDirectoryIdentifier());
    if (node && !node->children().isEmpty() && m_outlineModel)
        m_changesetOutlineView->expand(m_outlineModel->indexForNode(node.get()));
}

// The parents are gathered before the first one is expanded, nearest first, and each index is
// looked up just before its use. The suppress flag is not set here, so the expansion callbacks may
// record these folders.
void TSChangesetOutlineViewController::expandAncestorsOf(const TSChangesetOutlineNode &node)
{
    QList<const TSChangesetOutlineNode *> ancestors;
    for (const TSChangesetOutlineNode *above = node.parent(); above && above->isDirectory(); above = above->parent())
        ancestors.append(above);
    for (const TSChangesetOutlineNode *above : std::as_const(ancestors))
        m_changesetOutlineView->expand(m_outlineModel->indexForNode(above));
}

// Besides opening the folders, this adds them to the user's open folders, so that later updates
// which apply that set keep them open. Items without a node in the tree are skipped.
void TSChangesetOutlineViewController::revealItemsExpandingAncestors(const QList<TSChangesetItem::Pointer> &items)
{
    if (items.isEmpty() || !m_outlineModel)
        return;
    QSet<QString> collected;
    for (const TSChangesetItem::Pointer &item : items) {
        const TSChangesetOutlineNode::Pointer node = nodeForItem(item);
        if (!node)
            continue;
        expandAncestorsOf(*node);
        for (const TSChangesetOutlineNode *above = node->parent(); above && above->isDirectory();
             above = above->parent()) {
            if (!above->identifier().isEmpty())
                collected.insert(above->identifier());
        }
    }
    m_userExpandedNodeIdentifiers.unite(collected);
}

// During a filter, opening a folder only takes back an earlier close, so
// expandNodesForSearchResults may open it again. Outside a filter it joins the user's open
// folders; m_userHasCollapsedNodes is not reset by this.
void TSChangesetOutlineViewController::outlineViewItemDidExpand(const QModelIndex &index)
{
    const TSChangesetOutlineNode *node = nodeAtRow(index);
    if (m_suppressExpansionTracking || !node || !node->isDirectory() || node->identifier().isEmpty())
        return;
    if (m_filteringActive)
        m_searchCollapsedNodeIdentifiers.remove(node->identifier());
    else
        m_userExpandedNodeIdentifiers.insert(node->identifier());
}

void TSChangesetOutlineViewController::outlineViewItemDidCollapse(const QModelIndex &index)
{
    const TSChangesetOutlineNode *node = nodeAtRow(index);
    if (m_suppressExpansionTracking || !node || !node->isDirectory() || node->identifier().isEmpty())
        return;
    // A close during a filter is kept apart from the user's lasting choices and is forgotten when
    // the filter ends. Only a close outside a filter sets m_userHasCollapsedNodes.
    if (m_filteringActive) {
        m_searchCollapsedNodeIdentifiers.insert(node->identifier());
        return;
    }
    m_userExpandedNodeIdentifiers.remove(node->identifier());
    m_userHasCollapsedNodes = true;
}
