#pragma once

#include "TSLVimKeyTableView.h"

#include <QHeaderView>
#include <QStandardItemModel>

// The welcome window's lists (the sidebar, the recents): a one-column table
// of whole rows, one selected at a time, without headers, grid, frame or
// editing, on a model of its own, reporting to the delegate. Main thread only.
inline QStandardItemModel *TSLWelcomeConfigureListTable(TSLVimKeyTableView *table, TSLVimKeyTableViewDelegate *delegate)
{
    auto *model = new QStandardItemModel(table);
    table->setModel(model);
    table->setVimKeyDelegate(delegate);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return model;
}
