/*
 * Supplies what a drag out of this outline carries and looks like, and passes drops on to the
 * window's drop handler. A drag takes this side's files one row at a time and adds those selected
 * in the sibling's outline, with only local files getting through. Validating and accepting a drop
 * both look up the handler afresh and refuse when there is none.
 */
#include "TSFolderViewController.h"

#include "TSDragAndDropDelegate.h"
#include "TSFolderCellDelegate.h"
#include "TSFolderOutlineView.h"
#include "TSURLDisplayNameAdditions.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QPainter>

#include <cmath>

QUrl TSFolderViewController::outlineViewPasteboardWriterForItem(TSFolderOutlineView *, const QModelIndex &index)
{
    const TSFolderScopeRowData *row = m_outlineModel ? m_outlineModel->rowItem(index) : nullptr;
    // Positions above 1 are refused here because itemURLForRow would answer them with side A's
    // file.
    if (!row || m_position > 1)
        return {};
    const QUrl url = itemURLForRow(*row, m_position);
    return url.isLocalFile() ? url : QUrl();
}

QList<QUrl> TSFolderViewController::outlineViewAdditionalPasteboardItemsForEvent(TSFolderOutlineView *,
                                                                                 Qt::KeyboardModifiers)
{
    TSFolderViewController *sibling = m_siblingViewController;
    // The loaded check comes before outlineView, which would otherwise load the sibling's view
    // just for a drag.
    if (!sibling || !sibling->isViewLoaded() || !m_outlineModel)
        return {};
    TSFolderOutlineView *siblingOutline = sibling->outlineView();
    QList<QUrl> items;
    for (const auto &row : sibling->selectedRowItems()) {
        const QUrl url = itemURLForRow(*row, sibling->position());
        // The shared model makes this index valid in the sibling's outline too. A selected row
        // that is not shown there, such as one inside a closed folder, gets a negative position
        // and is left out.
        if (url.isLocalFile() && siblingOutline->visibleRowForIndex(m_outlineModel->indexForRowItem(row.get())) >= 0)
            items << url;
    }
    return items;
}

QPixmap TSFolderViewController::outlineViewDraggingImageForItems(TSFolderOutlineView *outline, const QList<QUrl> &items)
{
    // One row per file, as wide as a row's first cell, icon then name.
    QList<QUrl> shown;
    for (const QUrl &url : items) {
        if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()))
            shown << url;
    }
    if (shown.isEmpty())
        return {};
    const TSFolderCellStyle &style = m_cellStyle;
    const int iconSize = int(std::lround(style.iconSize()));
    const int rowHeight = TSFolderCellDelegate::rowHeight(style.regularFont(), style.prominentFont(), style.iconSize());
    const QModelIndexList rows = outline->visibleRows();
    // The width is at least four icons: with 16 point icons, a 50 point cell still gives 64.
    // Without rows to measure, 240 is used.
    const int width = rows.isEmpty() ? 240 : std::max(outline->visualRect(rows.first()).width(), iconSize * 4);
    const qreal scale = outline->devicePixelRatioF();
    // The pixmap is sized in device pixels but painted in points. Three files in rows of 20 by 200
    // at scale 2 make 400 by 120 pixels, drawn on as 200 by 60.
    QPixmap image(QSize(width, rowHeight * int(shown.size())) * scale);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(style.regularFont());
    painter.setPen(style.labelColor());
    const QFontMetrics metrics(style.regularFont());
    for (qsizetype index = 0; index < shown.size(); ++index) {
        const QRect cell(0, rowHeight * int(index), width, rowHeight);
        const QRect iconRect = TSFolderCellDelegate::iconRectInCell(cell, iconSize);
        painter.drawPixmap(iconRect, TSFolderCellStyle::imageForURL(shown[index]).pixmap(iconSize, iconSize));
        // The right edge of a QRect is its last column, so an icon from 4 to 19 puts the text at
        // 23, three clear points after it.
        const QRect textRect = cell.adjusted(iconRect.right() + 4, 0, 0, 0);
        // Cutting long names in the middle keeps their endings, and so the file extensions,
        // readable.
        painter.drawText(
            textRect, int(Qt::AlignLeft | Qt::AlignVCenter),
            metrics.elidedText(grnl_displayNameForLastPathComponent(shown[index]), Qt::ElideMiddle, textRect.width()));
    }
    return image;
}

TSDragAndDropDelegate *TSFolderViewController::dragAndDropDelegate()
{
    return isViewLoaded() ? TSDragAndDropDelegateForWidget(outlineView()) : nullptr;
}

Qt::DropAction TSFolderViewController::outlineViewValidateDrop(TSFolderOutlineView *outline, QDropEvent *info,
                                                               const QModelIndex &)
{
    // Rows dragged from this outline never land on it.
    if (info->source() == outline)
        return Qt::IgnoreAction;
    TSDragAndDropDelegate *handler = dragAndDropDelegate();
    return handler ? handler->draggingEntered(info, outline) : Qt::IgnoreAction;
}

bool TSFolderViewController::outlineViewAcceptDrop(TSFolderOutlineView *outline, QDropEvent *info, const QModelIndex &)
{
    // Only this very outline is refused: a drag from the sibling's outline reaches the handler, as
    // does one from another program, whose source is null.
    if (info->source() == outline)
        return false;
    TSDragAndDropDelegate *handler = dragAndDropDelegate();
    return handler && handler->performDragOperation(info, outline);
}
