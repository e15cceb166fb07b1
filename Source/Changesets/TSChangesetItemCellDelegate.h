#pragma once

#include "TSChangesetItem.h"

#include <QStyledItemDelegate>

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
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index) override;

private:
    void paintHeader(QPainter *painter, const QStyleOptionViewItem &option, const QString &title) const;

    ItemForIndex m_itemForIndex;
    IsModified m_isModified;
    qint64 m_rowSize = 2;
};
