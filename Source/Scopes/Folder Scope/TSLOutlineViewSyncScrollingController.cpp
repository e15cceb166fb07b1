/*
 * Replays a selection, vertical scroll, column resize or expansion made in one registered tree
 * view on the others. addOutlineView ties a view's signals to the methods that do this. Replaying
 * makes the other views emit the same signals, so two guards stop the echo: m_forwarding is shared
 * by selection, scrolling and resizing, while m_rowsInMotion marks single rows during expansion
 * and collapse. Selection and scrolling reach only views on the same model.
 */
#include "TSLOutlineViewSyncScrollingController.h"

#include "TSLOutlineViewSyncScrollingControllerDelegate.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTreeView>

TSLOutlineViewSyncScrollingController::TSLOutlineViewSyncScrollingController(QObject *parent)
    : QObject(parent)
{
}

TSLOutlineViewSyncScrollingController::~TSLOutlineViewSyncScrollingController()
{
    // QObject's own destructor would end these connections too, but only after this class's
    // members are gone; cutting them here keeps a late signal from reaching a lambda that uses
    // them.
    for (const auto &synced : std::as_const(m_syncedOutlineViews)) {
        for (const auto &connection : synced.connections)
            disconnect(connection);
    }
}

QList<QTreeView *> TSLOutlineViewSyncScrollingController::syncedOutlineViews() const
{
    QList<QTreeView *> outlines;
    for (const auto &synced : m_syncedOutlineViews) {
        // The QPointer turns null when its view is destroyed, while the entry stays in the list,
        // so such entries are skipped.
        if (synced.outline)
            outlines << synced.outline;
    }
    return outlines;
}

void TSLOutlineViewSyncScrollingController::addOutlineView(QTreeView *outline, ColumnResizeHandler columnResizeHandler)
{
    // An animated tree view reports an expansion only after its own animation.
    outline->setAnimated(false);
    SyncedOutline synced{outline, std::move(columnResizeHandler), {}};
    // setModel gives a view a new selection model, so this connection holds only for the model set
    // at the time of the call.
    synced.connections << connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                                  [this, outline] { outlineViewSelectionDidChange(outline); });
    synced.connections << connect(outline, &QTreeView::expanded, this,
                                  [this, outline](const QModelIndex &row) { outlineViewItemDidExpand(outline, row); });
    synced.connections << connect(outline, &QTreeView::collapsed, this, [this, outline](const QModelIndex &row) {
        outlineViewItemDidCollapse(outline, row);
    });
    synced.connections << connect(outline->verticalScrollBar(), &QScrollBar::valueChanged, this,
                                  [this, outline](int value) { outlineViewDidScrollVertically(outline, value); });
    // Only outlines that take column sizes pass theirs on: the others (the
    // staging gutter, which hides every column but one) lay out columns of their own.
    if (synced.columnResizeHandler) {
        synced.connections << connect(outline->header(), &QHeaderView::sectionResized, this,
                                      [this, outline](int column, int oldSize, int newSize) {
                                          outlineViewColumnDidResize(outline, column, oldSize, newSize);
                                      });
    }
    m_syncedOutlineViews.append(std::move(synced));
}

void TSLOutlineViewSyncScrollingController::removeOutlineView(QTreeView *outline)
{
    m_syncedOutlineViews.removeIf([outline](const SyncedOutline &synced) {
        if (synced.outline != outline)
            return false;
        // The views live on after removal, and lambda connections can be cut only through their
        // stored handles.
        for (const auto &connection : synced.connections)
            disconnect(connection);
        return true;
    });
}

void TSLOutlineViewSyncScrollingController::outlineViewSelectionDidChange(QTreeView *outline)
{
    // Selecting in another view emits selectionChanged before select returns and re-enters here;
    // the flag ends that call at once.
    if (m_forwarding)
        return;
    m_forwarding = true;
    const QModelIndexList rows = outline->selectionModel()->selectedRows();
    QItemSelection selection;
    // One cell per row is enough, as the Rows flag below widens it to the whole row. An empty
    // selection clears the other views.
    for (const QModelIndex &row : rows)
        selection.select(row, row);
    for (QTreeView *other : syncedOutlineViews()) {
        if (other != outline && other->model() == outline->model())
            other->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_forwarding = false;
}

void TSLOutlineViewSyncScrollingController::outlineViewDidScrollVertically(QTreeView *outline, int value)
{
    if (m_forwarding)
        return;
    m_forwarding = true;
    for (QTreeView *other : syncedOutlineViews()) {
        // setValue clamps to the other bar's own range: 500 sent to a bar that ends at 300 leaves
        // it at 300, and the flag keeps that 300 from coming back.
        if (other != outline && other->model() == outline->model())
            other->verticalScrollBar()->setValue(value);
    }
    m_forwarding = false;
}

void TSLOutlineViewSyncScrollingController::outlineViewColumnDidResize(QTreeView *outline, int column, int oldSize,
                                                                       int newSize)
{
    if (m_forwarding)
        return;
    m_forwarding = true;
    for (const auto &synced : std::as_const(m_syncedOutlineViews)) {
        // Unlike selection and scrolling, this does not compare models: having a handler is what
        // decides.
        if (synced.outline && synced.outline != outline && synced.columnResizeHandler)
            synced.columnResizeHandler(column, oldSize, newSize);
    }
    m_forwarding = false;
}

void TSLOutlineViewSyncScrollingController::outlineViewItemDidExpand(QTreeView *outline, const QModelIndex &rowItem)
{
    mirrorExpansion(outline, rowItem, true);
}

void TSLOutlineViewSyncScrollingController::outlineViewItemDidCollapse(QTreeView *outline, const QModelIndex &rowItem)
{
    mirrorExpansion(outline, rowItem, false);
}

bool TSLOutlineViewSyncScrollingController::showsRow(const QTreeView &outline, const QModelIndex &rowItem)
{
    // Only ancestors are tested, not the row's own state: for a/b/c, b and then a must be
    // expanded. A top-level row has none, so the model test alone decides.
    for (QModelIndex parent = rowItem.parent(); parent.isValid(); parent = parent.parent()) {
        if (!outline.isExpanded(parent))
            return false;
    }
    return rowItem.isValid() && outline.model() == rowItem.model();
}

void TSLOutlineViewSyncScrollingController::mirrorExpansion(QTreeView *outline, const QModelIndex &rowItem, bool expand)
{
    // The mirrored outlines report the same row again while it is in motion.
    const QPersistentModelIndex row(rowItem);
    if (m_rowsInMotion.contains(row))
        return;
    // Must precede the loop: expand and collapse emit their signal synchronously, and the nested
    // call has to find the row here, or it would mirror again and tell the delegate a second time.
    m_rowsInMotion.insert(row, outline);
    for (QTreeView *other : syncedOutlineViews()) {
        if (other == outline || !showsRow(*other, rowItem))
            continue;
        if (expand)
            other->expand(rowItem);
        else
            other->collapse(rowItem);
    }
    // Removed before the delegate is told, so that a delegate that expands or collapses this same
    // row in turn has that mirrored as well.
    m_rowsInMotion.remove(row);
    if (!m_delegate)
        return;
    if (expand)
        m_delegate->outlineViewSyncScrollingControllerDidExpandRowItem(rowItem);
    else
        m_delegate->outlineViewSyncScrollingControllerDidCollapseRowItem(rowItem);
}
