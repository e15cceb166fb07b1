/*
 * Links one side's outline header with the data source's sort and the date format. A header click
 * goes to the data source first, and the arrow is then set from what the data source reports.
 */
#include "TSFolderSideColumns.h"

#include "TSFolderOutlineModel.h"
#include "TSFolderOutlineView.h"
#include "TSFolderScopeDataSource.h"
#include "TSFolderViewController.h"

#include <QHeaderView>

// Date and Size get widths fitted by the cell style, while State starts at this fixed one.
static constexpr int InitialStateColumnWidth = 44;

TSFolderSideColumns::TSFolderSideColumns(TSFolderViewController &side)
    : m_side(side)
{
}

// Call it once per outline, since each call adds further connections. The lambdas use this object,
// so it must live as long as the side that serves as their context.
void TSFolderSideColumns::attach(TSFolderOutlineView *outline)
{
    TSFolderCellStyle &style = m_side.cellStyle();
    QHeaderView *header = outline->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(TSFolderOutlineModel::DateColumn,
                          style.fittingDateColumnWidth(header->sectionSizeHint(TSFolderOutlineModel::DateColumn)));
    header->resizeSection(TSFolderOutlineModel::SizeColumn,
                          style.fittingSizeColumnWidth(header->sectionSizeHint(TSFolderOutlineModel::SizeColumn)));
    header->resizeSection(TSFolderOutlineModel::StateColumn, InitialStateColumnWidth);
    // Connected after the widths are set, so the initial sizing does not run columnDidResize.
    QObject::connect(header, &QHeaderView::sectionClicked, &m_side, [this](int column) { sortByColumn(column); });
    QObject::connect(header, &QHeaderView::sectionResized, &m_side,
                     [this](int column, int, int width) { columnDidResize(column, width); });
}

void TSFolderSideColumns::reflectDataSourceSort(TSFolderOutlineView *outline)
{
    TSFolderScopeDataSource *dataSource = m_side.dataSource();
    if (!dataSource || !outline)
        return;
    // Sort types 0 and 3 both show the arrow on Name, as neither matches a case below.
    int column = TSFolderOutlineModel::NameColumn;
    if (dataSource->sortType() == 2)
        column = TSFolderOutlineModel::DateColumn;
    else if (dataSource->sortType() == 1)
        column = TSFolderOutlineModel::SizeColumn;
    outline->header()->setSortIndicator(column, dataSource->sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TSFolderSideColumns::sortByColumn(int column)
{
    TSFolderScopeDataSource *dataSource = m_side.dataSource();
    if (!dataSource || column == TSFolderOutlineModel::StateColumn)
        return;
    qint64 sortType = 0;
    if (column == TSFolderOutlineModel::DateColumn)
        sortType = 2;
    else if (column == TSFolderOutlineModel::SizeColumn)
        sortType = 1;
    // The second argument names the side clicked: 0 for position 0, otherwise 1.
    dataSource->setSortType(sortType, m_side.position() == 0 ? 0 : 1);
    reflectDataSourceSort(m_side.outlineView());
}

void TSFolderSideColumns::columnDidResize(int column, int width)
{
    if (column != TSFolderOutlineModel::DateColumn)
        return;
    m_side.cellStyle().updateFileDateFormatterToColumnWidth(width);
    // Dates already drawn keep their old format until the viewport repaints.
    m_side.outlineView()->viewport()->update();
}

void TSFolderSideColumns::otherOutlineColumnDidResize(int column, int width)
{
    QHeaderView *header = m_side.outlineView()->header();
    // Skipping an equal width ends the exchange between two sides that follow each other: once
    // both are at 120, no further resize is made.
    if (column < header->count() && header->sectionSize(column) != width)
        header->resizeSection(column, width);
}
