/*
 * Keeps a flat list of rows in step with the latest snapshot by comparing text keys. Applying a
 * snapshot flattens it, removes the rows whose key is gone, walks the new positions to move or
 * insert the others, and announces reloads last. Changes that shift rows are made between the
 * matching begin and end calls, so an attached view finds the model and its signals in agreement
 * at each step.
 */
#include "TSDiffableDataSource.h"

#include <QHash>
#include <QSet>

TSDiffableDataSource::TSDiffableDataSource(CellProvider cellProvider, QObject *parent)
    : QAbstractListModel(parent)
    , m_cellProvider(std::move(cellProvider))
{
}

// Section rows and item rows never share a key: identifiers are the items' own texts.
QString TSDiffableDataSource::keyForRow(const Row &row)
{
    // The section object's address makes the key, so two sections with equal contents still count
    // as different rows; a null section's key ends in "section:0".
    if (row.isSectionRow())
        return QStringLiteral("\x01section:%1").arg(quintptr(row.section.get()), 0, 16);
    return row.itemIdentifier;
}

static QList<TSDiffableDataSource::Row> rowsOfSnapshot(const TSDiffableSnapshot &snapshot)
{
    QList<TSDiffableDataSource::Row> rows;
    for (const TSDiffableSnapshot::Section &section : snapshot.sections()) {
        rows.append({section.identifier, QString()});
        for (const QString &identifier : section.itemIdentifiers)
            rows.append({section.identifier, identifier});
    }
    return rows;
}

void TSDiffableDataSource::applySnapshot(const TSDiffableSnapshot &snapshot, bool)
{
    ++m_applyCount;
    const QList<Row> newRows = rowsOfSnapshot(snapshot);
    QHash<QString, qsizetype> newPositions;
    for (qsizetype row = 0; row < newRows.size(); ++row)
        newPositions.insert(keyForRow(newRows[row]), row);

    // Rows that are gone, from the bottom up so the indexes ahead stay valid.
    for (qsizetype row = m_rows.size() - 1; row >= 0; --row) {
        if (newPositions.contains(keyForRow(m_rows[row])))
            continue;
        // Neighbouring rows that are gone leave in one removal: with B and C gone from A, B, C, D,
        // row is 2 and first becomes 1, so rows 1 to 2 go together and the loop continues at 0.
        qsizetype first = row;
        while (first > 0 && !newPositions.contains(keyForRow(m_rows[first - 1])))
            --first;
        beginRemoveRows(QModelIndex(), int(first), int(row));
        m_rows.remove(first, row - first + 1);
        endRemoveRows();
        row = first;
    }

    // Then each new position in turn: the row is already there, moves up from further down, or is new.
    QSet<QString> present;
    for (const Row &row : std::as_const(m_rows))
        present.insert(keyForRow(row));
    for (qsizetype row = 0; row < newRows.size(); ++row) {
        const QString key = keyForRow(newRows[row]);
        if (row < m_rows.size() && keyForRow(m_rows[row]) == key) {
            m_rows[row] = newRows[row];
            continue;
        }
        // Positions before row are settled, so only later ones are searched. From A, B, C to C, A,
        // B this finds C at 2 and moves it to 0; A and B then match where they stand.
        qsizetype current = -1;
        for (qsizetype later = row + 1; present.contains(key) && later < m_rows.size(); ++later) {
            if (keyForRow(m_rows[later]) == key) {
                current = later;
                break;
            }
        }
        if (current < 0) {
            beginInsertRows(QModelIndex(), int(row), int(row));
            m_rows.insert(row, newRows[row]);
            endInsertRows();
            continue;
        }
        beginMoveRows(QModelIndex(), int(current), int(current), QModelIndex(), int(row));
        m_rows.move(current, row);
        // The key is unchanged, but the item may now belong to another section, so the whole row
        // is replaced.
        m_rows[row] = newRows[row];
        endMoveRows();
    }

    // Reloads come last so that the announced indexes are the final positions.
    const QSet<QString> reloaded(snapshot.reloadedItemIdentifiers().begin(), snapshot.reloadedItemIdentifiers().end());
    for (qsizetype row = 0; row < m_rows.size() && !reloaded.isEmpty(); ++row) {
        if (!m_rows[row].isSectionRow() && reloaded.contains(m_rows[row].itemIdentifier))
            emit dataChanged(index(int(row)), index(int(row)));
    }
}

int TSDiffableDataSource::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TSDiffableDataSource::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || !m_cellProvider)
        return QVariant();
    return m_cellProvider(m_rows[index.row()], role);
}

Qt::ItemFlags TSDiffableDataSource::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    if (m_rows[index.row()].isSectionRow())
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
