/*
 * Paints the cells of a folder outline, sizes its rows and shows its tooltips. Painting and
 * tooltips both fetch a fresh TSFolderCell from the controller through cellAt, so nothing is
 * cached here and a changed cell shows at the next repaint. Fonts and icon size come from the
 * controller's cell style, which ties the row height to what is painted.
 */
#include "TSFolderCellDelegate.h"

#include "TSFolderOutlineModel.h"
#include "TSFolderViewController.h"
#include "TSLSymbolImage.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

TSFolderCellDelegate::TSFolderCellDelegate(TSFolderViewController &controller, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_controller(controller)
{
}

static TSFolderCell cellAt(TSFolderViewController &controller, const QModelIndex &index)
{
    const auto *model = qobject_cast<const TSFolderOutlineModel *>(index.model());
    // value() gives an empty identifier for a column out of range instead of failing.
    const QString identifier = TSFolderOutlineModel::columnIdentifiers().value(index.column());
    return controller.cellForColumn(identifier, model ? model->rowItem(index) : nullptr);
}

QRect TSFolderCellDelegate::iconRectInCell(const QRect &cellRect, int iconSize)
{
    // QRect's centre rounds down for even heights, hence the added 1: a 16 point icon in a cell 24
    // high from 0 covers 4 to 19, with 4 free on both sides.
    return QRect(cellRect.left() + CellPadding, cellRect.center().y() - iconSize / 2 + 1, iconSize, iconSize);
}

void TSFolderCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TSFolderCell cell = cellAt(m_controller, index);
    QRect content = option.rect.adjusted(CellPadding, 0, -CellPadding, 0);
    const int iconSize = int(std::lround(m_controller.cellStyle().iconSize()));
    if (cell.icon) {
        const QRect iconRect = iconRectInCell(option.rect, iconSize);
        if (!cell.icon->isNull()) {
            const QPixmap pixmap = cell.tint.isValid() ? TSLSymbolImage::tintedPixmap(*cell.icon, iconSize, cell.tint)
                                                       : cell.icon->pixmap(iconSize, iconSize);
            painter->drawPixmap(iconRect, pixmap);
        }
        // A null icon still takes its room, so the text stays in line with rows that have one.
        // right() is the last column inside the rectangle, hence the added 1.
        content.setLeft(iconRect.right() + 1 + CellPadding);
    }
    if (!cell.text || cell.text->isEmpty())
        return;
    // The view uses the same painter for other cells, so font and pen must not leak out.
    painter->save();
    const QFont font = cell.font.value_or(m_controller.cellStyle().regularFont());
    painter->setFont(font);
    painter->setPen(cell.textColor);
    const QString text = QFontMetrics(font).elidedText(*cell.text, Qt::ElideRight, content.width());
    const Qt::Alignment alignment = index.column() == TSFolderOutlineModel::SizeColumn ? Qt::AlignRight : Qt::AlignLeft;
    painter->drawText(content, int(alignment | Qt::AlignVCenter), text);
    painter->restore();
}

int TSFolderCellDelegate::rowHeight(const QFont &regularFont, const QFont &prominentFont, double iconSize)
{
    const double textHeight = std::max(QFontMetricsF(regularFont).height(), QFontMetricsF(prominentFont).height());
    // Taking the taller font gives rows one height whichever font a cell uses. Text heights of
    // 15.2 and 16.3 with an icon of 16 give 17 plus the padding.
    return int(std::ceil(std::max(textHeight, iconSize))) + 2 * CellPadding;
}

QSize TSFolderCellDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int height = rowHeight(m_controller.cellStyle().regularFont(), m_controller.cellStyle().prominentFont(),
                                 m_controller.cellStyle().iconSize());
    const QString identifier = TSFolderOutlineModel::columnIdentifiers().value(index.column());
    // The State column shows no text, so a square cell has room for its icon and padding.
    return QSize(identifier == QLatin1String("State") ? height : 100, height);
}

bool TSFolderCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &,
                                     const QModelIndex &index)
{
    if (!event || event->type() != QEvent::ToolTip)
        return false;
    const TSFolderCell cell = cellAt(m_controller, index);
    if (!cell.toolTip || cell.toolTip->isEmpty()) {
        // Takes away a tooltip left over from another cell; returning true marks the event as
        // handled.
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), *cell.toolTip, view);
    return true;
}
