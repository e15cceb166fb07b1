/*
 * Turns a snapshot of sections into a flat one-column table and keeps that table in step as new
 * snapshots arrive. applySnapshot() flattens the snapshot, edits the held rows by entry identity,
 * and then names the rows whose views need filling again through rowsNeedConfiguration. Lookups go
 * from a row to its entry or section, or back from an entry or section to a row. What can be
 * selected is settled in flags(), which asks the rule set from outside.
 */
#include "TSLWelcomeRepositoryDetailDataSource.h"

const TSLWelcomeRepositoryDetailSnapshot::Section *
TSLWelcomeRepositoryDetailSnapshot::sectionWithIdentifier(const QString &identifier) const
{
    for (const Section &section : sections) {
        if (section.identifier == identifier)
            return &section;
    }
    return nullptr;
}

qsizetype TSLWelcomeRepositoryDetailSnapshot::numberOfItems() const
{
    qsizetype count = 0;
    for (const Section &section : sections)
        count += section.items.size();
    return count;
}

bool TSLWelcomeRepositoryDetailDataSource::Row::isSameRow(const Row &other) const
{
    // Headers match by section name, and a header never matches an entry. Entry rows compare by
    // identity alone and leave their section out of it.
    if (isHeader() || other.isHeader())
        return isHeader() && other.isHeader() && section == other.section;
    return entry->hash() == other.entry->hash() && entry->isEqualToEntry(*other.entry);
}

TSLWelcomeRepositoryDetailDataSource::TSLWelcomeRepositoryDetailDataSource(QObject *parent)
    : QAbstractTableModel(parent)
{
}

QList<TSLWelcomeRepositoryDetailDataSource::Row>
TSLWelcomeRepositoryDetailDataSource::rowsForSnapshot(const TSLWelcomeRepositoryDetailSnapshot &snapshot)
{
    QList<Row> rows;
    for (const TSLWelcomeRepositoryDetailSnapshot::Section &section : snapshot.sections) {
        rows.append({section.identifier, nullptr});
        for (const TSLWelcomeRepositoryDetailEntry::Pointer &item : section.items)
            rows.append({section.identifier, item});
    }
    return rows;
}

static int detailRowIndexFrom(const QList<TSLWelcomeRepositoryDetailDataSource::Row> &rows, int from,
                              const TSLWelcomeRepositoryDetailDataSource::Row &row)
{
    for (int index = from; index < rows.size(); ++index) {
        if (rows.at(index).isSameRow(row))
            return index;
    }
    return -1;
}

// Edits m_rows in steps that are each announced to the view. With [H, A, B] held and [H, B, C]
// wanted, A is removed, B then already stands at place 1, and C is inserted at 2. Going from [H,
// A, B] to [H, B, A] takes one move from 2 to 1. Rows are taken to be distinct within a snapshot,
// since matching goes by identity.
void TSLWelcomeRepositoryDetailDataSource::applySnapshot(const TSLWelcomeRepositoryDetailSnapshot &snapshot)
{
    // Stored before any row changes, so a slot run by the row signals below already reads the new
    // sections.
    m_snapshot = snapshot;
    const QList<Row> target = rowsForSnapshot(snapshot);
    // Rows that go, bottom up in runs.
    for (int index = int(m_rows.size()) - 1; index >= 0;) {
        if (detailRowIndexFrom(target, 0, m_rows.at(index)) >= 0) {
            --index;
            continue;
        }
        // The run grows upwards so that neighbours leave in one step; the rows still to be visited
        // lie above it and keep their indexes.
        int first = index;
        while (first > 0 && detailRowIndexFrom(target, 0, m_rows.at(first - 1)) < 0)
            --first;
        beginRemoveRows({}, first, index);
        m_rows.remove(first, index - first + 1);
        endRemoveRows();
        index = first - 1;
    }
    // Then each place in turn: the row already there, a row moved up, or a new one.
    QList<int> changed;
    for (int place = 0; place < target.size(); ++place) {
        const Row &wanted = target.at(place);
        if (place < m_rows.size() && m_rows.at(place).isSameRow(wanted)) {
            // Same identity but another entry object, so the place is noted for refilling. A
            // header has a null entry on both sides and is not noted when it stays put.
            if (m_rows.at(place).entry != wanted.entry)
                changed.append(place);
            m_rows[place] = wanted;
            continue;
        }
        // Places before this one are settled, so the search starts after it. Later moves and
        // inserts happen further down, which keeps the noted indexes valid until the signal.
        const int found = detailRowIndexFrom(m_rows, place + 1, wanted);
        if (found >= 0) {
            beginMoveRows({}, found, found, {}, place);
            m_rows.move(found, place);
            endMoveRows();
            m_rows[place] = wanted;
            changed.append(place);
            continue;
        }
        beginInsertRows({}, place, place);
        m_rows.insert(place, wanted);
        endInsertRows();
    }
    // The same identity may stand for a fresh entry object: its row shows the new one.
    if (!changed.isEmpty())
        emit rowsNeedConfiguration(changed);
}

TSLWelcomeRepositoryDetailEntry::Pointer TSLWelcomeRepositoryDetailDataSource::entryForRow(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).entry : nullptr;
}

QString TSLWelcomeRepositoryDetailDataSource::sectionForRow(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).section : QString();
}

int TSLWelcomeRepositoryDetailDataSource::rowForEntry(const TSLWelcomeRepositoryDetailEntry &entry) const
{
    // Matches by identity, so an entry taken from an older snapshot still finds its present row.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).entry && m_rows.at(row).entry->isEqualToEntry(entry))
            return row;
    }
    return -1;
}

int TSLWelcomeRepositoryDetailDataSource::rowForSection(const QString &section) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).isHeader() && m_rows.at(row).section == section)
            return row;
    }
    return -1;
}

void TSLWelcomeRepositoryDetailDataSource::reloadRows(const QList<int> &rows)
{
    for (int row : rows) {
        if (row >= 0 && row < m_rows.size())
            emit dataChanged(index(row, 0), index(row, 0));
    }
    // The list is passed on whole, including rows out of range that got no dataChanged, so a
    // receiver has to cope with them.
    emit rowsNeedConfiguration(rows);
}

int TSLWelcomeRepositoryDetailDataSource::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TSLWelcomeRepositoryDetailDataSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant TSLWelcomeRepositoryDetailDataSource::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return row.isHeader() ? row.section : row.entry->displayName();
    return {};
}

Qt::ItemFlags TSLWelcomeRepositoryDetailDataSource::flags(const QModelIndex &index) const
{
    // A header or an invalid index has no entry and can't be selected. The rule is asked on each
    // call, so nothing has to be updated here when its answer changes.
    const TSLWelcomeRepositoryDetailEntry::Pointer entry = entryForRow(index.row());
    if (!entry)
        return Qt::ItemIsEnabled;
    if (m_selectableRule && !m_selectableRule(*entry))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
