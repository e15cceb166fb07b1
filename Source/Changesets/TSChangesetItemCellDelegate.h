#pragma once

#include "TSChangesetItem.h"

#include <QStyledItemDelegate>

class TSChangesetItemCellView;

#include <functional>

// Paints the rows of a changeset's file list without a widget per row: a
// file row through TSChangesetItemCellView (symbol, name, italic while
// edited), a directory header row as its title, the null row of an unnamed
// section as nothing. Rows are told apart by the item the list gives for
// them. Main thread only.
class TSChangesetItemCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using ItemForIndex = std::function<TSChangesetItem::Pointer(const QModelIndex &index)>;
    using IsModified = std::function<bool(const TSChangesetItem::Pointer &item)>;

    TSChangesetItemCellDelegate(ItemForIndex itemForIndex, IsModified isModified, QObject *parent = nullptr);

    qint64 rowSize() const { return m_rowSize; }
    void setRowSize(qint64 rowSize) { m_rowSize = rowSize; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
    // Where a row of the rectangle shows its symbol of the given side: the
    // Quick Look panel opens from there.
    static QRect symbolFrameInRow(const QRect &rowRect, int imageSide)
    {
        return rowLayout(rowRect, imageSide).imageRect;
    }

protected:
    // Draws the row's status symbol in its frame; a subclass may blend in another look.
    virtual void drawSymbol(QPainter *painter, const QRect &imageRect, const QModelIndex &index,
                            const TSChangesetItemCellView &cell, int imageSide) const;
    // Where the symbol and the name of a row stand, for an item's cell.
    struct RowLayout
    {
        QRect imageRect;
        QRect textRect;
        int imageSide = 0;
    };
    static RowLayout rowLayout(const QRect &rect, int imageSide);
    // The row's background and selection, drawn as the style draws an item view row.
    static void drawRowBackground(QPainter *painter, const QStyleOptionViewItem &option);

private:
    void paintHeader(QPainter *painter, const QStyleOptionViewItem &option, const QString &title) const;

    ItemForIndex m_itemForIndex;
    IsModified m_isModified;
    qint64 m_rowSize = 2;
};
