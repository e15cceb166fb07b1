#include "TSLGitHistoryTableView.h"

#include "TSLGitHistoryCellView.h"
#include "TSLGitHistoryEntryRowView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaObject>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The rows' own views draw everything, the selection included.
class TSLGitHistoryTableBlankDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override { }
};

} // namespace

TSLGitHistoryTableView::TSLGitHistoryTableView(QWidget *parent)
    : TSLVimKeyTableView(parent)
{
    setItemDelegate(new TSLGitHistoryTableBlankDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QWidget *TSLGitHistoryTableView::existingCellForRow(int row) const
{
    return model() && row >= 0 && row < model()->rowCount() ? indexWidget(model()->index(row, 0)) : nullptr;
}

std::pair<int, int> TSLGitHistoryTableView::rowsInView() const
{
    const int last = rowAt(viewport()->height() - 1);
    return {std::max(0, rowAt(0)), last < 0 ? model()->rowCount() - 1 : last};
}

void TSLGitHistoryTableView::fillVisibleCells()
{
    if (!model() || !m_cellProvider || model()->rowCount() == 0)
        return;
    // A widget set while the rows' layout is pending waits at the top until it runs.
    executeDelayedItemsLayout();
    const auto [first, last] = rowsInView();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0);
        if (indexWidget(index))
            continue;
        if (QWidget *cell = m_cellProvider(row)) {
            if (auto *rowView = qobject_cast<TSLGitHistoryEntryRowView *>(cell))
                rowView->setSelected(selectionModel() && selectionModel()->isRowSelected(row));
            setIndexWidget(index, cell);
            m_cellRows.append(row);
        }
    }
}

bool TSLGitHistoryTableView::showsScreenOfRows() const
{
    if (!model() || model()->rowCount() == 0 || !isVisible())
        return false;
    const auto [first, last] = rowsInView();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0);
        // A widget set while the rows await their layout waits at the top, over the first row.
        const QWidget *cell = indexWidget(index);
        if (!cell || !cell->isVisible() || !visualRect(index).contains(cell->geometry().center()))
            return false;
    }
    return true;
}

void TSLGitHistoryTableView::setListComplete(bool complete)
{
    if (complete == m_listComplete)
        return;
    m_listComplete = complete;
    // The rows already shown may be the whole list: its next paint says so.
    viewport()->update();
}

void TSLGitHistoryTableView::dropCells()
{
    const QList<int> rows = std::exchange(m_cellRows, {});
    if (!model())
        return;
    for (int row : rows) {
        if (row >= model()->rowCount())
            continue;
        // The view deletes it later: until then it would still paint where its row was.
        if (QWidget *cell = indexWidget(model()->index(row, 0)))
            cell->hide();
        setIndexWidget(model()->index(row, 0), nullptr);
    }
}

void TSLGitHistoryTableView::setRowHeights(int defaultHeight, const QList<int> &shortRows, int shortHeight)
{
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(std::min(defaultHeight, shortHeight));
    // A large desktop font must not cut the message's second line.
    verticalHeader()->setDefaultSectionSize(std::max(defaultHeight, TSLGitHistoryCellView::minimumRowHeight()));
    for (int row : shortRows)
        setRowHeight(row, shortHeight);
}

void TSLGitHistoryTableView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    TSLVimKeyTableView::selectionChanged(selected, deselected);
    for (int row : std::as_const(m_cellRows))
        if (auto *rowView = qobject_cast<TSLGitHistoryEntryRowView *>(existingCellForRow(row)))
            rowView->setSelected(selectionModel()->isRowSelected(row));
}

void TSLGitHistoryTableView::keyPressEvent(QKeyEvent *event)
{
    const char *slot = nullptr;
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_A:
        slot = shift ? nullptr : "showInA";
        break;
    case Qt::Key_Left:
        slot = "showInA";
        break;
    case Qt::Key_B:
        slot = shift ? nullptr : "showInB";
        break;
    case Qt::Key_Right:
        slot = "showInB";
        break;
    case Qt::Key_Space:
        slot = "dismissDetailPopover";
        break;
    default:
        break;
    }
    if (slot && m_keyDelegate
        && m_keyDelegate->metaObject()->indexOfMethod(QByteArray(slot).append("(QObject*)").constData()) >= 0) {
        QMetaObject::invokeMethod(m_keyDelegate, slot, Qt::DirectConnection, Q_ARG(QObject *, nullptr));
        event->accept();
        return;
    }
    TSLVimKeyTableView::keyPressEvent(event);
}

void TSLGitHistoryTableView::scrollContentsBy(int dx, int dy)
{
    TSLVimKeyTableView::scrollContentsBy(dx, dy);
    fillVisibleCells();
}

void TSLGitHistoryTableView::resizeEvent(QResizeEvent *event)
{
    TSLVimKeyTableView::resizeEvent(event);
    fillVisibleCells();
}

void TSLGitHistoryTableView::setModel(QAbstractItemModel *model)
{
    m_pendingLayout = PendingLayout::Full;
    TSLVimKeyTableView::setModel(model);
}

void TSLGitHistoryTableView::reset()
{
    m_pendingLayout = PendingLayout::Full;
    TSLVimKeyTableView::reset();
}

void TSLGitHistoryTableView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    m_pendingLayout = PendingLayout::Full;
    TSLVimKeyTableView::rowsAboutToBeRemoved(parent, start, end);
}

// A streaming history appends a batch below the rows in view many times a
// second: the base layout would repaint the whole viewport each time, and with
// it the rows' views and the blurred chrome that floats over them, though
// only the scroll bar changes on screen.
void TSLGitHistoryTableView::doItemsLayout()
{
    const PendingLayout pending = std::exchange(m_pendingLayout, PendingLayout::Unknown);
    if (pending == PendingLayout::RowsBelowView)
        updateGeometries();
    else
        TSLVimKeyTableView::doItemsLayout();
}

void TSLGitHistoryTableView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    const int lastInView = rowAt(viewport()->height() - 1);
    const bool belowView = !parent.isValid() && lastInView >= 0 && lastInView < start;
    m_pendingLayout
        = belowView && m_pendingLayout != PendingLayout::Full ? PendingLayout::RowsBelowView : PendingLayout::Full;
    TSLVimKeyTableView::rowsInserted(parent, start, end);
    QTimer::singleShot(0, this, &TSLGitHistoryTableView::fillVisibleCells);
}
