// The file table's context menu: the commands of a file row, the entries of
// a directory header row's folder.

#include "TSChangesetTableViewController.h"

#include "TSChangesetItemArrayController.h"
#include "TSChangesetTableViewHeaderItem.h"
#include "TSDiffableDataSource.h"
#include "TSLChangesetTableView.h"

#include <QMenu>

// The menu is emptied before the checks, so a row outside the data source, such as -1, leaves it
// empty.
void TSChangesetTableViewController::updateContextMenuForRow(int row)
{
    contextMenu()->clear();
    if (!m_dataSource || !m_changesetArrayController || row < 0 || row >= m_dataSource->rows().size())
        return;
    if (const TSChangesetItem::Pointer item = itemAtRow(row)) {
        appendFileCommands(item, false);
        return;
    }
    // A row without an item is taken as a directory header, and its path may be empty.
    appendFolderEntries(fullPathForRow(row));
}

void TSChangesetTableViewController::showContextMenu(const QPoint &position)
{
    TSLChangesetTableView *table = changesetTableView();
    // The position is in viewport coordinates, the same ones the menu is then popped up in.
    updateContextMenuForRow(table->rowAt(position.y()));
    popUpContextMenu(table->viewport(), position);
}

QString TSChangesetTableViewController::fullPathForRow(int row) const
{
    if (const TSChangesetItem::Pointer item = itemAtRow(row))
        return fullPathForItem(item);
    if (!isGroupRow(row) || !m_changesetArrayController)
        return {};
    const auto header = m_changesetArrayController->headerItemForObject(m_dataSource->rows().at(row).section);
    // Headers made with a label have no components, so their rows give an empty path. Components
    // "src" and "ui" become "src/ui".
    if (!header || header->pathComponents().isEmpty())
        return {};
    return fullPathForRelativeFolder(header->pathComponents().join(QLatin1Char('/')));
}

void TSChangesetTableViewController::quickLookSelection(QObject *sender)
{
    TSChangesetListContentViewController::quickLookSelection(sender);
}
