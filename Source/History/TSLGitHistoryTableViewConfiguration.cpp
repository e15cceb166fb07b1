/*
 * Gives an item view the shared look and selection behaviour of the history lists: the common
 * settings first, then those of its headers if it is a table or a tree. Other kinds of view get
 * the common part alone.
 */
#include "TSLGitHistoryTableViewConfiguration.h"

#include <QHeaderView>
#include <QPalette>
#include <QTableView>
#include <QTreeView>

static void applyHistoryHeaderDefaults(QHeaderView &header)
{
    header.setSectionsMovable(false);
    // A hidden header still lays out the columns, so its resize rules count although nobody sees
    // it.
    header.setSectionResizeMode(QHeaderView::Fixed);
    header.setStretchLastSection(true);
    header.hide();
}

void TSLGitHistoryTableViewConfiguration::applyDefaultsToTableView(QAbstractItemView &view)
{
    view.setFrameShape(QFrame::NoFrame);
    view.setAlternatingRowColors(false);
    QPalette palette = view.palette();
    // Both groups are set, or the style's highlight would come back when the window gains or loses
    // focus. Highlighted text takes the normal text colour, as it no longer stands on a highlight.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, Qt::transparent);
        palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
    }
    view.setPalette(palette);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    if (auto *table = qobject_cast<QTableView *>(&view)) {
        table->setShowGrid(false);
        applyHistoryHeaderDefaults(*table->horizontalHeader());
        table->verticalHeader()->hide();
        table->verticalHeader()->setMinimumSectionSize(1);
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // The row height is set through the vertical header, which a tree does not have.
        table->verticalHeader()->setDefaultSectionSize(RowHeight);
    } else if (auto *tree = qobject_cast<QTreeView *>(&view)) {
        applyHistoryHeaderDefaults(*tree->header());
        tree->setRootIsDecorated(false);
        tree->setItemsExpandable(false);
    }
}
