#pragma once

#include "TSLWelcomeRepositoryDetailEntry.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// The sections and rows of a repository's detail page, in order.
struct TSLWelcomeRepositoryDetailSnapshot
{
    struct Section
    {
        QString identifier;
        QList<TSLWelcomeRepositoryDetailEntry::Pointer> items;
    };
    QList<Section> sections;

    const Section *sectionWithIdentifier(const QString &identifier) const;
    bool hasSection(const QString &identifier) const { return sectionWithIdentifier(identifier); }
    qsizetype numberOfItems() const;
};

// The detail page's table: one header row per section, then the section's
// entries. Applying a snapshot removes, moves and inserts rows by the
// entries' identity, so rows that stay keep their views. Main thread only.
class TSLWelcomeRepositoryDetailDataSource : public QAbstractTableModel
{
    Q_OBJECT

public:
    // A header row has a section and no entry.
    struct Row
    {
        QString section;
        TSLWelcomeRepositoryDetailEntry::Pointer entry;

        bool isHeader() const { return !entry; }
        bool isSameRow(const Row &other) const;
    };
    using SelectableRule = std::function<bool(const TSLWelcomeRepositoryDetailEntry &entry)>;

    explicit TSLWelcomeRepositoryDetailDataSource(QObject *parent = nullptr);

    const TSLWelcomeRepositoryDetailSnapshot &snapshot() const { return m_snapshot; }
    void applySnapshot(const TSLWelcomeRepositoryDetailSnapshot &snapshot);
    static QList<Row> rowsForSnapshot(const TSLWelcomeRepositoryDetailSnapshot &snapshot);
    const QList<Row> &rows() const { return m_rows; }
    // Null for a header row or an invalid row.
    TSLWelcomeRepositoryDetailEntry::Pointer entryForRow(int row) const;
    QString sectionForRow(int row) const;
    int rowForEntry(const TSLWelcomeRepositoryDetailEntry &entry) const;
    int rowForSection(const QString &section) const;
    void setSelectableRule(SelectableRule rule) { m_selectableRule = std::move(rule); }
    // Tells the view the rows changed in place (counts, titles, dates).
    void reloadRows(const QList<int> &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void rowsNeedConfiguration(const QList<int> &rows);

private:
    TSLWelcomeRepositoryDetailSnapshot m_snapshot;
    QList<Row> m_rows;
    SelectableRule m_selectableRule;
};
