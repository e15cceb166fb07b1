// The file history panel's view: its table with the rows' cells, the status
// shown in its place, the footer, and the mouse on the rows.
#include "TSLGitHistoryViewController.h"

#include "TSLGitHistoryCommitDetails.h"
#include "TSLGitHistoryEntryRowView.h"
#include "TSLGitHistoryMenuCommands.h"
#include "TSLGitHistoryReferencePicker.h"
#include "TSLGitHistorySearchField.h"
#include "TSLGitHistoryTableModel.h"
#include "TSLGitHistoryTableView.h"
#include "TSLGitRepository.h"
#include "TSLSidebarHeaderView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString HistoryHeaderIconName = QStringLiteral("Document/file.history.square.fill");
const int HistoryFooterHeight = 30;

} // namespace

// Builds the widgets on the first call and returns the same ones afterwards, so code that needs a
// widget member goes through here or tableView() first.
QWidget *TSLGitHistoryViewController::view()
{
    if (!m_view)
        loadView();
    return m_view;
}

// Loads the view if need be, so callers such as the filter field get a table even before the panel
// was shown.
TSLGitHistoryTableView *TSLGitHistoryViewController::tableView()
{
    view();
    return m_tableView;
}

void TSLGitHistoryViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("TSLGitHistory"));
    // In a sidebar the width is left to the surrounding layout.
    if (!m_embedInSidebar)
        root->setFixedWidth(PanelWidth);
    // Set before the children are built: a call to view() or tableView() made during the building
    // then gets this root instead of starting a second loadView().
    m_view = root;
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_headerView = new TSLSidebarHeaderView;
    m_headerView->setIconName(HistoryHeaderIconName);
    layout->addWidget(m_headerView);

    m_contentStack = new QStackedWidget;
    m_model = new TSLGitHistoryTableModel(this);
    m_tableView = new TSLGitHistoryTableView;
    // The model goes in before the connection to selectionModel() below, because setting a model
    // gives the view a new selection model.
    m_tableView->setModel(m_model);
    m_tableView->setKeyDelegate(m_commands);
    m_tableView->setCellProvider([this](int row) { return cellForRow(row); });
    connect(m_tableView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { tableCellDoubleClick(index.row()); });
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSLGitHistoryViewController::tableViewSelectionDidChange);
    // A reset may leave the table with another selection model, so the connection is made again.
    // UniqueConnection turns this into a no-op when the model is still the same; without it each
    // reset would add one more call per selection change.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &TSLGitHistoryViewController::tableViewSelectionDidChange, Qt::UniqueConnection);
    });
    // The scroll bar emits actionTriggered for the user's steps, pages and drags but not when code
    // sets its value, so the panel's own scrolling leaves the flag alone.
    connect(m_tableView->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_userDidScroll = true; });
    // The table is page 0 and the status page 1; a stacked widget starts on the first page added.
    m_contentStack->addWidget(m_tableView);
    auto *statusView = new QWidget;
    auto *statusLayout = new QVBoxLayout(statusView);
    m_statusTextField = new QLabel;
    m_statusTextField->setAlignment(Qt::AlignCenter);
    m_statusTextField->setForegroundRole(QPalette::PlaceholderText);
    statusLayout->addWidget(m_statusTextField);
    m_contentStack->addWidget(statusView);
    layout->addWidget(m_contentStack, 1);

    auto *footer = new QWidget;
    footer->setFixedHeight(HistoryFooterHeight);
    buildFooter(footer);
    layout->addWidget(footer);
}

void TSLGitHistoryViewController::buildFooter(QWidget *footer)
{
    // The layout needs the footer as its parent, since the reference picker takes
    // toolbar.parentWidget() as the parent of its pop-up button.
    auto *toolbar = new QHBoxLayout(footer);
    toolbar->setContentsMargins(6, 2, 6, 2);
    m_referencePicker->addToToolbar(*toolbar);
    m_loadingIndicator = new QProgressBar;
    // An empty range makes the bar a busy indicator without a percentage.
    m_loadingIndicator->setRange(0, 0);
    m_loadingIndicator->setFixedSize(24, 12);
    m_loadingIndicator->setTextVisible(false);
    m_loadingIndicator->hide();
    toolbar->addWidget(m_loadingIndicator);
    toolbar->addWidget(m_searchField->makeLineEdit(), 1);
}

// A row without an entry becomes a bold title; value() gives an empty title when the row lies
// outside the list. Other rows get a row view wrapped around a cell that reports back to this
// panel.
QWidget *TSLGitHistoryViewController::cellForRow(int row)
{
    const EntryPointer entry = entryForRow(row);
    if (!entry) {
        auto *header = new QLabel(m_model->rows().value(row).title);
        QFont font = header->font();
        font.setBold(true);
        header->setFont(font);
        header->setContentsMargins(8, 0, 8, 0);
        return header;
    }
    auto *rowView = new TSLGitHistoryEntryRowView;
    rowView->configureForEntry(entry);
    auto *rowLayout = new QVBoxLayout(rowView);
    rowLayout->setContentsMargins(2, 2, 2, 2);
    auto *cell = new TSLGitHistoryCellView;
    cell->configureForEntry(entry, m_userSettings);
    // The spot is 1 for A, 2 for B and neither for other values.
    cell->setShownIn(entry->selectionSpot());
    cell->setDelegate(this);
    rowLayout->addWidget(cell);
    return rowView;
}

// Closes open details, whichever entry they belong to, before the menu comes up. Returns false
// only when there is no entry to show a menu for.
bool TSLGitHistoryViewController::entryRightMouseDown(const EntryPointer &entry, QMouseEvent *)
{
    if (m_commitDetails->shownEntry()) {
        m_tableView->clearSelection();
        m_commitDetails->showForEntry(nullptr);
    }
    if (!entry)
        return false;
    m_commands->popUpContextMenuForEntry(entry);
    return true;
}

// A press on the entry whose details are open closes them again. For other presses it returns
// false and changes nothing.
bool TSLGitHistoryViewController::entryLeftMouseDown(const EntryPointer &entry, QMouseEvent *)
{
    // The first test matters when both are null: they would compare equal and the press would
    // count as closing details.
    if (!m_commitDetails->shownEntry() || m_commitDetails->shownEntry() != entry)
        return false;
    m_tableView->clearSelection();
    m_commitDetails->showForEntry(nullptr);
    return true;
}

void TSLGitHistoryViewController::tableViewSelectionDidChange()
{
    // Opening a context menu selects its row, which must not bring up the details as well.
    if (m_commands->isShowingContextMenu())
        return;
    // A cleared selection ends here too, so the clearSelection() calls above do not start the
    // details again.
    const EntryPointer entry = entryForRow(selectedRow());
    if (!entry)
        return;
    // Only commits have details. Moving to another kind of entry closes those of the commit before
    // it.
    if (entry->historyItem().type() != TSLGitHistoryItem::Commit) {
        if (m_commitDetails->shownEntry())
            m_commitDetails->showForEntry(nullptr);
        return;
    }
    if (m_commitDetails->shownEntry()) {
        // The details follow the selection at once.
        m_commitDetails->showForEntry(entry);
        return;
    }
    // A double click within this delay puts the entry into A instead.
    m_commitDetails->showForEntryAfterDelay(entry);
}

// Holding Alt at the time of the click asks for a new window. Without a repository the click does
// nothing.
void TSLGitHistoryViewController::cellOpenChangesetForHashes(TSLGitHistoryCellView *, const QStringList &hashes)
{
    const std::shared_ptr<TSLGitRepository> gitRepository = repository();
    if (gitRepository)
        m_commands->changesetWithURL(gitRepository->workingCopyURL(), hashes,
                                     QApplication::keyboardModifiers().testFlag(Qt::AltModifier));
}
