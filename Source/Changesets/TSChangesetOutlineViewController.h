#pragma once

#include "TSChangesetListContentViewController.h"
#include "TSChangesetOutlineTree.h"
#include "TSLChangesetOutlineView.h"

#include <QMetaObject>
#include <QPointer>
#include <QSet>

#include <optional>

class TSChangesetOutlineCellDelegate;
class TSChangesetOutlineModel;
class TSChangesetSelectionRetryCoordinator;
class TSCoalescedMainQueueTask;

// The changeset's files as a folder outline: the tree of the item array
// controller's filtered and sorted items, rebuilt on every change and shown
// by an incremental update that keeps rows, expansion and selection (a full
// reload when filtering starts or ends and in the unknown-path cases). New
// changesets open fully expanded except inside untracked roots; once the
// user collapses a folder the outline keeps the user's choices and opens
// only the folders above newly changed files; a filter opens the way to
// every match and its end brings back the expansion from before. Clicks on
// file rows select in the array controller, a selection it cannot show yet
// is retried under its selection generation, and rebuilds and selections
// wait while a mouse button is down in the outline (rebuilds also while a
// double click may still be completed). Owned by the file sidebar; main
// thread only.
class TSChangesetOutlineViewController : public TSChangesetListContentViewController,
                                         public TSLChangesetOutlineViewDelegate
{
    Q_OBJECT

public:
    static constexpr double SelectionRetryDelay = 0.03;

    static TSChangesetOutlineViewController *newViewController();
    explicit TSChangesetOutlineViewController(QObject *parent = nullptr);
    ~TSChangesetOutlineViewController() override;

    void removeObservations() override;
    QWidget *initialFirstResponder() override;
    void setChangesetArrayController(TSChangesetItemArrayController *controller) override;
    QAbstractScrollArea *changesetScrollView() const override;

    TSLChangesetOutlineView *changesetOutlineView() const { return m_changesetOutlineView; }
    TSChangesetOutlineModel *outlineModel() const { return m_outlineModel; }
    TSChangesetOutlineCellDelegate *cellDelegate() const { return m_cellDelegate; }
    const TSChangesetOutlineNode::Pointer &rootNode() const { return m_tree.rootNode; }
    const TSChangesetOutlineTree::NodeIndex &nodeIndex() const { return m_tree.nodeIndex; }
    TSChangesetOutlineNode::Pointer nodeForItem(const TSChangesetItem::Pointer &item) const;
    TSChangesetOutlineNode *nodeAtRow(const QModelIndex &index) const;

    // Rebuilds (the tree, the view update, expansion, selection).
    void changesetArrayControllerObjectsDidChange();
    void changesetStatusDidChange();
    void scheduleDeferredRebuild();
    // While a button is down in the outline or a double click may still be completed.
    bool rebuildMustWait() const;
    QList<TSChangesetItem::Pointer> arrangedChangesetItems() const;
    void rebuildOutlineFromChangesetItems();
    // Reloads the rows with the sizes of the sidebar row size mode.
    void updateRowSizeMode();

    // Expansion state.
    bool isFilteringActive() const;
    void updateFilteringStateIfNeeded(bool filtering);
    QSet<QString> currentExpandedNodeIdentifiers() const;
    QSet<QString> expandedNodeIdentifiers() const;
    void updateUserExpandedIdentifiersForAllDirectories();
    void updateExpandedIdentifiersForAllDirectoriesInIndex(QSet<QString> &identifiers,
                                                           const TSChangesetOutlineTree::NodeIndex &index) const;
    QSet<QString> computeUntrackedDirectoryIdentifiers() const;
    static bool pathIsWithinUntrackedRoots(const QString &path, const QStringList &roots);
    QSet<QString>
    directoryIdentifiersToRevealForNewlyChangedItemsSince(const TSChangesetOutlineTree::NodeIndex &previousIndex) const;
    void applyExpandedStateWithIdentifiers(const QSet<QString> &identifiers, bool collapseOthers);
    void expandNodesForSearchResults();
    void expandUnknownPathNodeIfNeeded();
    void revealItemsExpandingAncestors(const QList<TSChangesetItem::Pointer> &items);
    bool isNodeExpanded(const TSChangesetOutlineNode *node) const;
    void outlineViewItemDidExpand(const QModelIndex &index);
    void outlineViewItemDidCollapse(const QModelIndex &index);

    const QSet<QString> &userExpandedNodeIdentifiers() const { return m_userExpandedNodeIdentifiers; }
    const QSet<QString> &untrackedDirectoryIdentifiers() const { return m_untrackedDirectoryIdentifiers; }
    const QSet<QString> &searchCollapsedNodeIdentifiers() const { return m_searchCollapsedNodeIdentifiers; }
    bool userHasCollapsedNodes() const { return m_userHasCollapsedNodes; }
    bool filteringActive() const { return m_filteringActive; }
    bool didExpandAllOnce() const { return m_didExpandAllOnce; }
    bool autoExpandWhileLoading() const { return m_autoExpandWhileLoading; }
    bool forceExpandOnNextReload() const { return m_forceExpandOnNextReload; }

    // Selection.
    TSChangesetSelectionRetryCoordinator *selectionRetryCoordinator();
    TSCoalescedMainQueueTask *deferredSelectionApplyTask();
    TSCoalescedMainQueueTask *deferredRebuildTask();
    TSChangesetItem::Pointer selectedItemFromArrayController() const;
    TSChangesetItem::Pointer selectedItem() const override;
    bool hasSelectedRow() const override;
    void outlineViewSelectionDidChange();
    void applySelectionFromArrayController() override;
    void scheduleDeferredSelectionApply();
    void applySelectionFromArrayControllerWithoutMouseDeferral();
    // Whether the item's row is now selected (alone).
    bool selectChangesetItem(const TSChangesetItem::Pointer &item, bool scroll, quint64 selectionGeneration);
    void schedulePendingSelectionRetryForGeneration(quint64 generation, bool scroll);
    void clearPendingSelectionRetryState();
    void clearSelectionIfArrayControllerHasNone();
    void setSuppressSelectionSync(bool suppress) override { m_suppressSelectionSync = suppress; }
    bool suppressSelectionSync() const { return m_suppressSelectionSync; }

    // Commands.
    void updateContextMenuForRow(const QModelIndex &index);
    // The folder of a directory node in the working copy; empty without a root or outside it.
    QString fullPathForNode(const TSChangesetOutlineNode *node) const;
    bool isSelectableRow(const QModelIndex &index) const;
    Q_INVOKABLE void selectPreviousChangesetItem(QObject *sender) override;
    Q_INVOKABLE void selectNextChangesetItem(QObject *sender) override;
    Q_INVOKABLE void quickLookSelection(QObject *sender) override;

    // Fades the symbols of the file rows whose look changed in the last build.
    void applyAppearanceChangeAnimationsForIdentifiers(const QSet<QString> &identifiers);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void showContextMenu(const QPoint &position);
    void selectRowAlone(const QModelIndex &index, bool scroll);
    void clearOutlineSelection();
    bool isShownInOutline(const TSChangesetOutlineNode &node) const;
    void expandAncestorsOf(const TSChangesetOutlineNode &node);
    // The rows from top to bottom as the outline shows them (inside expanded folders only).
    QList<QModelIndex> visibleRows() const;

    // The view can go with its window's widgets before this controller does,
    // or while this controller is being destroyed: a guarded pointer forgets it
    // without a call into a half-destroyed controller.
    QPointer<TSLChangesetOutlineView> m_changesetOutlineView;
    TSChangesetOutlineModel *m_outlineModel = nullptr;
    TSChangesetOutlineCellDelegate *m_cellDelegate = nullptr;
    TSChangesetOutlineTree m_tree;
    TSChangesetSelectionRetryCoordinator *m_selectionRetryCoordinator = nullptr;
    TSCoalescedMainQueueTask *m_deferredSelectionApplyTask = nullptr;
    TSCoalescedMainQueueTask *m_deferredRebuildTask = nullptr;
    QList<QMetaObject::Connection> m_arrayControllerConnections;

    bool m_didExpandAllOnce = false;
    bool m_autoExpandWhileLoading = true;
    bool m_forceExpandOnNextReload = false;
    QSet<QString> m_userExpandedNodeIdentifiers;
    QSet<QString> m_untrackedDirectoryIdentifiers;
    bool m_userHasCollapsedNodes = false;
    bool m_filteringActive = false;
    std::optional<QSet<QString>> m_preFilterExpandedNodeIdentifiers;
    bool m_preFilterUserHasCollapsedNodes = false;
    QSet<QString> m_searchCollapsedNodeIdentifiers;
    bool m_suppressExpansionTracking = false;
    bool m_suppressSelectionSync = false;
    bool m_applyingSelection = false;
    // The selected file whose folders were last opened to show it: selecting
    // it again after a rebuild leaves a folder the user closed above it closed.
    QString m_revealedSelectionIdentifier;
};
