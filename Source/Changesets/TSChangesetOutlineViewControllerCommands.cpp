// The changeset outline's commands beyond the lists' shared ones: the
// context menu of its file and folder rows, stepping from file row to file
// row past the folders, and the preview of the selected file.

#include "TSChangesetOutlineViewController.h"

#include "TSChangesetOutlineModel.h"

#include <QMenu>

#include <functional>

// The menu is emptied before the row is looked at, so a click on empty space, or on a file row
// whose node has no item, leaves an empty menu and not the entries of the row clicked before.
void TSChangesetOutlineViewController::updateContextMenuForRow(const QModelIndex &index)
{
    contextMenu()->clear();
    const TSChangesetOutlineNode *node = nodeAtRow(index);
    if (!node)
        return;
    if (node->isFile()) {
        if (node->item())
            appendFileCommands(node->item(), true);
        return;
    }
    if (node->isDirectory())
        appendFolderEntries(fullPathForNode(node));
}

// The position is in viewport coordinates, as indexAt expects, and the menu is placed relative to
// the same viewport. The menu is filled for the row under the pointer, which need not be the
// selected row.
void TSChangesetOutlineViewController::showContextMenu(const QPoint &position)
{
    updateContextMenuForRow(m_changesetOutlineView->indexAt(position));
    popUpContextMenu(m_changesetOutlineView->viewport(), position);
}

// File nodes resolve through their item and folder nodes through their relative path. A null node,
// a folder with an empty path and a node of any other kind give an empty string, so callers have
// to accept an empty result.
QString TSChangesetOutlineViewController::fullPathForNode(const TSChangesetOutlineNode *node) const
{
    if (!node)
        return {};
    if (node->isFile())
        return fullPathForItem(node->item());
    if (!node->isDirectory() || node->path().isEmpty())
        return {};
    return fullPathForRelativeFolder(node->path());
}

bool TSChangesetOutlineViewController::isSelectableRow(const QModelIndex &index) const
{
    const TSChangesetOutlineNode *node = nodeAtRow(index);
    return node && node->isFile();
}

// indexBelow follows the rows as displayed, so files inside closed folders are left out and
// stepping passes over them. An empty model has no valid first index and gives an empty list. The
// model and the view must both exist.
QList<QModelIndex> TSChangesetOutlineViewController::visibleRows() const
{
    QList<QModelIndex> rows;
    for (QModelIndex index = m_outlineModel->index(0, 0); index.isValid();
         index = m_changesetOutlineView->indexBelow(index))
        rows.append(index);
    return rows;
}

// From the selected row in the step's direction, past the ends around, to the
// first file row; the selected row itself when it is the only one.
static QModelIndex outlineStepTarget(const QList<QModelIndex> &rows, qsizetype selected, int step,
                                     const std::function<bool(const QModelIndex &)> &selectable)
{
    const qsizetype count = rows.size();
    // Offsets run up to and including count, so the last row tried is the selected one again. With
    // no rows the loop does not run and the result is an invalid index.
    for (qsizetype offset = 1; offset <= count; ++offset) {
        // The remainder of a negative number is negative in C++, hence the added count. With 4
        // rows, row 0 selected and step -1, the first try is -1 % 4 = -1, then (-1 + 4) % 4 = 3,
        // the last row.
        const qsizetype row = ((selected + step * offset) % count + count) % count;
        if (selectable(rows.at(row)))
            return rows.at(row);
    }
    return {};
}

// Without a selected row there is no starting point and nothing happens. The step leaves
// m_applyingSelection false, so outlineViewSelectionDidChange treats it like a click and passes
// the new file on to the array controller.
void TSChangesetOutlineViewController::selectNextChangesetItem(QObject *)
{
    const QModelIndexList selected = m_changesetOutlineView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const QList<QModelIndex> rows = visibleRows();
    const QModelIndex target = outlineStepTarget(rows, rows.indexOf(selected.first()), 1,
                                                 [this](const QModelIndex &index) { return isSelectableRow(index); });
    if (target.isValid())
        selectRowAlone(target, true);
}

void TSChangesetOutlineViewController::selectPreviousChangesetItem(QObject *)
{
    const QModelIndexList selected = m_changesetOutlineView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const QList<QModelIndex> rows = visibleRows();
    const QModelIndex target = outlineStepTarget(rows, rows.indexOf(selected.first()), -1,
                                                 [this](const QModelIndex &index) { return isSelectableRow(index); });
    if (target.isValid())
        selectRowAlone(target, true);
}

void TSChangesetOutlineViewController::quickLookSelection(QObject *sender)
{
    TSChangesetListContentViewController::quickLookSelection(sender);
}
