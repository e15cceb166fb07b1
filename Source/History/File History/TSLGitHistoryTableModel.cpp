/*
 * Holds a history table's header and entry rows, with a hash from each entry's version to its row
 * so that lookups need no scan. setRows replaces the list inside a model reset, while appendRows
 * extends it inside a row insertion, which leaves the earlier rows and their widgets in place.
 * Both have to keep the list and the hash in step, since the row lookups read the hash alone.
 */
#include "TSLGitHistoryTableModel.h"

#include <QSize>

void TSLGitHistoryTableModel::setRows(const QList<Row> &rows)
{
    beginResetModel();
    m_rows = rows;
    m_rowByItem.clear();
    m_rowByItem.reserve(rows.size());
    // Headers get no place in the hash. A version listed twice maps to the later of its rows,
    // because insert replaces the earlier value.
    for (int row = 0; row < rows.size(); ++row)
        if (rows.at(row).entry)
            m_rowByItem.insert(rows.at(row).entry->historyItem(), row);
    endResetModel();
}

void TSLGitHistoryTableModel::appendRows(const QList<Row> &rows)
{
    if (rows.isEmpty())
        return;
    const int first = int(m_rows.size());
    // Qt takes the last row inclusively: 3 rows added to 10 give 10 and 12. An empty batch would
    // put the last row before the first, hence the return above.
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    m_rows += rows;
    // Grown as it fills, the table would hash every item again at each growth.
    m_rowByItem.reserve(m_rows.size());
    for (int row = first; row < m_rows.size(); ++row)
        if (m_rows.at(row).entry)
            m_rowByItem.insert(m_rows.at(row).entry->historyItem(), row);
    endInsertRows();
}

QList<std::shared_ptr<TSLGitHistoryTableEntry>> TSLGitHistoryTableModel::entries() const
{
    QList<std::shared_ptr<TSLGitHistoryTableEntry>> entries;
    for (const Row &row : m_rows)
        if (row.entry)
            entries.append(row.entry);
    return entries;
}

int TSLGitHistoryTableModel::rowForEntry(const std::shared_ptr<TSLGitHistoryTableEntry> &entry) const
{
    return entry ? rowForHistoryItem(entry->historyItem()) : -1;
}

int TSLGitHistoryTableModel::rowForHistoryItem(const TSLGitHistoryItem &item) const
{
    return m_rowByItem.value(item, -1);
}

std::shared_ptr<TSLGitHistoryTableEntry> TSLGitHistoryTableModel::entryForRow(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).entry : nullptr;
}

void TSLGitHistoryTableModel::reloadRow(int row)
{
    emit dataChanged(index(row, 0), index(row, 0));
}

int TSLGitHistoryTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TSLGitHistoryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant TSLGitHistoryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == Qt::SizeHintRole)
        return QSize(0, row.entry ? EntryRowHeight : HeaderRowHeight);
    if (role == Qt::AccessibleTextRole)
        return row.entry ? row.entry->description() : row.title;
    return {};
}

Qt::ItemFlags TSLGitHistoryTableModel::flags(const QModelIndex &index) const
{
    // Header rows cannot be selected.
    return entryForRow(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}
