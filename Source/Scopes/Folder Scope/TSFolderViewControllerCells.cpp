/*
 * Answers the outline's questions about how this side's rows look, combining each row's display
 * rep with m_cellStyle. Both sides share one model, so a row can be present here although its item
 * exists only on the other side; its rep is then null, and the methods have to allow for that.
 */
#include "TSFolderViewController.h"

#include "PLUserDefaults.h"
#include "TSFolderOutlineModel.h"
#include "TSFolderOutlineView.h"
#include "TSFolderRowView.h"

TSFolderCell TSFolderViewController::cellForColumn(const QString &identifier, const TSFolderScopeRowData *row)
{
    // The temporary shared pointer holds the rep only until this call returns, so the style must
    // not keep the raw pointer.
    return m_cellStyle.cellForColumn(identifier, displayRepForRowItem(row).get());
}

bool TSFolderViewController::shouldShowOutlineCellForItem(const QModelIndex &index)
{
    const TSFolderScopeRowData *row = m_outlineModel ? m_outlineModel->rowItem(index) : nullptr;
    if (displayRepForRowItem(row))
        return true;
    // Qt tree views keep the expanded state on column 0, whichever column was asked about.
    return outlineView()->isExpanded(index.siblingAtColumn(0));
}

QRect TSFolderViewController::outlineViewFrameForOutlineCellWithItem(TSFolderOutlineView *, const QModelIndex &index,
                                                                     const QRect &proposedFrame)
{
    const TSFolderScopeRowData *row = m_outlineModel ? m_outlineModel->rowItem(index) : nullptr;
    const auto rep = displayRepForRowItem(row);
    // The rep is tested again because an expanded row passes the first check without an item on
    // this side. An empty rectangle leaves no room for the expander.
    if (!shouldShowOutlineCellForItem(index) || !rep || !rep->isDirectory())
        return {};
    return proposedFrame;
}

void TSFolderViewController::outlineViewDidAddRowView(TSFolderOutlineView *, TSFolderRowView &rowView,
                                                      const QModelIndex &index, int row)
{
    const TSFolderScopeRowData *item = m_outlineModel ? m_outlineModel->rowItem(index) : nullptr;
    if (!item)
        return;
    const std::shared_ptr<TSFileSystemItemDisplayRep> rep = displayRepForRowItem(item);
    // Read anew for each added row, which is why a change of this setting needs no more than a
    // reload.
    const bool alternating = PLUserDefaults::standardUserDefaults().integerForKey(AlternatingRowsKey) != 0;
    const TSFolderCellStyle::RowBackgrounds backgrounds
        = m_cellStyle.rowBackgrounds(item->type(), rep != nullptr, row, alternating);
    rowView.setBackgroundColor(backgrounds.background);
    rowView.setSelectedBackgroundColor(backgrounds.selectedBackground);
    rowView.setRep(rep);
}
