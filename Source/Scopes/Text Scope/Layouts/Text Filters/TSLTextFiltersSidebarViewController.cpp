/*
 * Lists the filters in a sidebar and broadcasts which one is selected. m_rowFilters runs parallel
 * to the list's rows, with null for a header, and the lookups by row depend on the two staying in
 * step. User clicks and updateData() both end in postSelectionDidChangeNotification(), which sends
 * the filter through the shared selection object unless it was the last one sent. The context menu
 * changes nothing itself and only emits requests.
 */
#include "TSLTextFiltersSidebarViewController.h"

#include "TSLSymbolImage.h"
#include "TSTextFilterManager.h"

#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

// Created on first use and shared, so sender and listeners need not know each other.
TSLTextFiltersWindowSelection &TSLTextFiltersWindowSelection::defaultCenter()
{
    static TSLTextFiltersWindowSelection center;
    return center;
}

TSLTextFiltersSidebarViewController::TSLTextFiltersSidebarViewController(QObject *parent)
    : QKViewController(parent)
{
}

void TSLTextFiltersSidebarViewController::loadView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new QListWidget;
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_tableView);
    setView(view);
    connect(m_tableView, &QListWidget::itemSelectionChanged, this,
            &TSLTextFiltersSidebarViewController::postSelectionDidChangeNotification);
    connect(m_tableView, &QListWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        QMenu menu;
        // A click below the last row finds no item; row -1 then leaves the menu empty and it is
        // not shown.
        const QListWidgetItem *item = m_tableView->itemAt(point);
        fillMenuForRow(&menu, item ? m_tableView->row(item) : -1);
        if (!menu.isEmpty())
            menu.exec(m_tableView->viewport()->mapToGlobal(point));
    });
    connect(TSTextFilterManager::sharedTextFilterManager(), &TSTextFilterManager::textFilterCustomFilterDidChange, this,
            &TSLTextFiltersSidebarViewController::customTextFilterDidChange);
    updateData(nullptr);
}

void TSLTextFiltersSidebarViewController::updateData(const TSTextFilterPtr &selectFilter)
{
    // m_tableView is set in loadView(), and the lines below use it without a check.
    view();
    // Read before the list is cleared, because the selection is lost with the rows.
    const TSTextFilterPtr previous = selectedFilter();
    // Clearing and selecting would otherwise broadcast states in between; the one call at the end
    // reports the result.
    const QSignalBlocker quiet(m_tableView);
    m_tableView->clear();
    m_rowFilters.clear();
    const TSTextFilterManager *manager = TSTextFilterManager::sharedTextFilterManager();
    const auto addSection = [this](const QString &title, const QList<TSTextFilterPtr> &filters) {
        if (filters.isEmpty())
            return;
        auto *header = new QListWidgetItem(tr(qPrintable(title)), m_tableView);
        // Leaving out the selectable flag is what keeps a header from being selected.
        header->setFlags(Qt::ItemIsEnabled);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        m_rowFilters.append(nullptr);
        for (const TSTextFilterPtr &filter : filters) {
            // The item adds itself to the list given as its parent, which then owns it.
            new QListWidgetItem(filter->name(), m_tableView);
            m_rowFilters.append(filter);
        }
    };
    // An empty group gets no header either, so row 1 is a filter whenever there is one: with no
    // user filters, row 0 is "Built-in" and row 1 its first filter.
    addSection(userHeaderName(), manager->customFilters());
    addSection(builtInHeaderName(), manager->presetFilters());

    int row = -1;
    const TSTextFilterPtr wanted = selectFilter ? selectFilter : previous;
    if (wanted) {
        for (int index = 0; index < m_rowFilters.size(); ++index)
            if (m_rowFilters.at(index) && m_rowFilters.at(index)->isEqual(*wanted))
                row = index;
    }
    // Nothing selected before: the first filter, below the first header.
    if (row < 0 && !(selectFilter && wanted))
        row = 1;
    // A requested filter that is not listed leaves the row at -1 and nothing selected, while a
    // previous one that has gone falls back to row 1. In an empty list row 1 is past the end and
    // is skipped.
    if (row >= 0 && row < m_rowFilters.size() && m_rowFilters.at(row))
        m_tableView->setCurrentRow(row);
    postSelectionDidChangeNotification();
}

TSTextFilterPtr TSLTextFiltersSidebarViewController::filterAtRow(int row) const
{
    return row >= 0 && row < m_rowFilters.size() ? m_rowFilters.at(row) : nullptr;
}

TSTextFilterPtr TSLTextFiltersSidebarViewController::selectedFilter() const
{
    // Before the view is loaded there is no table and thus no selection.
    if (!m_tableView)
        return nullptr;
    const QList<QListWidgetItem *> selected = m_tableView->selectedItems();
    return selected.isEmpty() ? nullptr : filterAtRow(m_tableView->row(selected.first()));
}

void TSLTextFiltersSidebarViewController::postSelectionDidChangeNotification()
{
    const TSTextFilterPtr filter = selectedFilter();
    // A header row cannot be selected: the selection stays on a filter or goes.
    if (m_tableView && !m_tableView->selectedItems().isEmpty() && !filter) {
        // Without the blocker, clearing the selection would call this method again from within.
        const QSignalBlocker quiet(m_tableView);
        m_tableView->clearSelection();
    }
    // m_posted lets the first broadcast through even when nothing is selected, as
    // m_lastPostedFilter also starts out null.
    if (m_posted && filter == m_lastPostedFilter)
        return;
    // Recorded before the signal, so a listener that leads back here with the same filter does not
    // cause a second broadcast.
    m_posted = true;
    m_lastPostedFilter = filter;
    emit TSLTextFiltersWindowSelection::defaultCenter().selectionDidChange(filter);
}

void TSLTextFiltersSidebarViewController::fillMenuForRow(QMenu *menu, int row)
{
    menu->clear();
    const TSTextFilterPtr filter = filterAtRow(row);
    if (!filter)
        return;
    QAction *duplicate = menu->addAction(TSLSymbolImage::iconForSymbol(QStringLiteral("plus.square.on.square")),
                                         tr("Duplicate to New User Filter"));
    // The lambda holds its own shared pointer, so the filter stays valid even if the list is
    // rebuilt while the menu is open.
    connect(duplicate, &QAction::triggered, this, [this, filter] { emit duplicateRequested(filter); });
    if (!filter->isPreset()) {
        QAction *remove = menu->addAction(TSLSymbolImage::iconForSymbol(QStringLiteral("trash")), tr("Remove Filter"));
        connect(remove, &QAction::triggered, this, [this, filter] { emit removeRequested(filter); });
    }
}

void TSLTextFiltersSidebarViewController::customTextFilterDidChange(const TSTextFilterPtr &filter,
                                                                    const TSTextFilterPtr &oldFilter)
{
    // A row shows only the name, so an update that keeps the name needs no new label.
    if (!filter || (oldFilter && oldFilter->name() == filter->name()))
        return;
    for (int row = 0; row < m_rowFilters.size(); ++row) {
        if (m_rowFilters.at(row) && m_rowFilters.at(row)->isEqual(*filter)) {
            // Exchanging the entry in place keeps the row numbers and the selection, and nothing
            // is broadcast from here.
            m_rowFilters[row] = filter;
            m_tableView->item(row)->setText(filter->name());
        }
    }
}
