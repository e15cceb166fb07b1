#pragma once

#include <QRect>
#include <QStyledItemDelegate>

class TSFolderViewController;

// Paints the cells of one folder side's outline from what its controller
// works out for each (TSFolderCell): the icon at the controller's icon size,
// then the text, elided at the end; shows the cell's tooltip. No widget per
// cell, so that large trees cost only what is on screen. Main thread only.
class TSFolderCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Between the icon, the text and the cell's edges.
    static constexpr int CellPadding = 3;
    // Every row of a folder outline (and of the staging gutter) has one height: the taller of the fonts and the icon,
    // padded.
    static int rowHeight(const QFont &regularFont, const QFont &prominentFont, double iconSize);
    // Where a cell's icon is drawn inside the cell.
    static QRect iconRectInCell(const QRect &cellRect, int iconSize);
    explicit TSFolderCellDelegate(TSFolderViewController &controller, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    TSFolderViewController &m_controller;
};
