#pragma once

#include "FolderScopeTestSupport.h"
#include "TSFolderOutlineModel.h"
#include "TSFolderScopeDataControllerDelegate.h"
#include "TSFolderScopeDataSource.h"
#include "TSFolderViewController.h"
#include "TSLOutlineViewSyncScrollingController.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <memory>
#include <utility>

// A data source over rows a test hands it, with every answer settable, and a
// record of the sort requests and stagings it was sent.
class FakeFolderDataSource : public TSFolderScopeDataSource, public TSFolderScopeDataControllerDelegate
{
public:
    TSFolderScopeRowData::Rows rows;
    quint64 countA = 0;
    quint64 countB = 0;
    bool diffsNeeded = false;
    bool diffsPresent = false;
    qint64 type = 0;
    bool ascending = true;
    QList<std::pair<qint64, qint64>> sortRequests;
    bool hasDelegate = false;
    QList<quint64> unfinishedImports;
    QHash<const TSFolderScopeRowData *, TSFolderMergeChoice> possibilities;
    QHash<const TSFolderScopeRowData *, TSFolderMergeChoice> choices;
    // Every staging asked for, in order; each also becomes its rows' choice.
    QList<std::pair<TSFolderMergeChoice, TSFolderScopeRowData::Rows>> stagings;

    qsizetype rootRowCount() const override { return rows.size(); }
    std::shared_ptr<TSFolderScopeRowData> rowDataForRootRow(qsizetype row) const override { return rows.value(row); }
    quint64 rowCountA() const override { return countA; }
    quint64 rowCountB() const override { return countB; }
    bool needsDiffs() const override { return diffsNeeded; }
    bool hasDiffs() const override { return diffsPresent; }
    TSFolderScopeRowData::Rows flatUnfilteredContents() override;
    bool hasFolders() const override;
    qint64 sortType() const override { return type; }
    bool sortAscending() const override { return ascending; }
    void setSortType(qint64 sortType, qint64 sortSelection) override;
    TSFolderMergeChoice mergePossibilityForRowItem(const TSFolderScopeRowData *row) const override
    {
        return possibilities.value(row);
    }
    TSFolderMergeChoice mergeChoiceForRowItem(const TSFolderScopeRowData *row) const override
    {
        return choices.value(row);
    }
    void stageMergeChoice(TSFolderMergeChoice choice, const TSFolderScopeRowData::Rows &rows) override;
    TSFolderScopeDataControllerDelegate *delegate() const override
    {
        return hasDelegate ? const_cast<FakeFolderDataSource *>(this) : nullptr;
    }
    bool hasUnfinishedImportsForPosition(quint64 position) const override
    {
        return unfinishedImports.contains(position);
    }
};

// The two sides of a folder comparison over one model and one synchroniser,
// shown side by side in a window of their own (offscreen unless the test runs
// under a display).
class FolderSides
{
public:
    // Sets the sides up over the data source; the view of each is loaded.
    explicit FolderSides(TSFolderScopeDataSource &dataSource, QSize size = QSize(1000, 400));
    ~FolderSides();

    TSFolderViewController &side(int position) { return position == 0 ? a : b; }
    // The file names of the rows a side shows, top to bottom.
    QStringList shownNames(int position);
    // The shown rows (by position) that are selected on a side.
    QList<int> selectedRows(int position);
    void selectRows(const QList<int> &rows);
    QModelIndex indexOf(const QString &relativePath);

    TSFolderOutlineModel model;
    TSLOutlineViewSyncScrollingController sync;
    TSFolderViewController a;
    TSFolderViewController b;
    // Goes first, with the sides' views.
    QWidget window;
};
