/*
 * Runs a repository's detail page: it gathers the working copy comparison, the recent documents
 * and the commit history, and shows them as one table. Changes in any of these lead to
 * updateDataAnimated(), which builds a complete snapshot and lets the data source work out the row
 * edits. Row views are made only when they scroll into view, and are filled again when the data
 * source emits rowsNeedConfiguration. Changed file counts and the minute timer refresh existing
 * rows without a new snapshot. Searching either filters the history or selects matching rows, and
 * opening an entry depends on its type.
 */
#include "TSLWelcomeRepositoryDetailViewController.h"

#include "PLUserDefaults.h"
#include "TGCDifftoolConfiguration.h"
#include "TSComparisonDocument.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSLAnalytics.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLGitRevisionToken.h"
#include "TSLRecentDocumentsManager.h"
#include "TSLSymbolImage.h"
#include "TSLVimKeyTableView.h"
#include "TSLWelcomeCommitCellView.h"
#include "TSLWelcomeListTable.h"
#include "TSLWelcomeRecentsCellView.h"
#include "TSLWelcomeRecentsRowView.h"
#include "TSLWelcomeRecentsViewController.h"
#include "TSLWelcomeRepositoryDetailCells.h"
#include "TSStagingController.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using DetailEntry = TSLWelcomeRepositoryDetailEntry;

namespace {

// The row views draw the rows; the table draws nothing of its own.
class TSLWelcomeRepositoryDetailBlankDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override { }
};

// Heights go by row type and are set once, when a row is inserted; refilling a cell leaves them
// alone.
constexpr int detailHeaderRowHeight = 40;
constexpr int detailWorkingCopyRowHeight = 54;
constexpr int detailRecentRowHeight = 54;
constexpr int detailCommitRowHeight = 50;
constexpr int detailNoCommitRowHeight = 50;

int detailRowHeightForEntry(const DetailEntry *entry)
{
    // A null entry means a header row, the same convention as Row::isHeader().
    if (!entry)
        return detailHeaderRowHeight;
    switch (entry->type()) {
    case DetailEntry::WorkingCopy:
        return detailWorkingCopyRowHeight;
    case DetailEntry::RecentDocument:
        return detailRecentRowHeight;
    case DetailEntry::Commit:
        return detailCommitRowHeight;
    default:
        return detailNoCommitRowHeight;
    }
}

// Has to agree with the sections that updateDataAnimated() puts the entries in, because
// configureRowView() uses it to find an entry's neighbours.
QString detailSectionForEntryType(DetailEntry::Type type)
{
    switch (type) {
    case DetailEntry::Commit:
    case DetailEntry::NoCommitFound:
        return TSLWelcomeRepositoryDetailViewController::CommitsSection;
    case DetailEntry::RecentDocument:
        return TSLWelcomeRepositoryDetailViewController::RecentsSection;
    case DetailEntry::WorkingCopy:
        return TSLWelcomeRepositoryDetailViewController::CommonSection;
    default:
        return QString();
    }
}

} // namespace

// Connects to the recents and the file counts before there is a view, so the slots have to cope
// with a missing table and data source. The table itself is built in loadView().
TSLWelcomeRepositoryDetailViewController::TSLWelcomeRepositoryDetailViewController(
    const TSLWelcomeRepositoriesEntry::Pointer &repositoriesEntry, QObject *parent)
    : QKViewController(parent)
    , m_repositoriesEntry(repositoriesEntry)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // Negative settings are raised to 0 before the cast, since -1 would otherwise turn into a huge
    // unsigned number.
    m_searchType = quint64(std::max<qint64>(0, defaults.integerForKey(RepositoryCommitSearchTypeKey)));
    const qint64 limit = defaults.integerForKey(RepositoryNumberOfCommitsInHistoryKey);
    // A stored limit of zero or less counts as not set, and the default is used.
    m_numberOfHistoryItemsToLoad = limit > 0 ? limit : DefaultNumberOfCommitsInHistory;
    connect(&TSLRecentDocumentsManager::sharedManager(), &TSLRecentDocumentsManager::recentDocumentsChanged, this,
            &TSLWelcomeRepositoryDetailViewController::recentDocumentsDidChange);
    connect(m_repositoriesEntry.get(), &TSLWelcomeRepositoriesEntry::numberOfChangedFilesInWorkingCopyChanged, this,
            [this] { updateWorkingCopyBasedEntries(true); });
    // Only set up here; the timer runs while the page is shown, as eventFilter() starts and stops
    // it.
    m_minuteTimer.setInterval(MinuteMilliseconds);
    connect(&m_minuteTimer, &QTimer::timeout, this, [this] { updateTimeDisplayAnimated(true); });
}

TSLWelcomeRepositoryDetailViewController::~TSLWelcomeRepositoryDetailViewController()
{
    // The history is held by shared pointer and could outlive this controller, so it must not keep
    // a pointer to it.
    if (m_commitHistory)
        m_commitHistory->setDelegate(nullptr);
}

QString TSLWelcomeRepositoryDetailViewController::latestCommitsTitle(qint64 limit)
{
    return QString(LatestCommitsFormat).replace(QLatin1String("%ld"), QString::number(limit));
}

std::optional<QString> TSLWelcomeRepositoryDetailViewController::windowTitle() const
{
    return m_repositoriesEntry->displayName();
}

// Builds the table in an order that matters: the model is set before anything connects to the
// selection model, because setModel() gives the table a new one. The first loads come last, once
// the view is set, because updateDataAnimated() does nothing before that.
void TSLWelcomeRepositoryDetailViewController::loadView()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new TSLVimKeyTableView(page);
    TSLWelcomeConfigureListTable(m_tableView, this);
    // A view does not own its model, so the one already set is released here before the data
    // source takes its place.
    m_tableView->model()->deleteLater();
    m_dataSource = new TSLWelcomeRepositoryDetailDataSource(this);
    // An entry that needs working copy changes can be selected only while those changes exist.
    // Other entries can always be selected.
    m_dataSource->setSelectableRule([this](const DetailEntry &entry) {
        return !entry.requiresWorkingCopyChangeForChangesetToOpen() || isEntryEnabled(entry);
    });
    m_tableView->setModel(m_dataSource);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setItemDelegate(new TSLWelcomeRepositoryDetailBlankDelegate(m_tableView));
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->viewport()->setAutoFillBackground(false);
    m_tableView->setAutoFillBackground(false);
    layout->addWidget(m_tableView);

    connect(m_dataSource, &TSLWelcomeRepositoryDetailDataSource::rowsNeedConfiguration, this,
            &TSLWelcomeRepositoryDetailViewController::configureRows);
    // Connected after setModel(), so the table's own slots have taken in the new rows by the time
    // their heights are set.
    connect(m_dataSource, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        for (int row = first; row <= last; ++row)
            m_tableView->setRowHeight(row, detailRowHeightForEntry(m_dataSource->entryForRow(row).get()));
    });
    connect(m_tableView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TSLWelcomeRepositoryDetailViewController::ensureVisibleRowViews);
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSLWelcomeRepositoryDetailViewController::updateRowSelection);
    connect(m_tableView, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { tableDoubleClick(index.row()); });
    m_tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tableView, &QWidget::customContextMenuRequested, this,
            &TSLWelcomeRepositoryDetailViewController::showContextMenu);
    // Three objects are watched for different events: the table for keys, its viewport for
    // resizing, and the page for being shown or hidden. Row views and cells are added in
    // makeRowView().
    m_tableView->installEventFilter(this);
    m_tableView->viewport()->installEventFilter(this);
    page->installEventFilter(this);
    setView(page);

    loadCommonMultiComparisons();
    loadCommitHistory();
}

bool TSLWelcomeRepositoryDetailViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (isViewLoaded() && watched == view()) {
        if (event->type() == QEvent::Show) {
            // The flag is set before the recents are read, since recentDocumentsDidChange() passes
            // it on, and the count for analytics is taken only after that read.
            m_viewVisible = true;
            recentDocumentsDidChange();
            TSLAnalytics::sharedAnalytics().trackRepositoryDetailWithRecentsCount(quint64(m_recentDocuments.size()));
            m_minuteTimer.start();
        } else if (event->type() == QEvent::Hide) {
            m_viewVisible = false;
            m_minuteTimer.stop();
        }
    } else if (m_tableView && watched == m_tableView && event->type() == QEvent::KeyPress
               && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete
               && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        // The Delete key takes the place of swiping a recent comparison away.
        removeSelectedItem(*m_tableView);
        return true;
    } else if (m_tableView && watched == m_tableView->viewport() && event->type() == QEvent::Resize) {
        // The filter sees the resize before the viewport has handled it, so the row views are made
        // up later, from the event loop, when the new size has taken effect.
        QMetaObject::invokeMethod(this, &TSLWelcomeRepositoryDetailViewController::ensureVisibleRowViews,
                                  Qt::QueuedConnection);
    } else if (auto *rowView = qobject_cast<QWidget *>(watched); rowView && m_tableView
               && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        // Clicks on a row's own background reach the table as a click on the row.
        const int row = m_tableView->indexAt(rowView->mapTo(m_tableView->viewport(), QPoint(1, 1))).row();
        if (row >= 0 && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (event->type() == QEvent::MouseButtonDblClick)
                tableDoubleClick(row);
            else if (m_dataSource->flags(m_dataSource->index(row, 0)) & Qt::ItemIsSelectable)
                m_tableView->selectRowAlone(row);
            // A left click on a row is used up here even if the row can't be selected, so it goes
            // no further.
            return true;
        }
    }
    return QKViewController::eventFilter(watched, event);
}

bool TSLWelcomeRepositoryDetailViewController::isEntryEnabled(const DetailEntry &entry) const
{
    return entry.isEnabledWithRepositoriesEntry(m_repositoriesEntry.get());
}

// Builds the comparisons of the working copy: all changes against HEAD, only unstaged ones and
// only staged ones. It has to run again when the worktree changes, because the folder is fixed in
// each configuration. The result is a new object, and a working copy entry is identified by that
// object, so the next snapshot replaces the row and does not keep it.
void TSLWelcomeRepositoryDetailViewController::loadCommonMultiComparisons()
{
    const QUrl url = repository() ? repository()->workingCopyURL() : QUrl();
    const QList<TSLCommonComparisonSingleEntry> entries{
        {QStringLiteral("All"), QStringLiteral("Show All Changes"),
         TGCDifftoolConfiguration::makeWithURL(url, {QStringLiteral("HEAD")})},
        {QStringLiteral("Unstaged"), QStringLiteral("Only Unstaged Changes"),
         TGCDifftoolConfiguration::difftoolConfigurationForUnstagedWithURL(url)},
        {QStringLiteral("Staged"), QStringLiteral("Only Staged Changes"),
         TGCDifftoolConfiguration::difftoolConfigurationForStagedWithURL(url)},
    };
    const QString title = QStringLiteral("Working Copy Changes");
    const QIcon icon = TSLSymbolImage::pixmapForSymbol(QStringLiteral("arrow.left.arrow.right.circle"), 24,
                                                       QApplication::palette().color(QPalette::Highlight));
    m_commonMultiComparisons = {TSLCommonComparisonMultiCellConfiguration::configurationWithIcon(
        icon, title, QStringLiteral("Open Changes in the current Working Copy"), QStringLiteral("%@ ") + title, entries,
        0)};
}

// Starts over with a new history object for the repository. The old one is cut off first, both as
// delegate and by its signals, so that a late result from it can't reach this page.
void TSLWelcomeRepositoryDetailViewController::loadCommitHistory()
{
    if (m_commitHistory) {
        m_commitHistory->setDelegate(nullptr);
        m_commitHistory->disconnect(this);
    }
    m_commitHistory = std::make_shared<TSLGitCommitHistory>(repository());
    m_commitHistory->setDelegate(this);
    // The limit is set while automatic updating is off; the first load is then asked for by
    // start().
    m_commitHistory->setAutoupdating(false);
    m_commitHistory->setLimit(quint64(m_numberOfHistoryItemsToLoad));
    m_commitHistory->setAutoupdating(true);
    connect(m_commitHistory.get(), &TSLGitCommitHistory::resolvedHeadReferenceChanged, this,
            [this] { updateCommonSectionHeaderAnimated(true); });
    connect(m_commitHistory.get(), &TSLGitCommitHistory::resolvedReferenceChanged, this,
            [this] { updateCommitsSectionHeaderAnimated(true); });
    m_commitHistory->start();
}

// Starts the same history again, so its limit and delegate stay as they are, unlike in
// loadCommitHistory().
void TSLWelcomeRepositoryDetailViewController::reload()
{
    if (m_commitHistory)
        m_commitHistory->start();
}

// The commits passed in are not used: updateDataAnimated() reads the history itself, so each path
// to a new snapshot takes the same source.
void TSLWelcomeRepositoryDetailViewController::commitHistoryDidUpdate(TSLGitCommitHistory *,
                                                                      const QList<std::shared_ptr<TSLGitCommit>> &)
{
    updateDataAnimated(true);
}

// Only hands the choice to the history. The rows follow later, when the history reports its
// update.
void TSLWelcomeRepositoryDetailViewController::refPopUpButtonDidPickReference(TSLPopUpButton &,
                                                                              const TSLGitReference &reference)
{
    if (m_commitHistory)
        m_commitHistory->setSelectedReference(reference);
}

// Builds the whole page from the current state each time, in the order working copy, recents,
// commits. With 2 distinct recent documents and no commits this gives 7 rows: a header and 1
// entry, a header and 2, and a header and the placeholder. It returns early until the view and the
// comparisons exist.
void TSLWelcomeRepositoryDetailViewController::updateDataAnimated(bool)
{
    if (!isViewLoaded() || m_commonMultiComparisons.isEmpty())
        return;
    TSLWelcomeRepositoryDetailSnapshot snapshot;
    snapshot.sections.append(
        {CommonSection,
         {DetailEntry::entryForWorkingCopyWithMultiDifftoolConfiguration(m_commonMultiComparisons.first())}});
    // Without recent documents the section is left out, header included, whereas the commits
    // section is always there.
    if (!m_recentDocuments.isEmpty()) {
        snapshot.sections.append({RecentsSection,
                                  DetailEntry::entriesForRecentDocuments(
                                      TSLWelcomeRecentsViewController::uniqueRecentDocuments(m_recentDocuments))});
    }
    const QList<std::shared_ptr<TSLGitCommit>> commits
        = m_commitHistory ? m_commitHistory->commitHistory() : QList<std::shared_ptr<TSLGitCommit>>();
    // An empty history is shown as a placeholder entry, so the section has a row that can say so.
    snapshot.sections.append({CommitsSection,
                              commits.isEmpty() ? QList<DetailEntry::Pointer>{DetailEntry::entryForNoCommitFound()}
                                                : DetailEntry::entriesForCommits(commits)});
    applySnapshot(snapshot, true);
    // The times are refreshed from the event loop, after the caller has finished its own updates.
    QMetaObject::invokeMethod(
        this, [this] { updateTimeDisplayAnimated(true); }, Qt::QueuedConnection);
}

// Applies the rows and carries the selection over by entry identity, since row numbers may shift.
// The selected entry has to be read before the data source changes.
void TSLWelcomeRepositoryDetailViewController::applySnapshot(const TSLWelcomeRepositoryDetailSnapshot &snapshot,
                                                             bool restoreSelection)
{
    DetailEntry::Pointer remembered;
    if (restoreSelection)
        remembered = m_dataSource->entryForRow(m_tableView->selectedRow());
    m_dataSource->applySnapshot(snapshot);
    // Row shapes depend on the neighbours, which may have changed anywhere.
    for (int row = 0; row < m_dataSource->rowCount(); ++row)
        configureRowView(row);
    // New rows have no widgets yet, and the edits may have brought others into view.
    ensureVisibleRowViews();
    if (!remembered)
        return;
    const int row = m_dataSource->rowForEntry(*remembered);
    if (row < 0)
        return;
    m_tableView->selectRowAlone(row);
    m_tableView->scrollTo(m_dataSource->index(row, 0));
    // The entry may have become disabled in the meantime; the page still scrolls to it, but the
    // selection is dropped.
    if (!isEntryEnabled(*remembered))
        m_tableView->clearSelection();
}

// Looks through the two kinds of row widget: a header is the row's widget itself, while other
// cells sit inside a row view that remembers them in its "cellView" property. Gives null for a row
// whose widget was not made yet and for a row out of range such as -1.
QWidget *TSLWelcomeRepositoryDetailViewController::cellViewAtRow(int row) const
{
    QWidget *rowView = m_tableView ? m_tableView->indexWidget(m_dataSource->index(row, 0)) : nullptr;
    if (auto *recentsRow = qobject_cast<TSLWelcomeRecentsRowView *>(rowView))
        return recentsRow->property("cellView").value<QWidget *>();
    return rowView;
}

TSLWelcomeRepositoryDetailHeaderCellView *
TSLWelcomeRepositoryDetailViewController::headerViewForSection(const QString &section) const
{
    // A section that is not shown has row -1, which ends as null here.
    return qobject_cast<TSLWelcomeRepositoryDetailHeaderCellView *>(
        cellViewAtRow(m_dataSource->rowForSection(section)));
}

// Makes the widgets for the rows now in view and leaves existing ones alone. It has to run after
// scrolling, resizing and row changes, or rows would stay blank, since the delegate paints
// nothing.
void TSLWelcomeRepositoryDetailViewController::ensureVisibleRowViews()
{
    if (!m_tableView || m_dataSource->rowCount() == 0)
        return;
    const QRect visible = m_tableView->viewport()->rect();
    int first = m_tableView->rowAt(visible.top());
    int last = m_tableView->rowAt(visible.bottom());
    first = std::max(first, 0);
    // rowAt() gives -1 below the last row. With 5 short rows in a tall viewport the bottom lies
    // past them, and the loop then runs up to row 4.
    last = last < 0 ? m_dataSource->rowCount() - 1 : last;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_dataSource->index(row, 0);
        if (!m_tableView->indexWidget(index))
            m_tableView->setIndexWidget(index, makeRowView(row));
    }
    // Views made just now don't know yet whether their row is selected.
    updateRowSelection();
}

// Makes and fills the widget for one row. The cell type chosen here decides which branch of
// configureCellView() applies later, so a new entry type needs a case in both.
QWidget *TSLWelcomeRepositoryDetailViewController::makeRowView(int row)
{
    const DetailEntry::Pointer entry = m_dataSource->entryForRow(row);
    if (!entry) {
        auto *header = new TSLWelcomeRepositoryDetailHeaderCellView;
        configureHeaderView(header, m_dataSource->sectionForRow(row));
        return header;
    }
    auto *rowView = new TSLWelcomeRecentsRowView;
    rowView->setObjectName(RowIdentifier);
    auto *rowLayout = new QVBoxLayout(rowView);
    rowLayout->setContentsMargins(int(TSLWelcomeRecentsRowView::HorizontalInset), 0,
                                  int(TSLWelcomeRecentsRowView::HorizontalInset), 0);
    QWidget *cell = nullptr;
    switch (entry->type()) {
    case DetailEntry::Commit:
        cell = new TSLWelcomeCommitCellView(rowView);
        break;
    case DetailEntry::NoCommitFound:
        cell = new TSLWelcomeNoCommitFoundCellView(rowView);
        break;
    case DetailEntry::RecentDocument:
        cell = new TSLWelcomeRecentsCellView(rowView);
        break;
    default:
        cell = new TSLWelcomeWorkingCopyCellView(rowView);
        break;
    }
    rowLayout->addWidget(cell);
    rowView->setProperty("cellView", QVariant::fromValue(cell));
    // Both the row view and its cell are watched, so a click on either reaches eventFilter() and
    // acts on the row.
    rowView->installEventFilter(this);
    cell->installEventFilter(this);
    configureCellView(cell, *entry);
    // The row view is passed in because it isn't set on the table yet, so the overload that looks
    // it up by row would not find it.
    configureRowView(row, rowView);
    return rowView;
}

void TSLWelcomeRepositoryDetailViewController::configureRows(const QList<int> &rows)
{
    for (int row : rows) {
        QWidget *cell = cellViewAtRow(row);
        // A row that was never in view has no widget; it gets the current content when
        // makeRowView() makes it.
        if (!cell)
            continue;
        if (auto *header = qobject_cast<TSLWelcomeRepositoryDetailHeaderCellView *>(cell))
            configureHeaderView(header, m_dataSource->sectionForRow(row));
        else if (const DetailEntry::Pointer entry = m_dataSource->entryForRow(row))
            configureCellView(cell, *entry);
    }
}

void TSLWelcomeRepositoryDetailViewController::configureRowView(int row)
{
    // Headers and rows without a widget fail the cast and are passed over.
    if (auto *rowView = qobject_cast<TSLWelcomeRecentsRowView *>(m_tableView->indexWidget(m_dataSource->index(row, 0))))
        configureRowView(row, rowView);
}

// Sets the row's shape from its entry's place among the entries of its section: a lone entry is
// Only, while three entries give First, Middle and Last. The place is found by identity in the
// snapshot, not from the row number.
void TSLWelcomeRepositoryDetailViewController::configureRowView(int row, TSLWelcomeRecentsRowView *rowView)
{
    const DetailEntry::Pointer entry = m_dataSource->entryForRow(row);
    if (!entry)
        return;
    const TSLWelcomeRepositoryDetailSnapshot::Section *section
        = m_dataSource->snapshot().sectionWithIdentifier(detailSectionForEntryType(entry->type()));
    if (!section || section->items.isEmpty())
        return;
    int kind = TSLWelcomeRecentsRowView::Middle;
    if (section->items.size() == 1)
        kind = TSLWelcomeRecentsRowView::Only;
    else if (section->items.first()->isEqualToEntry(*entry))
        kind = TSLWelcomeRecentsRowView::First;
    else if (section->items.last()->isEqualToEntry(*entry))
        kind = TSLWelcomeRecentsRowView::Last;
    rowView->setRowKind(kind);
}

// Fills a cell according to its widget type, and is used for new cells as well as for refreshes.
// The enabled state is worked out from the file counts at each call.
void TSLWelcomeRepositoryDetailViewController::configureCellView(QWidget *cell, const DetailEntry &entry)
{
    const bool enabled = isEntryEnabled(entry);
    if (auto *recents = qobject_cast<TSLWelcomeRecentsCellView *>(cell)) {
        recents->setEnabled(enabled);
        recents->setRecentDocument(entry.recentDocument());
        recents->configureForRecentDocument();
    } else if (auto *commit = qobject_cast<TSLWelcomeCommitCellView *>(cell)) {
        // Skipped when the cell already shows this very commit object, which spares the work on
        // reloads that change only the header.
        if (commit->commit() != entry.commit())
            commit->configureForCommit(entry.commit(), repository() ? repository()->userSettings() : nullptr);
    } else if (auto *workingCopy = qobject_cast<TSLWelcomeWorkingCopyCellView *>(cell)) {
        workingCopy->setEnabledRow(enabled);
        workingCopy->setCellConfiguration(entry.multiConfiguration());
        workingCopy->configureForWorkingCopyChanges(m_repositoriesEntry->numberOfChangedFilesInWorkingCopy(),
                                                    m_repositoriesEntry->numberOfUnstagedFilesInWorkingCopy(),
                                                    m_repositoriesEntry->numberOfStagedFilesInWorkingCopy());
    } else if (auto *noCommit = qobject_cast<TSLWelcomeNoCommitFoundCellView *>(cell)) {
        noCommit->textField()->setText(entry.displayName());
        // The explanation depends on the search text. Each snapshot brings a new placeholder
        // entry, and so a new cell, which keeps this text current.
        noCommit->secondaryTextField()->setText(
            TSLWelcomeNoCommitFoundCellView::secondaryTextForSearchString(m_searchString));
    }
}

// Copies the table's selection to the row views, which draw it themselves. All rows are visited,
// so those that lost the selection are reset too.
void TSLWelcomeRepositoryDetailViewController::updateRowSelection()
{
    const QModelIndexList selected = m_tableView->selectionModel()->selectedRows();
    QSet<int> rows;
    for (const QModelIndex &index : selected)
        rows.insert(index.row());
    for (int row = 0; row < m_dataSource->rowCount(); ++row) {
        if (auto *rowView
            = qobject_cast<TSLWelcomeRecentsRowView *>(m_tableView->indexWidget(m_dataSource->index(row, 0))))
            rowView->setSelected(rows.contains(row));
    }
}

// Refreshes the rows of one section in place, without a new snapshot. With itemsOnly set the
// header is left out, which matters because filling a header again rebuilds its controls.
void TSLWelcomeRepositoryDetailViewController::reloadSection(const QString &section, bool itemsOnly)
{
    QList<int> rows;
    for (int row = 0; row < m_dataSource->rowCount(); ++row) {
        if (m_dataSource->sectionForRow(row) == section && (!itemsOnly || m_dataSource->entryForRow(row)))
            rows.append(row);
    }
    m_dataSource->reloadRows(rows);
}

void TSLWelcomeRepositoryDetailViewController::updateWorkingCopyBasedEntries(bool)
{
    // The signal for changed counts is connected in the constructor and may arrive before
    // loadView() has made the data source.
    if (!m_dataSource)
        return;
    QList<int> rows;
    for (int row = 0; row < m_dataSource->rowCount(); ++row) {
        const DetailEntry::Pointer entry = m_dataSource->entryForRow(row);
        // Only these rows depend on the counts: the working copy itself and the recent comparisons
        // that need certain changes to open.
        if (entry
            && (entry->requiresWorkingCopyChangeForChangesetToOpen() || entry->type() == DetailEntry::WorkingCopy))
            rows.append(row);
    }
    m_dataSource->reloadRows(rows);
    // A selected row that the counts now disable is let go.
    const DetailEntry::Pointer selected = m_dataSource->entryForRow(m_tableView->selectedRow());
    if (selected && selected->requiresWorkingCopyChangeForChangesetToOpen() && !isEntryEnabled(*selected))
        m_tableView->clearSelection();
}

void TSLWelcomeRepositoryDetailViewController::updateCommonSectionHeaderAnimated(bool)
{
    if (m_dataSource && m_dataSource->snapshot().hasSection(CommonSection))
        reloadSection(CommonSection, false);
}

void TSLWelcomeRepositoryDetailViewController::updateCommitsSectionHeaderAnimated(bool)
{
    if (m_dataSource && m_dataSource->snapshot().hasSection(CommitsSection))
        reloadSection(CommitsSection, false);
}

void TSLWelcomeRepositoryDetailViewController::updateTimeDisplayAnimated(bool)
{
    if (m_dataSource && m_dataSource->snapshot().hasSection(RecentsSection))
        reloadSection(RecentsSection, true);
}

// Picks out of all recent documents those that belong to this repository, then rebuilds the page.
// Before the view is loaded the list is still kept, though no snapshot is made. Without a
// repository nothing belongs, and the recents section goes away.
void TSLWelcomeRepositoryDetailViewController::recentDocumentsDidChange()
{
    const std::shared_ptr<TSLGitRepository> mine = repository();
    QList<TSLRecentDocument::Pointer> taken;
    TSLGitRepositoryCache &cache = TSLGitRepositoryCache::sharedCache();
    auto belongs = [&cache, &mine](const QUrl &url) {
        // A URL belongs if the cache finds a repository for it that equals this one; comparing the
        // repositories rather than the paths also covers files deep inside the folder.
        const std::shared_ptr<TSLGitRepository> found
            = url.isEmpty() ? nullptr : cache.repositoryForURL(url, false, false);
        return found && mine && found->isEqualToRepository(*mine);
    };
    for (const TSLRecentDocument::Pointer &document : TSLRecentDocumentsManager::sharedManager().recentDocuments()) {
        if (document->documentType == TSDocument::OtherType)
            continue;
        // A changeset is judged by the working directory of its configuration.
        if (document->documentType == TSDocument::ChangesetType) {
            const std::shared_ptr<TGCDifftoolConfiguration> configuration = document->difftoolConfiguration();
            if (configuration && belongs(configuration->workingDirectoryURL()))
                taken.append(document);
            continue;
        }
        const QList<QUrl> urls
            = TSComparisonDocument::resourceURLsFromRestorableState(document->restorableStateDictionary());
        // Other comparisons may have sides in different places, and one side within this
        // repository is enough.
        if (std::any_of(urls.begin(), urls.end(), belongs))
            taken.append(document);
    }
    m_recentDocuments = taken;
    updateDataAnimated(m_viewVisible);
}

void TSLWelcomeRepositoryDetailViewController::setSearchType(quint64 searchType)
{
    // Setting the same type again keeps the search text; only a real change goes on to clear it
    // and store the type.
    if (searchType == m_searchType)
        return;
    m_searchType = searchType;
    PLUserDefaults::standardUserDefaults().setObject(qint64(searchType), RepositoryCommitSearchTypeKey);
    // Another mode starts from an empty search.
    m_searchString.clear();
    updateSearch();
}

void TSLWelcomeRepositoryDetailViewController::setSearchString(const QString &searchString)
{
    m_searchString = searchString;
    updateSearch();
}

// Turns matching commits into table rows by counting instead of searching the table. A row is the
// number of entries before it plus the headers so far: after 1 working copy and 2 recents, the
// first commit has index 3 under the third header, which is row 6.
QList<int> TSLWelcomeRepositoryDetailViewController::tableRowsForMatchingCommits(
    const TSLWelcomeRepositoryDetailSnapshot &snapshot, const QList<std::shared_ptr<TSLGitCommit>> &matches)
{
    QSet<QString> hashes;
    for (const std::shared_ptr<TSLGitCommit> &commit : matches)
        hashes.insert(commit->commitHash());
    QList<int> rows;
    int itemIndex = 0;
    int headerRows = 0;
    for (const TSLWelcomeRepositoryDetailSnapshot::Section &section : snapshot.sections) {
        if (section.items.isEmpty())
            continue;
        ++headerRows;
        for (const DetailEntry::Pointer &item : section.items) {
            if (item->type() == DetailEntry::Commit && item->commit() && hashes.contains(item->commit()->commitHash()))
                rows.append(itemIndex + headerRows);
            ++itemIndex;
        }
    }
    return rows;
}

// Searches in one of two ways. Type 0 hands the text to the history, which then decides what the
// list holds. The other types leave the list whole and select the matching rows in it.
void TSLWelcomeRepositoryDetailViewController::updateSearch()
{
    if (!m_commitHistory)
        return;
    if (m_searchType == 0) {
        m_commitHistory->setSearchString(m_searchString);
        return;
    }
    // A filter left from type 0 is taken off first, so the matches are sought in the whole
    // history.
    if (!m_commitHistory->searchString().isEmpty())
        m_commitHistory->setSearchString(QString());
    if (!m_tableView)
        return;
    const std::optional<QList<std::shared_ptr<TSLGitCommit>>> matches
        = m_commitHistory->commitsMatchingSearchString(m_searchString);
    const QList<int> rows = matches ? tableRowsForMatchingCommits(m_dataSource->snapshot(), *matches) : QList<int>();
    // Cleared before the check, so a search without matches does not leave the selection of the
    // last one standing.
    m_tableView->clearSelection();
    if (rows.isEmpty())
        return;
    QItemSelection selection;
    for (int row : rows)
        selection.select(m_dataSource->index(row, 0), m_dataSource->index(row, 0));
    // All matches are selected in one step, which makes the row views update once and not for each
    // row.
    m_tableView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_tableView->scrollTo(m_dataSource->index(rows.first(), 0));
}

// Opens an entry by its type and beeps when it can't. It does not test whether the entry is
// enabled; that is left to the callers.
void TSLWelcomeRepositoryDetailViewController::openEntry(const DetailEntry &entry)
{
    switch (entry.type()) {
    case DetailEntry::Commit: {
        const std::shared_ptr<TSLGitCommit> &commit = entry.commit();
        // The folder comes from the commit's own repository, not from the one this page shows.
        const QUrl url = commit && commit->repository() ? commit->repository()->workingCopyURL() : QUrl();
        const std::optional<TSLGitRevisionToken> b
            = commit ? TSLGitRevisionToken::revisionTokenForCommit(*commit) : std::nullopt;
        const std::optional<TSLGitRevisionToken> a
            = commit ? TSLGitRevisionToken::firstParentRevisionTokenForCommit(*commit) : std::nullopt;
        if (url.isEmpty() || !a || !b) {
            QApplication::beep();
            return;
        }
        TSDocumentController::sharedDocumentController().openChangesetForConfiguration(
            TGCDifftoolConfiguration::makeWithURL(url, {a->revisionString(), b->revisionString()}));
        return;
    }
    case DetailEntry::RecentDocument:
        // Beeps both for an entry without a document and for a document that reports it did not
        // open.
        if (!entry.recentDocument() || !entry.recentDocument()->openDocument())
            QApplication::beep();
        return;
    case DetailEntry::WorkingCopy: {
        TSStagingChangesets *changesets = TSStagingController::sharedController().changesets();
        if (!changesets || !repository()
            || !changesets->openLiveWorkingCopyChangesetForRepository(repository(), repository()->workingCopyURL(),
                                                                      nullptr))
            QApplication::beep();
        return;
    }
    default:
        QApplication::beep();
    }
}

void TSLWelcomeRepositoryDetailViewController::tableDoubleClick(int row)
{
    const DetailEntry::Pointer entry = m_dataSource->entryForRow(row);
    // A double click on a header does nothing, without a beep.
    if (!entry)
        return;
    // A comparison that lacks the changes it needs is passed over silently. Entries without such a
    // demand, the working copy among them, go on to openEntry() in any case.
    if (!entry->requiresWorkingCopyChangeForChangesetToOpen() || isEntryEnabled(*entry))
        openEntry(*entry);
}

void TSLWelcomeRepositoryDetailViewController::openSelectedItem(TSLVimKeyTableView &)
{
    // Reads the selection from the page's own table, with the same entry lookup as a double click;
    // no selection gives row -1 and thus no entry, which beeps here. Whether the entry is enabled
    // is not asked again, since the selectable rule set in loadView() governs what can be
    // selected.
    const DetailEntry::Pointer entry = m_dataSource->entryForRow(m_tableView->selectedRow());
    if (!entry) {
        QApplication::beep();
        return;
    }
    openEntry(*entry);
}
