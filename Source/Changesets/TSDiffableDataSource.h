#pragma once

#include "TSDiffableSnapshot.h"

#include <QAbstractListModel>
#include <QList>

#include <functional>

// The item model a table view shows a diffable array controller through:
// one row per section (its header) followed by the section's items. A new
// snapshot becomes row removals, moves and insertions by identifier, and data
// changes for the items it marks for reloading, so a view keeps its scroll
// position and selection across updates. The cell provider supplies what a
// row shows. Main thread only.
class TSDiffableDataSource : public QAbstractListModel
{
    Q_OBJECT

public:
    // A row: a section's header (no item identifier) or one of its items.
    struct Row
    {
        TSDiffableSnapshot::SectionIdentifier section;
        QString itemIdentifier;
        bool isSectionRow() const { return itemIdentifier.isNull(); }
    };
    using CellProvider = std::function<QVariant(const Row &row, int role)>;
    // Fade combined with slide-down: what a changed table animates with.
    static constexpr int DefaultRowAnimation = 33;

    explicit TSDiffableDataSource(CellProvider cellProvider, QObject *parent = nullptr);

    int defaultRowAnimation() const { return m_defaultRowAnimation; }
    void setDefaultRowAnimation(int animation) { m_defaultRowAnimation = animation; }

    void applySnapshot(const TSDiffableSnapshot &snapshot, bool animatingDifferences);
    const QList<Row> &rows() const { return m_rows; }
    qsizetype applyCount() const { return m_applyCount; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // A section's header row is never selectable.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    static QString keyForRow(const Row &row);

    CellProvider m_cellProvider;
    QList<Row> m_rows;
    int m_defaultRowAnimation = 0;
    qsizetype m_applyCount = 0;
};
