#pragma once

#include "TSFolderScopeRowData.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>

#include <memory>
#include <utility>

class TSFolderScopeDataSource;

// The row tree of a folder comparison as the outlines of both sides (and the
// staging gutter) see it: one model shared by them, so that a row has the
// same index everywhere and selection and expansion can be mirrored by index.
// Each index points at its TSFolderScopeRowData; a row's children are counted
// only when a view asks for them, and nothing is drawn from here: each side's
// controller paints its own side's item of the row. The columns are "Name",
// "Date", "Size" and "State".
//
// Owned by whoever sets up the two sides; reads the data source it is given
// (which must outlive it or be cleared first). Main thread only.
class TSFolderOutlineModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, DateColumn, SizeColumn, StateColumn, ColumnCount };
    static const QList<QString> &columnIdentifiers();

    explicit TSFolderOutlineModel(QObject *parent = nullptr);
    ~TSFolderOutlineModel() override;

    TSFolderScopeDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(TSFolderScopeDataSource *dataSource);

    // Reads the data source's rows again. The tree is rebuilt (views lose
    // their expansion) only when the top-level rows are other objects than
    // before; otherwise the views are only told that every row may look different.
    void reloadData();
    // Repaints the rows' cells, without their children.
    void reloadDataForRowItems(const TSFolderScopeRowData::Rows &rows);

    // Null for the root and for an index of another model.
    TSFolderScopeRowData *rowItem(const QModelIndex &index) const;
    std::shared_ptr<TSFolderScopeRowData> sharedRowItem(const QModelIndex &index) const;
    // The index of the row, or of the row the model shows for the same two
    // items (a filtered copy stands for its original), among the top-level
    // rows and the children read so far; invalid otherwise.
    QModelIndex indexForRowItem(const TSFolderScopeRowData *row, int column = 0) const;
    // The same, but only among the rows read so far: reads no children. A
    // row not read yet has never had an index, so no view holds it expanded.
    QModelIndex indexForReadRowItem(const TSFolderScopeRowData *row) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Placement
    {
        TSFolderScopeRowData *parent = nullptr;
        int row = 0;
    };

    using ItemPair = std::pair<const void *, const void *>;
    static ItemPair itemPair(const TSFolderScopeRowData &row);
    void place(const std::shared_ptr<TSFolderScopeRowData> &row, TSFolderScopeRowData *parent, int index) const;
    void readRootRows();
    // The model's own row for the row (itself, or the row of the same two items); null when it has none.
    const TSFolderScopeRowData *placedRow(const TSFolderScopeRowData *row) const;
    // The children of a row, read from the row the first time they are asked for.
    const TSFolderScopeRowData::Rows &childrenOf(TSFolderScopeRowData *row) const;

    TSFolderScopeDataSource *m_dataSource = nullptr;
    TSFolderScopeRowData::Rows m_rootRows;
    // Where each row handed out sits; filled as children are read.
    mutable QHash<const TSFolderScopeRowData *, Placement> m_placements;
    mutable QHash<const TSFolderScopeRowData *, TSFolderScopeRowData::Rows> m_children;
    mutable QHash<ItemPair, TSFolderScopeRowData *> m_rowsByItems;
};
