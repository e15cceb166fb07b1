#pragma once

#include "TSLGitHistoryTableEntry.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include <memory>

// The rows of a history table: section headers (a title, no entry) and
// entries, one column. The widgets that show them are the table's. Main thread.
class TSLGitHistoryTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int HeaderRowHeight = 24;
    static constexpr int EntryRowHeight = 70;

    struct Row
    {
        QString title;
        std::shared_ptr<TSLGitHistoryTableEntry> entry;
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<Row> &rows);
    void appendRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }
    QList<std::shared_ptr<TSLGitHistoryTableEntry>> entries() const;
    // -1 for an entry without a row; found by its version.
    int rowForEntry(const std::shared_ptr<TSLGitHistoryTableEntry> &entry) const;
    int rowForHistoryItem(const TSLGitHistoryItem &item) const;
    // Null for a header row or a row outside the table.
    std::shared_ptr<TSLGitHistoryTableEntry> entryForRow(int row) const;
    void reloadRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<Row> m_rows;
    QHash<TSLGitHistoryItem, int> m_rowByItem;
};
