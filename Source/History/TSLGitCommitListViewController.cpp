/*
 * Turns commits, context items, sides and a search text into table rows, and keeps the table's
 * cells, selection and graph gutter in step with them. Changes to the rows go through
 * applyFilter(), which has the row builder make the presentation and then either rebuilds the
 * table or, for a history that streams on, adds to it. Cells are built from that presentation, so
 * it has to be current before the table asks for them. Branch names come later: a worker looks
 * them up, and applyRefNames() rebuilds with them on the main thread.
 */
#include "TSLGitCommitListViewController.h"

#include "TSLCommitGraphCellView.h"
#include "TSLCommitGraphView.h"
#include "TSLCommitListContextCellView.h"
#include "TSLCommitListHeaderCellView.h"
#include "TSLGitCommit.h"
#include "TSLGitHistoryCellView.h"
#include "TSLGitHistoryEntryRowView.h"
#include "TSLGitHistoryTableView.h"
#include "TSLGitRepository.h"
#include "VLOperationQueue.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The rows of the current presentation, one column. The rows are the builder's own, which it
// changes in place: the model shows as many as it was last told of.
class TSLGitCommitListModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The rows are kept by address, not copied, so the list must stay alive and in place for as
    // long as the model points to it. The reset also clears the view's selection, which
    // applyFilter() restores from the stored hash.
    void setRows(const QList<TSLGitCommitListRowItem> &rows)
    {
        beginResetModel();
        m_rows = &rows;
        m_rowCount = int(rows.size());
        endResetModel();
    }
    // Rows that begin with the current ones, but for their graph rows (which no role shows).
    void continueWithRows(const QList<TSLGitCommitListRowItem> &rows)
    {
        m_rows = &rows;
        const int first = m_rowCount;
        if (rows.size() == first)
            return;
        // Qt wants the first and the last new row, both inclusive: with 40 rows shown and 55
        // given, that is 40 and 54. The count rises between the two calls, as views read
        // rowCount() again when endInsertRows() tells them.
        beginInsertRows(QModelIndex(), first, int(rows.size()) - 1);
        m_rowCount = int(rows.size());
        endInsertRows();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rowCount; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !isShown(index.row()))
            return {};
        const TSLGitCommitListRowItem &row = m_rows->at(index.row());
        if (role == Qt::SizeHintRole)
            return QSize(0,
                         row.kind == TSLGitCommitListRowItem::Header ? TSLGitCommitListViewController::HeaderRowHeight
                                                                     : TSLGitCommitListViewController::CommitRowHeight);
        if (role == Qt::AccessibleTextRole)
            return row.title;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        const bool commit = isShown(index.row()) && m_rows->at(index.row()).kind == TSLGitCommitListRowItem::Commit;
        return commit ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
    }

private:
    // Two bounds are needed. m_rowCount is what the view has been told, while the list behind
    // m_rows may already have been changed in place and be shorter, as it can be between a new
    // presentation and the setRows() that follows.
    bool isShown(int row) const { return m_rows && row >= 0 && row < m_rowCount && row < m_rows->size(); }

    const QList<TSLGitCommitListRowItem> *m_rows = nullptr;
    int m_rowCount = 0;
};

TSLGitCommitListViewController::TSLGitCommitListViewController(QObject *parent)
    : QObject(parent)
    , m_commitArray(std::make_shared<const TSLCommitGraphLayout::CommitList>())
    , m_sideTable(std::make_shared<const TSLCommitGraphLayout::SideTable>())
    , m_nameTable(std::make_shared<const TSLCommitGraphLayout::NameTable>())
{
}

TSLGitCommitListViewController::~TSLGitCommitListViewController()
{
    // m_view empties itself if a parent widget has deleted the view already. Otherwise the view
    // goes here, before the model, which is a child of this object and is deleted in the base
    // destructor.
    delete m_view;
}

QWidget *TSLGitCommitListViewController::view()
{
    if (!m_view)
        loadView();
    return m_view;
}

TSLGitHistoryTableView *TSLGitCommitListViewController::tableView()
{
    view();
    return m_tableView;
}

QWidget *TSLGitCommitListViewController::commitDetailsAnchorView()
{
    return tableView();
}

bool TSLGitCommitListViewController::isNoResultsOverlayShown() const
{
    return m_noResultsOverlayView && !m_noResultsOverlayView->isHidden();
}

void TSLGitCommitListViewController::loadView()
{
    auto *root = new QWidget;
    m_view = root;
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_model = new TSLGitCommitListModel(this);
    m_tableView = new TSLGitHistoryTableView;
    m_tableView->setModel(m_model);
    m_tableView->setCellProvider([this](int row) { return cellForRow(row); });
    m_tableView->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_tableView);
    connect(m_tableView, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { tableViewAction(index.row()); });
    connect(m_tableView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TSLGitCommitListViewController::updateGraphGutterWidthForVisibleRows);
    // The selection model is connected at a reset, and a reset comes with each full rebuild: the
    // unique connection keeps the handler from being called several times for one change.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &TSLGitCommitListViewController::tableViewSelectionDidChange, Qt::UniqueConnection);
    });

    m_noResultsOverlayView = new QWidget(root);
    m_noResultsOverlayView->hide();
    auto *overlayLayout = new QVBoxLayout(m_noResultsOverlayView);
    overlayLayout->setContentsMargins(16, 0, 16, 0);
    m_noResultsLabel = new QLabel(NoFilterResultsTitle);
    m_noResultsLabel->setAlignment(Qt::AlignCenter);
    m_noResultsLabel->setForegroundRole(QPalette::PlaceholderText);
    QFont titleFont = m_noResultsLabel->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_noResultsLabel->setFont(titleFont);
    overlayLayout->addWidget(m_noResultsLabel);
    layout->addWidget(m_noResultsOverlayView);
    applyFilter();
}

// Compares the two ends of the shown commits and nothing between, so the cost stays the same
// however long the history is. With 200 commits shown and 300 given, indexes 0 and 199 must match,
// by pointer or by hash. An empty list is continued by nothing, so the first commits count as a
// new list.
bool TSLGitCommitListViewController::isContinuedBy(const QList<CommitPointer> &commits) const
{
    const qsizetype shown = m_commits.size();
    const auto sameCommit = [](const CommitPointer &a, const CommitPointer &b) {
        return a == b || (a && b && a->commitHash() == b->commitHash());
    };
    return shown > 0 && commits.size() >= shown && sameCommit(commits.first(), m_commits.first())
        && sameCommit(commits.at(shown - 1), m_commits.last());
}

void TSLGitCommitListViewController::setCommits(const QList<CommitPointer> &commits)
{
    // A history said again once it is complete: the same commits keep their array, so nothing is
    // sorted or laid out again, and their tips are asked already.
    if (commits.size() == m_commits.size() && std::equal(commits.cbegin(), commits.cend(), m_commits.cbegin())) {
        // Still needed with equal commits: sides and comparison names set since the last rebuild
        // take effect in applyFilter().
        applyFilter();
        return;
    }
    // Children come before their parents, so the branch tips named so far stay tips of a
    // history that streams on: their names stay until the new lookup answers.
    const bool continued = isContinuedBy(commits);
    m_commits = commits;
    m_commitArray = std::make_shared<const TSLCommitGraphLayout::CommitList>(commits);
    if (!continued) {
        // The asked tips go together with the names. If they stayed, a new list with the same tips
        // would pass for one already asked and be left without names.
        m_refNameTipsAsked.clear();
        m_refNamesByCommitHash.clear();
        m_nameTable = std::make_shared<const TSLCommitGraphLayout::NameTable>();
    }
    applyFilter();
    scheduleRefNameLookupForCommits();
}

void TSLGitCommitListViewController::setContextItems(const QList<TSLGitCommitListContextItem> &items)
{
    // Said again with every batch of a history streaming in: the same rows rebuild nothing.
    if (items == m_contextItems)
        return;
    m_contextItems = items;
    applyFilter();
}

void TSLGitCommitListViewController::setFilterString(const QString &filter)
{
    const QString text = filter.isNull() ? QString(QLatin1String("")) : filter;
    if (text == m_filterString)
        return;
    m_filterString = text;
    applyFilter();
}

void TSLGitCommitListViewController::setSelectedCommitHash(const QString &hash)
{
    m_selectedCommitHash = hash;
    updateSelectionForSelectedCommitHash();
}

void TSLGitCommitListViewController::applyFilter()
{
    ++m_rebuildCount;
    // A list of one row has nothing to filter and forgets any search text.
    const QString filter = supportsFiltering() ? m_filterString : QString();
    // Written back so that filterString() agrees with the rows. One commit and one context item
    // count as 2, which is enough to keep a text.
    m_filterString = filter;
    if (*m_sideTable != m_commitSideByHash)
        m_sideTable = std::make_shared<const TSLCommitGraphLayout::SideTable>(m_commitSideByHash);
    m_rowBuilder.presentation(m_commitArray, m_contextItems, m_sideTable, m_nameTable, filter);
    // Comes after the presentation, whose branches it reads, and before any cell is built or
    // updated, as cells take their names from its result.
    rebuildBranchNameByLane();
    if (!m_tableView)
        return;
    // The table can be continued only if the model shows exactly as many rows as the builder kept.
    // A table just made by loadView() has 0 rows, so with 40 kept rows it takes the full path
    // below, as does a negative count.
    if (presentation().keptRowCount >= 0 && presentation().keptRowCount == m_model->rowCount()) {
        continueRows();
        return;
    }
    m_tableView->dropCells();
    m_model->setRows(presentation().rows);
    QList<int> headerRows;
    for (int row = 0; row < presentation().rows.size(); ++row)
        if (presentation().rows.at(row).kind == TSLGitCommitListRowItem::Header)
            headerRows.append(row);
    m_tableView->setRowHeights(CommitRowHeight, headerRows, HeaderRowHeight);
    // Zero marks the width as unknown: the first commit or context cell then starts with the width
    // for the whole list's lanes, and the update after the fill fits it to the rows in view.
    m_currentGraphGutterWidth = 0;
    m_tableView->fillVisibleCells();
    updateGraphGutterWidthForVisibleRows();
    // The overlay needs both a search text and no rows; a list that is merely empty shows the
    // empty table. The next line keeps the two widgets from showing together.
    m_noResultsOverlayView->setHidden(filter.isEmpty() || !presentation().rows.isEmpty());
    m_tableView->setHidden(!m_noResultsOverlayView->isHidden());
    refreshLayoutForVisibleWidth();
    updateSelectionForSelectedCommitHash();
}

// The rows shown stay with their widgets; only the graphs that changed are drawn again, and the
// rows after them are added.
void TSLGitCommitListViewController::continueRows()
{
    const int kept = int(presentation().keptRowCount);
    m_model->continueWithRows(presentation().rows);
    for (int row = kept; row < presentation().rows.size(); ++row)
        if (presentation().rows.at(row).kind == TSLGitCommitListRowItem::Header)
            m_tableView->setRowHeight(row, HeaderRowHeight);
    const QSet<qsizetype> regraphed(presentation().regraphedRows.cbegin(), presentation().regraphedRows.cend());
    for (int row : m_tableView->cellRows()) {
        QWidget *cell = m_tableView->existingCellForRow(row);
        auto *graphCell = cell ? cell->findChild<TSLCommitGraphCellView *>() : nullptr;
        if (!graphCell)
            continue;
        // Names go to every cell with a graph, even one whose graph is unchanged, because a lane
        // can get a new name while its row stays as it was.
        graphCell->graphView()->setBranchNameByLane(m_branchNameByLane);
        if (regraphed.contains(row))
            graphCell->graphView()->setRow(presentation().rows.at(row).graphRow);
    }
    m_tableView->fillVisibleCells();
    updateGraphGutterWidthForVisibleRows();
    // A chosen commit that arrives with the new rows is selected, as a rebuild selects it.
    if (presentation().rowIndexByCommitHash.value(m_selectedCommitHash, -1) >= kept)
        updateSelectionForSelectedCommitHash();
}

void TSLGitCommitListViewController::rebuildBranchNameByLane()
{
    // Without sides every commit is the right side's own: the main line is
    // the right side, and no line is the left side's.
    const bool bothSides = !m_commitSideByHash.isEmpty();
    // With the names "main" and "topic" and sides given, the base line is called main and the
    // branch line topic; without sides the base line is called topic and the branch line keeps its
    // own name. value() gives an empty string for a missing entry, and an empty name leaves the
    // branch's own in place.
    const QString baseName = m_comparisonRefNames.value(bothSides ? 0 : 1);
    const QString branchName = bothSides ? m_comparisonRefNames.value(1) : QString();
    QHash<qint64, QString> names;
    for (const TSLCommitGraphBranch &branch : std::as_const(presentation().graphBranches)) {
        QString name = branch.name;
        if (branch.role == TSLCommitGraphBranch::RoleBase && !baseName.isEmpty())
            name = baseName;
        else if (branch.role == TSLCommitGraphBranch::RoleBranch && !branchName.isEmpty())
            name = branchName;
        names.insert(branch.lane, name);
    }
    m_branchNameByLane = names;
}

double TSLGitCommitListViewController::graphGutterWidthForLaneCount(qint64 laneCount)
{
    return TSLCommitGraphView::gutterWidthForLaneCount(laneCount);
}

double TSLGitCommitListViewController::graphGutterWidthForVisibleRows()
{
    if (!m_tableView || presentation().rows.isEmpty())
        return graphGutterWidthForLaneCount(presentation().graphLaneCount);
    // rowAt() gives -1 where no row lies. With no row at the top, the whole list's lane count is
    // used; with none at the bottom, the rows end above the viewport's edge and the last row is
    // taken.
    const int first = m_tableView->rowAt(0);
    int last = m_tableView->rowAt(m_tableView->viewport()->height() - 1);
    if (first < 0)
        return graphGutterWidthForLaneCount(presentation().graphLaneCount);
    if (last < 0)
        last = int(presentation().rows.size()) - 1;
    // Starts at 1 so that visible rows without a graph, such as headers, still leave room for one
    // lane. Rows in view with 2, 5 and 3 lanes give the width for 5.
    qint64 lanes = 1;
    for (int row = first; row <= last; ++row)
        if (const auto &graphRow = presentation().rows.at(row).graphRow)
            lanes = std::max(lanes, graphRow->laneCount());
    return graphGutterWidthForLaneCount(lanes);
}

void TSLGitCommitListViewController::updateGraphGutterWidthForVisibleRows()
{
    if (!m_tableView)
        return;
    const double width = graphGutterWidthForVisibleRows();
    if (std::abs(width - m_currentGraphGutterWidth) < GutterChangeThreshold)
        return;
    m_currentGraphGutterWidth = width;
    for (int row : m_tableView->cellRows()) {
        QWidget *cell = m_tableView->existingCellForRow(row);
        // Commit rows hold their graph cell inside the row's background.
        if (auto *graphCell = cell ? cell->findChild<TSLCommitGraphCellView *>() : nullptr)
            graphCell->setGutterWidth(width);
        else if (auto *contextCell = qobject_cast<TSLCommitListContextCellView *>(cell))
            contextCell->setGraphGutterWidth(width);
    }
}

void TSLGitCommitListViewController::refreshLayoutForVisibleWidth()
{
    if (m_tableView)
        m_tableView->horizontalHeader()->setStretchLastSection(true);
}

QWidget *TSLGitCommitListViewController::cellForRow(int row)
{
    if (row < 0 || row >= presentation().rows.size())
        return nullptr;
    const TSLGitCommitListRowItem &item = presentation().rows.at(row);
    if (item.kind == TSLGitCommitListRowItem::Header) {
        auto *header = new TSLCommitListHeaderCellView;
        header->setTitle(item.title);
        return header;
    }
    if (m_currentGraphGutterWidth <= 0)
        m_currentGraphGutterWidth = graphGutterWidthForLaneCount(presentation().graphLaneCount);
    if (item.kind == TSLGitCommitListRowItem::Context) {
        auto *context = new TSLCommitListContextCellView;
        context->setGraphGutterWidth(m_currentGraphGutterWidth);
        context->configureWithTitle(item.title, item.subtitle);
        return context;
    }
    const std::shared_ptr<TSLGitHistoryTableEntry> entry = item.historyEntry();
    auto *historyCell = new TSLGitHistoryCellView;
    if (entry)
        historyCell->configureForEntry(entry, nullptr);
    historyCell->setShowsSelectionSwitcher(false);
    historyCell->setShowsChevronButton(false);
    historyCell->setDelegate(nullptr);
    auto *rowView = new TSLGitHistoryEntryRowView;
    rowView->configureForEntry(entry);
    auto *rowLayout = new QVBoxLayout(rowView);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    if (!item.graphRow) {
        rowLayout->addWidget(historyCell);
        return rowView;
    }
    auto *graphCell = new TSLCommitGraphCellView(historyCell, m_currentGraphGutterWidth);
    graphCell->graphView()->setBranchNameByLane(m_branchNameByLane);
    graphCell->graphView()->setRow(item.graphRow);
    rowLayout->addWidget(graphCell);
    return rowView;
}

void TSLGitCommitListViewController::updateSelectionForSelectedCommitHash()
{
    if (!m_tableView)
        return;
    const qsizetype row
        = m_selectedCommitHash.isEmpty() ? -1 : presentation().rowIndexByCommitHash.value(m_selectedCommitHash, -1);
    // Selecting or clearing here fires selectionChanged at once. Without the flag,
    // tableViewSelectionDidChange() would take it for a choice by the user and call the host's
    // handler.
    m_suppressSelectionHandler = true;
    if (row >= 0 && row < presentation().rows.size())
        m_tableView->selectRowAlone(int(row));
    else if (m_tableView->selectedRow() >= 0)
        m_tableView->clearSelection();
    // The stored hash stays, so a commit that a filter hid is selected again when it returns.
    m_suppressSelectionHandler = false;
}

void TSLGitCommitListViewController::tableViewSelectionDidChange()
{
    if (m_suppressSelectionHandler)
        return;
    const int row = m_tableView->selectedRow();
    if (row < 0 || row >= presentation().rows.size())
        return;
    // A copy of the pointer, not a reference into the rows: the handler runs host code, and a
    // rebuild started there could replace the row it came from.
    const CommitPointer commit = presentation().rows.at(row).commit;
    if (!commit)
        return;
    // Selects the row again by hash, with the handler suppressed, so this doesn't end up calling
    // itself.
    setSelectedCommitHash(commit->commitHash());
    if (m_selectionHandler) {
        m_ignoreNextTableAction = true;
        m_selectionHandler(commit);
    }
}

void TSLGitCommitListViewController::tableViewAction(int row)
{
    // The selection change has already told the handler.
    if (m_ignoreNextTableAction) {
        m_ignoreNextTableAction = false;
        return;
    }
    if (row < 0 || row >= presentation().rows.size())
        return;
    const CommitPointer commit = presentation().rows.at(row).commit;
    if (!commit)
        return;
    setSelectedCommitHash(commit->commitHash());
    if (m_selectionHandler)
        m_selectionHandler(commit);
}

QRect TSLGitCommitListViewController::anchorRectForCommitHash(const QString &hash)
{
    if (!m_tableView)
        return {};
    const qsizetype row
        = hash.isEmpty() ? m_tableView->selectedRow() : presentation().rowIndexByCommitHash.value(hash, -1);
    if (row < 0 || row >= m_model->rowCount())
        return {};
    return m_tableView->visualRect(m_model->index(int(row), 0));
}

QStringList TSLGitCommitListViewController::tipHashesForCommits(const QList<CommitPointer> &commits)
{
    // A fresh object takes in the whole list, which keeps this call apart from the m_tips state of
    // a streaming history. The result is copied out before the object goes.
    return TSLGitCommitListTips().tipHashesForCommits(commits);
}

void TSLGitCommitListViewController::scheduleRefNameLookupForCommits()
{
    if (m_commits.isEmpty())
        return;
    // m_tips lives on between calls, so a batch added to the list is taken in alone. The reference
    // points into it; the worker's block captures a copy.
    const QStringList &tips = m_tips.tipHashesForCommits(m_commits);
    // A history streaming in mostly adds older commits below the same tips: their names are
    // asked already (or known), and asking again would rebuild the list once more for nothing.
    if (tips == m_refNameTipsAsked)
        return;
    m_refNameTipsAsked = tips;
    // Counted up before the repository is checked, so that an older request's answer is dropped
    // even if this list can't be asked about.
    const quint64 generation = ++m_refNameLookupGeneration;
    const std::shared_ptr<TSLGitRepository> repository = m_commits.first()->repository();
    if (!repository)
        return;
    // The block holds the repository itself, but this object only by QPointer. The pointer is
    // tested back on the main thread, where the object can't vanish between the test and the call.
    QPointer<TSLGitCommitListViewController> guard(this);
    // One request for all tips, on the repository's own worker.
    repository->workingQueue().addOperationWithBlock([guard, repository, tips, generation] {
        const QHash<QString, QString> names
            = repository->references().firstMatchingReferenceShorthandsForCommitHashes(tips);
        QMetaObject::invokeMethod(qApp, [guard, names, generation] {
            if (guard)
                guard->applyRefNames(generation, names);
        });
    });
}

void TSLGitCommitListViewController::applyRefNames(quint64 generation, const QHash<QString, QString> &names)
{
    // An answer for a replaced list, or one that names nothing new, changes nothing.
    if (generation != m_refNameLookupGeneration || names == m_refNamesByCommitHash)
        return;
    // The names are replaced as a whole: a request covers all tips of the list, so nothing has to
    // be carried over from an earlier answer.
    m_refNamesByCommitHash = names;
    m_nameTable = std::make_shared<const TSLCommitGraphLayout::NameTable>(names);
    applyFilter();
}
