/*
 * Answers for the folder scope's data source from plain fields a test sets, and shows both sides
 * of a comparison over it. Sort requests and stagings are recorded as they arrive. The window
 * helper ties two view controllers to one outline model and one scroll synchroniser, then
 * translates between shown positions, file names, paths and model indexes.
 */
#include "FolderSidesFixture.h"

#include "FolderComparisonTestSupport.h"
#include "TSFolderOutlineView.h"
#include "TSFolderView.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>

#include <algorithm>

TSFolderScopeRowData::Rows FakeFolderDataSource::flatUnfilteredContents()
{
    TSFolderScopeRowData::Rows flat = rows;
    for (const auto &row : rows)
        flat += row->flatContents();
    return flat;
}

bool FakeFolderDataSource::hasFolders() const
{
    // Looks at the root rows alone, which is enough because a nested row implies a folder above
    // it.
    return std::any_of(rows.begin(), rows.end(), [](const auto &row) { return row->isRepresentingDirectory(); });
}

void FakeFolderDataSource::setSortType(qint64 sortType, qint64 sortSelection)
{
    sortRequests.append({sortType, sortSelection});
    // Asking again for the current type flips the direction; a new type keeps the direction in
    // force.
    if (sortType == type)
        ascending = !ascending;
    type = sortType;
}

void FakeFolderDataSource::stageMergeChoice(TSFolderMergeChoice choice, const TSFolderScopeRowData::Rows &rows)
{
    stagings.append({choice, rows});
    // Keyed by the row's address: a row staged twice keeps the later choice, and rows built afresh
    // start without one.
    for (const auto &row : rows)
        choices[row.get()] = choice;
}

FolderSides::FolderSides(TSFolderScopeDataSource &dataSource, QSize size)
{
    model.setDataSource(&dataSource);
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (auto [controller, position] : {std::pair{&a, 0}, std::pair{&b, 1}}) {
        controller->setPosition(position);
        controller->setDataSource(&dataSource);
        controller->setOutlineModel(&model);
        controller->setSyncController(&sync);
        layout->addWidget(controller->view());
    }
    a.setSiblingViewController(&b);
    b.setSiblingViewController(&a);
    window.resize(size);
    window.show();
    // The sides load their rows only once both have the model, the synchroniser and their sibling.
    a.reloadData();
    b.reloadData();
}

FolderSides::~FolderSides()
{
    a.removeObservations();
    b.removeObservations();
}

QStringList FolderSides::shownNames(int position)
{
    QStringList names;
    for (const QModelIndex &index : side(position).outlineView()->visibleRows())
        names << model.rowItem(index)->fileName();
    return names;
}

QList<int> FolderSides::selectedRows(int position)
{
    TSFolderOutlineView *outline = side(position).outlineView();
    QList<int> rows;
    const QModelIndexList shown = outline->visibleRows();
    for (int row = 0; row < shown.size(); ++row) {
        // Selection is asked by the row number below the index's own parent, while the result
        // holds the position among all shown rows; the two differ for nested rows.
        if (outline->selectionModel()->isRowSelected(shown[row].row(), shown[row].parent()))
            rows << row;
    }
    return rows;
}

void FolderSides::selectRows(const QList<int> &rows)
{
    TSFolderOutlineView *outline = a.outlineView();
    const QModelIndexList shown = outline->visibleRows();
    QItemSelection selection;
    // Each position must lie within the rows that side A shows.
    for (int row : rows)
        selection.select(shown[row], shown[row]);
    outline->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QModelIndex FolderSides::indexOf(const QString &relativePath)
{
    // Searches the unfiltered rows at every depth; an unknown path gives an invalid index.
    for (const auto &row : model.dataSource()->flatUnfilteredContents()) {
        if (rowPath(*row) == relativePath)
            return model.indexForRowItem(row.get());
    }
    return {};
}
