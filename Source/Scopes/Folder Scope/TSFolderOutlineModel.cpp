/*
 * Turns the rows of a folder comparison's data source into a Qt item tree that several views can
 * share. Top-level rows are read during a model reset; children are read from their row when first
 * asked for and then kept until the next reset. Each row read is recorded with its parent and
 * position, and that record answers the questions Qt asks about parents and indexes. Indexes carry
 * a bare row pointer, so the lists kept here must hold the rows for as long as indexes to them are
 * in use. Const queries fill the shared tables, which is why those are mutable.
 */
#include "TSFolderOutlineModel.h"

#include "TSFolderScopeDataSource.h"

// The order must match the Column enum. These are fixed keys, unlike the translated titles of
// headerData(): the second is "Date" here and "Date Modified" there.
const QList<QString> &TSFolderOutlineModel::columnIdentifiers()
{
    static const QList<QString> identifiers
        = {QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("Size"), QStringLiteral("State")};
    return identifiers;
}

TSFolderOutlineModel::TSFolderOutlineModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

TSFolderOutlineModel::~TSFolderOutlineModel() = default;

// Replacing the source is a full reset, so views drop their indexes before the old rows go. Null
// leaves the model empty.
void TSFolderOutlineModel::setDataSource(TSFolderScopeDataSource *dataSource)
{
    beginResetModel();
    m_dataSource = dataSource;
    readRootRows();
    endResetModel();
}

// Rows count as the same when both item addresses are equal, not when their names match. A missing
// side contributes a null pointer to the pair.
TSFolderOutlineModel::ItemPair TSFolderOutlineModel::itemPair(const TSFolderScopeRowData &row)
{
    return {row.fileRepA().get(), row.fileRepB().get()};
}

// Both tables are filled together so that a row can be found by its own address or by its two
// items. If two rows share a pair, the one placed last answers the lookup by items.
void TSFolderOutlineModel::place(const std::shared_ptr<TSFolderScopeRowData> &row, TSFolderScopeRowData *parent,
                                 int index) const
{
    m_placements.insert(row.get(), {parent, index});
    m_rowsByItems.insert(itemPair(*row), row.get());
}

// Call this only between beginResetModel() and endResetModel(): clearing the lists lets go of the
// rows that existing indexes point at.
void TSFolderOutlineModel::readRootRows()
{
    m_rootRows.clear();
    m_placements.clear();
    m_children.clear();
    m_rowsByItems.clear();
    if (!m_dataSource)
        return;
    const qsizetype count = m_dataSource->rootRowCount();
    m_rootRows.reserve(count);
    for (qsizetype row = 0; row < count; ++row) {
        auto rowData = m_dataSource->rowDataForRootRow(row);
        // Reading stops at a missing row instead of skipping it, so a row's recorded position
        // stays equal to its place in m_rootRows.
        if (!rowData)
            break;
        place(rowData, nullptr, int(row));
        m_rootRows.append(std::move(rowData));
    }
}

// Compares row objects by address and in order, so an equal-looking but newly made row counts as
// different. No data source counts as zero rows and matches an empty model.
static bool sameRows(const TSFolderScopeRowData::Rows &rows, const TSFolderScopeDataSource *dataSource)
{
    const qsizetype count = dataSource ? dataSource->rootRowCount() : 0;
    if (count != rows.size())
        return false;
    for (qsizetype row = 0; row < count; ++row) {
        if (dataSource->rowDataForRootRow(row) != rows[row])
            return false;
    }
    return true;
}

void TSFolderOutlineModel::reloadData()
{
    if (sameRows(m_rootRows, m_dataSource)) {
        // Fonts, colours or sizes may have changed: the views lay out again and keep their expansion.
        emit layoutAboutToBeChanged();
        emit layoutChanged();
        return;
    }
    beginResetModel();
    readRootRows();
    endResetModel();
}

// Finding a row may read its parent's children. Rows the model cannot find are passed over. The
// signal covers the whole row, from the name to the state column.
void TSFolderOutlineModel::reloadDataForRowItems(const TSFolderScopeRowData::Rows &rows)
{
    for (const auto &row : rows) {
        const QModelIndex first = indexForRowItem(row.get(), 0);
        if (first.isValid())
            emit dataChanged(first, first.siblingAtColumn(ColumnCount - 1));
    }
}

TSFolderScopeRowData *TSFolderOutlineModel::rowItem(const QModelIndex &index) const
{
    // The pointer in another model's index may be of any type, so the cast below is valid only for
    // this model's own indexes.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<TSFolderScopeRowData *>(index.internalPointer());
}

// An index holds only a bare pointer, so the owning pointer is fetched from the list the row sits
// in: its parent's children, or the top-level rows when it has no parent.
std::shared_ptr<TSFolderScopeRowData> TSFolderOutlineModel::sharedRowItem(const QModelIndex &index) const
{
    const TSFolderScopeRowData *row = rowItem(index);
    if (!row)
        return nullptr;
    const Placement placement = m_placements.value(row);
    const TSFolderScopeRowData::Rows &siblings = placement.parent ? childrenOf(placement.parent) : m_rootRows;
    return siblings.value(placement.row);
}

// Looks for the row itself, then for one with the same two items, then climbs to the nearest
// ancestor the model knows and reads downwards from there. For a copy of a/b/c when only a has
// been read, c asks for b and b asks for a; a's children are read, which places b, then b's
// children, which places c.
const TSFolderScopeRowData *TSFolderOutlineModel::placedRow(const TSFolderScopeRowData *row) const
{
    if (m_placements.contains(row))
        return row;
    if (const TSFolderScopeRowData *same = m_rowsByItems.value(itemPair(*row)))
        return same;
    // Not read yet: its parent's children are read, when the parent is a row of the model.
    const auto parent = row->parent();
    const TSFolderScopeRowData *placedParent = parent ? placedRow(parent.get()) : nullptr;
    if (!placedParent)
        return nullptr;
    // Called for its side effect: reading the children enters them in m_rowsByItems, where the
    // next line looks.
    childrenOf(const_cast<TSFolderScopeRowData *>(placedParent));
    return m_rowsByItems.value(itemPair(*row));
}

// The index carries the model's own row, not the one passed in, so a copy and its original give
// equal indexes.
QModelIndex TSFolderOutlineModel::indexForRowItem(const TSFolderScopeRowData *row, int column) const
{
    row = row ? placedRow(row) : nullptr;
    const auto found = row ? m_placements.constFind(row) : m_placements.constEnd();
    if (found == m_placements.constEnd())
        return {};
    return createIndex(found->row, column, const_cast<TSFolderScopeRowData *>(row));
}

QModelIndex TSFolderOutlineModel::indexForReadRowItem(const TSFolderScopeRowData *row) const
{
    if (!row)
        return {};
    const TSFolderScopeRowData *placed = m_placements.contains(row) ? row : m_rowsByItems.value(itemPair(*row));
    const auto found = placed ? m_placements.constFind(placed) : m_placements.constEnd();
    if (found == m_placements.constEnd())
        return {};
    return createIndex(found->row, 0, const_cast<TSFolderScopeRowData *>(placed));
}

// A row without contents is stored with an empty list, so it is not asked again. The reference
// points into m_children: use it before anything that may read another row's children, since an
// insertion can move the entries.
const TSFolderScopeRowData::Rows &TSFolderOutlineModel::childrenOf(TSFolderScopeRowData *row) const
{
    auto found = m_children.find(row);
    if (found != m_children.end())
        return *found;
    TSFolderScopeRowData::Rows children = row->contents().value_or(TSFolderScopeRowData::Rows());
    for (int index = 0; index < children.size(); ++index)
        place(children[index], row, index);
    return *m_children.insert(row, std::move(children));
}

QModelIndex TSFolderOutlineModel::index(int row, int column, const QModelIndex &parent) const
{
    // Only column 0 has children, as is usual in Qt trees; a parent index in another column gets
    // none.
    if (row < 0 || column < 0 || column >= ColumnCount || (parent.isValid() && parent.column() != 0))
        return {};
    TSFolderScopeRowData *parentRow = rowItem(parent);
    const TSFolderScopeRowData::Rows &rows = parentRow ? childrenOf(parentRow) : m_rootRows;
    if (row >= rows.size())
        return {};
    return createIndex(row, column, rows[row].get());
}

// Top-level rows were placed with a null parent and give the invalid index, Qt's root. Other
// parents are returned in column 0, the column their children hang from.
QModelIndex TSFolderOutlineModel::parent(const QModelIndex &child) const
{
    const TSFolderScopeRowData *row = rowItem(child);
    if (!row)
        return {};
    TSFolderScopeRowData *parentRow = m_placements.value(row).parent;
    return parentRow ? indexForRowItem(parentRow) : QModelIndex();
}

// Asking for a folder's count reads its children, so a caller that only needs to know whether it
// can open should use hasChildren().
int TSFolderOutlineModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_rootRows.size());
    if (parent.column() != 0)
        return 0;
    TSFolderScopeRowData *row = rowItem(parent);
    return row ? int(childrenOf(row).size()) : 0;
}

int TSFolderOutlineModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

// An empty folder answers true here while its rowCount() is 0.
bool TSFolderOutlineModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return !m_rootRows.isEmpty();
    const TSFolderScopeRowData *row = rowItem(parent);
    // A folder on either side expands on both, even before its children are read.
    return parent.column() == 0 && row && row->isRepresentingDirectory();
}

QVariant TSFolderOutlineModel::data(const QModelIndex &index, int role) const
{
    // The name serves keyboard search and accessibility; the cells are painted by each side.
    const TSFolderScopeRowData *row = rowItem(index);
    if (!row || role != Qt::DisplayRole || index.column() != NameColumn)
        return {};
    return row->fileName();
}

QVariant TSFolderOutlineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return tr("Name");
    case DateColumn:
        return tr("Date Modified");
    case SizeColumn:
        return tr("Size");
    case StateColumn:
        return tr("State");
    default:
        return {};
    }
}

Qt::ItemFlags TSFolderOutlineModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Items are not marked as drop targets, because TSFolderOutlineView handles the drag events
    // itself and asks its delegate instead of these flags.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}
