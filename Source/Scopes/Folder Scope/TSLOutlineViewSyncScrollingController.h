#pragma once

#include "GRNLSyncScrollingController.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>

class GRNLScrollView;
class QTreeView;
class TSLOutlineViewSyncScrollingControllerDelegate;

// Keeps the outlines of a folder comparison (the A outline, the staging
// gutter and the B outline, three views of the same rows) in step: scrolling
// goes through a GRNLSyncScrollingController along the axes each scroll view
// shares, and outlines that scroll themselves keep one vertical position; a
// selection made in one outline is made in the others (by row, the rows
// being the same) and the selections this causes are not passed back; a
// column resize is passed to the other outlines that take it; a folder
// expanded or collapsed in one is expanded or collapsed in the others that
// show it, in the same turn of the event loop, and the delegate hears of it
// once. The outlines do not animate expansion: a tree view's own animation
// runs per view and reports the expansion only when it has ended, so the
// three could not move together.
//
// It listens to each registered outline itself; the outlines must have their
// model set first. Made by the two-outline view controller; main thread only.
class TSLOutlineViewSyncScrollingController : public QObject
{
    Q_OBJECT

public:
    using ColumnResizeHandler = std::function<void(int column, int oldSize, int newSize)>;

    explicit TSLOutlineViewSyncScrollingController(QObject *parent = nullptr);
    ~TSLOutlineViewSyncScrollingController() override;

    GRNLSyncScrollingController &scrollSyncController() { return m_scrollSyncController; }
    QList<QTreeView *> syncedOutlineViews() const;
    TSLOutlineViewSyncScrollingControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSLOutlineViewSyncScrollingControllerDelegate *delegate) { m_delegate = delegate; }

    void addScrollView(GRNLScrollView *scrollView) { m_scrollSyncController.addScrollView(scrollView); }
    void removeScrollView(GRNLScrollView *scrollView) { m_scrollSyncController.removeScrollView(scrollView); }
    void scrollViewDidScroll(GRNLScrollView *scrollView) { m_scrollSyncController.scrollViewDidScroll(scrollView); }

    // An outline without a resize handler neither hears of other outlines'
    // column resizes nor passes its own on.
    void addOutlineView(QTreeView *outline, ColumnResizeHandler columnResizeHandler = {});
    void removeOutlineView(QTreeView *outline);

    void outlineViewSelectionDidChange(QTreeView *outline);
    void outlineViewColumnDidResize(QTreeView *outline, int column, int oldSize, int newSize);
    // Outlines of the same rows scroll their own rows: their vertical positions are kept equal.
    void outlineViewDidScrollVertically(QTreeView *outline, int value);
    void outlineViewItemDidExpand(QTreeView *outline, const QModelIndex &rowItem);
    void outlineViewItemDidCollapse(QTreeView *outline, const QModelIndex &rowItem);

private:
    struct SyncedOutline
    {
        QPointer<QTreeView> outline;
        ColumnResizeHandler columnResizeHandler;
        QList<QMetaObject::Connection> connections;
    };

    void mirrorExpansion(QTreeView *outline, const QModelIndex &rowItem, bool expand);
    static bool showsRow(const QTreeView &outline, const QModelIndex &rowItem);

    GRNLSyncScrollingController m_scrollSyncController;
    QList<SyncedOutline> m_syncedOutlineViews;
    TSLOutlineViewSyncScrollingControllerDelegate *m_delegate = nullptr;
    bool m_forwarding = false;
    // Row → the outline that started its expansion or collapse: the others' echoes are ignored.
    QHash<QPersistentModelIndex, QPointer<QTreeView>> m_rowsInMotion;
};
