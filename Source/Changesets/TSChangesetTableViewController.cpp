/*
 * Shows a changeset's items and section headers as table rows and keeps the table's selection in
 * step with the array controller's. The data source made in viewDidLoad is both the table's model
 * and what the array controller is given, so a row number also serves as an index into the
 * arranged objects. A row chosen in the table goes out through tableSelectionDidChange; a change
 * in the array controller comes back through applySelectionFromArrayController, which waits for a
 * pressed mouse button and schedules a retry when the item has no matching row yet. A flag set
 * while a row is selected from code keeps the two directions from answering each other.
 */
#include "TSChangesetTableViewController.h"

#include "PLUserDefaults.h"
#include "TSChangesetDocument.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetItemCellDelegate.h"
#include "TSChangesetItemCellView.h"
#include "TSChangesetSelectionRetryCoordinator.h"
#include "TSChangesetTableViewHeaderItem.h"
#include "TSCoalescedMainQueueTask.h"
#include "TSDiffableDataSource.h"
#include "TSLChangesetTableView.h"
#include "TSLPathDisplayString.h"

#include <QHeaderView>
#include <QItemSelectionModel>

TSChangesetTableViewController *TSChangesetTableViewController::newViewController()
{
    return new TSChangesetTableViewController;
}

TSChangesetTableViewController::TSChangesetTableViewController(QObject *parent)
    : TSChangesetListContentViewController(parent)
{
}

TSChangesetTableViewController::~TSChangesetTableViewController()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_arrayControllerConnections))
        disconnect(connection);
    // The array controller can outlive this object, so it has to let go of the data source, but
    // just when it still holds this one; another view may have set its own since.
    if (m_changesetArrayController && m_changesetArrayController->dataSource() == m_dataSource)
        m_changesetArrayController->setDataSource(nullptr);
}

void TSChangesetTableViewController::removeObservations()
{
    // Setting no controller runs the setter's whole teardown: connections, data source and pending
    // retry go before the base class removes its own observations.
    setChangesetArrayController(nullptr);
    TSChangesetListContentViewController::removeObservations();
}

QWidget *TSChangesetTableViewController::initialFirstResponder()
{
    // Asking for the view first has it loaded, so that there is a table to return.
    view();
    return changesetTableView();
}

QString TSChangesetTableViewController::titleForHeaderItem(const TSChangesetTableViewHeaderItem &header)
{
    // Components "src" and "ui" become both names with the display separator between them; a
    // header without components shows its label instead.
    if (header.pathComponents().isEmpty())
        return header.label();
    return header.pathComponents().join(TSLPathSeparatorDisplayString());
}

int TSChangesetTableViewController::rowHeightForRowSize(qint64 rowSize)
{
    // A size that is neither small nor large gets the middle height, 24.
    return rowSize == TSChangesetItemCellView::Small ? 20 : rowSize == TSChangesetItemCellView::Large ? 32 : 24;
}

TSChangesetItem::Pointer TSChangesetTableViewController::itemAtRow(int row) const
{
    // Callers pass -1 for "no row selected", so out-of-range rows are an ordinary case and give
    // null, as section rows do.
    if (!m_dataSource || !m_changesetArrayController || row < 0 || row >= m_dataSource->rows().size())
        return nullptr;
    const TSDiffableDataSource::Row &sourceRow = m_dataSource->rows().at(row);
    return sourceRow.isSectionRow()
        ? nullptr
        : m_changesetArrayController->changesetItemForStableIdentifier(sourceRow.itemIdentifier);
}

bool TSChangesetTableViewController::isGroupRow(int row) const
{
    return m_dataSource && row >= 0 && row < m_dataSource->rows().size() && m_dataSource->rows().at(row).isSectionRow();
}

void TSChangesetTableViewController::viewDidLoad()
{
    TSChangesetListContentViewController::viewDidLoad();
    TSLChangesetTableView *table = changesetTableView();
    table->setVimKeyDelegate(this);
    // The callback looks up the item and the array controller at each call instead of capturing
    // them, so the same data source goes on working after the array controller is replaced.
    m_dataSource = new TSDiffableDataSource(
        [this](const TSDiffableDataSource::Row &row, int role) -> QVariant {
            if (role != Qt::DisplayRole || !m_changesetArrayController)
                return QVariant();
            if (!row.isSectionRow()) {
                const TSChangesetItem::Pointer item
                    = m_changesetArrayController->changesetItemForStableIdentifier(row.itemIdentifier);
                return item ? item->displayName() : QVariant();
            }
            // The cast is unchecked: sections put into this data source must be
            // TSChangesetTableViewHeaderItem objects, or null for the unnamed section.
            const auto header = std::static_pointer_cast<TSChangesetTableViewHeaderItem>(row.section);
            return header ? titleForHeaderItem(*header) : QVariant();
        },
        this);
    // The model has to be set before the connections below, because setModel gives the table a new
    // selection model and connections to the former one would not see its changes.
    table->setModel(m_dataSource);
    m_cellDelegate = new TSChangesetItemCellDelegate(
        [this](const QModelIndex &index) { return itemAtRow(index.row()); },
        [this](const TSChangesetItem::Pointer &item) { return isItemModified(item); }, this);
    table->setItemDelegate(m_cellDelegate);
    // Qt calls the slots of one signal in the order they were connected, so the array controller
    // is told of the new row before the preview is updated.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSChangesetTableViewController::tableSelectionDidChange);
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSChangesetListContentViewController::updatePreviewForSelection);
    connect(m_dataSource, &QAbstractItemModel::rowsInserted, this, &TSChangesetTableViewController::hideNullSectionRow);
    connect(m_dataSource, &QAbstractItemModel::rowsRemoved, this, &TSChangesetTableViewController::hideNullSectionRow);
    connect(m_dataSource, &QAbstractItemModel::rowsMoved, this, &TSChangesetTableViewController::hideNullSectionRow);
    connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == TSChangesetItemCellView::TSLSidebarIconSizeModeKey)
            updateRowSizeMode();
    });
    observeItemChanges();
    updateRowSizeMode();
    makeContextMenu(table);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QWidget::customContextMenuRequested, this, &TSChangesetTableViewController::showContextMenu);
}

void TSChangesetTableViewController::updateRowSizeMode()
{
    const qint64 mode = TSChangesetItemCellView::sidebarRowSizeMode();
    m_cellDelegate->setRowSize(mode);
    // The header's own minimum depends on font and style and may exceed the 20 of a small row, so
    // it is lowered before the height is set.
    changesetTableView()->verticalHeader()->setMinimumSectionSize(1);
    changesetTableView()->verticalHeader()->setDefaultSectionSize(rowHeightForRowSize(mode));
    changesetTableView()->viewport()->update();
}

// The unnamed section's null row stands for no directory: it takes no room.
void TSChangesetTableViewController::hideNullSectionRow()
{
    TSLChangesetTableView *table = changesetTableView();
    const auto &rows = m_dataSource->rows();
    const bool nullFirst = !rows.isEmpty() && rows.first().isSectionRow() && !rows.first().section;
    // The call is made with false as well, so that row 0 shows again once it is no longer the null
    // section's row.
    if (!rows.isEmpty())
        table->setRowHidden(0, nullFirst);
}

void TSChangesetTableViewController::setChangesetArrayController(TSChangesetItemArrayController *controller)
{
    if (controller == m_changesetArrayController)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_arrayControllerConnections))
        disconnect(connection);
    m_arrayControllerConnections.clear();
    // The former controller is detached while the member still points to it, so that two
    // controllers don't drive one data source.
    if (m_changesetArrayController && m_changesetArrayController->dataSource() == m_dataSource)
        m_changesetArrayController->setDataSource(nullptr);
    m_changesetArrayController = controller;
    // Generation numbers belong to the controller that counted them; a remembered 5 from the
    // former one must not pass for generation 5 of the new one.
    m_lastScrolledSelectionGeneration = 0;
    if (!controller) {
        clearPendingSelectionRetryState();
        return;
    }
    // Loading the view runs viewDidLoad, which creates the data source handed over in the next
    // step.
    view();
    controller->setDataSource(m_dataSource);
    hideNullSectionRow();
    m_arrayControllerConnections << connect(controller, &TSDiffableArrayController::selectionChanged, this,
                                            &TSChangesetTableViewController::applySelectionFromArrayController);
    // The controller may already have a selection, for which no signal will come, so it is taken
    // over here, after the data source is in place.
    applySelectionFromArrayController();
}

TSChangesetSelectionRetryCoordinator *TSChangesetTableViewController::selectionRetryCoordinator()
{
    if (!m_selectionRetryCoordinator)
        m_selectionRetryCoordinator = new TSChangesetSelectionRetryCoordinator(this);
    return m_selectionRetryCoordinator;
}

TSCoalescedMainQueueTask *TSChangesetTableViewController::deferredSelectionApplyTask()
{
    if (!m_deferredSelectionApplyTask)
        m_deferredSelectionApplyTask = new TSCoalescedMainQueueTask(this);
    return m_deferredSelectionApplyTask;
}

TSChangesetItem::Pointer TSChangesetTableViewController::selectedItem() const
{
    return itemAtRow(changesetTableView() ? changesetTableView()->selectedRow() : -1);
}

void TSChangesetTableViewController::suspendSelectionBindingUntilSelection()
{
    // The flag marks this suspension as one that ends with the next applied selection. A
    // suspension set without it is left alone by resumeSelectionBindingIfNeeded.
    m_resumeSelectionBindingAfterSelection = true;
    setSelectionBindingSuspended(true);
}

void TSChangesetTableViewController::resumeSelectionBindingIfNeeded()
{
    if (!m_resumeSelectionBindingAfterSelection)
        return;
    m_resumeSelectionBindingAfterSelection = false;
    setSelectionBindingSuspended(false);
}

// The table's own selection reaches the changeset unless the change came from the changeset.
void TSChangesetTableViewController::tableSelectionDidChange()
{
    if (m_applyingSelection || m_selectionBindingSuspended || m_suppressSelectionSync || !m_changesetArrayController)
        return;
    const int row = changesetTableView()->selectedRow();
    // Losing the table's selection or landing on a section row does not clear the changeset's
    // selection; it stays at the last file.
    if (row < 0 || isGroupRow(row))
        return;
    if (m_changesetArrayController->selectionIndexes() == TSDiffableArrayController::IndexList{row})
        return;
    m_changesetArrayController->setSelectionIndexes(TSDiffableArrayController::IndexList{row});
}

void TSChangesetTableViewController::applySelectionFromArrayController()
{
    // While the mouse button is down the table's selection is left to the user, and the array
    // controller's is applied later.
    if (changesetTableView() && changesetTableView()->isMouseDownInProgress()) {
        scheduleDeferredSelectionApply();
        return;
    }
    applySelectionFromArrayControllerWithoutMouseDeferral();
}

void TSChangesetTableViewController::scheduleDeferredSelectionApply()
{
    QPointer<TSChangesetTableViewController> weakSelf = this;
    // The task goes back through the method with the mouse check, so a button that is still down
    // schedules it anew. The selection is read when it is finally applied, not now, so changes
    // made in between are covered.
    deferredSelectionApplyTask()->schedule([weakSelf] {
        if (weakSelf)
            weakSelf->applySelectionFromArrayController();
    });
}

void TSChangesetTableViewController::applySelectionFromArrayControllerWithoutMouseDeferral()
{
    if (!m_changesetArrayController)
        return;
    // Item, generation and loading state are read together before anything changes, so that a
    // retry scheduled below refers to the same selection that was tried here.
    const TSChangesetItem::Pointer item = m_changesetArrayController->firstSelectedChangesetItem();
    const quint64 generation = m_changesetArrayController->selectionGeneration();
    const bool loading = m_changesetArrayController->status() == 1;
    const bool scroll = shouldScrollSelectionForGeneration(generation, loading);
    // Whatever was still awaited belongs to an earlier request and is dropped on every path, also
    // when nothing is selected now.
    clearPendingSelectionRetryState();
    // Without an item the table's own selection stays as it is, but a suspension waiting for a
    // selection has to end, or the table would stay cut off from the changeset.
    if (!item) {
        resumeSelectionBindingIfNeeded();
        return;
    }
    if (selectChangesetItem(item, scroll)) {
        // The generation counts as scrolled just when its row was found; marking it earlier would
        // keep a later attempt from scrolling to it.
        if (scroll)
            markSelectionGenerationAsScrolled(generation);
        return;
    }
    selectionRetryCoordinator()->setPendingItem(item, generation);
    scheduleSelectionRetryForGeneration(generation, scroll);
}

bool TSChangesetTableViewController::selectChangesetItem(const TSChangesetItem::Pointer &item, bool scroll)
{
    TSLChangesetTableView *table = changesetTableView();
    if (!item || !table || !m_changesetArrayController || !m_dataSource)
        return false;
    const auto &arranged = m_changesetArrayController->arrangedObjects();
    const qsizetype index = arranged.indexOf(std::static_pointer_cast<void>(item));
    // The arranged objects and the table's rows can differ for a time. For an item at index 4, row
    // 4 must exist, must not be a section row and must hold this very item; otherwise false tells
    // the caller to try again later, instead of a wrong row being selected.
    if (index < 0 || index >= m_dataSource->rowCount() || isGroupRow(int(index)) || itemAtRow(int(index)) != item)
        return false;
    // setCurrentIndex emits selectionChanged before it returns. The flag makes
    // tableSelectionDidChange ignore that signal, which would otherwise send the row back to the
    // array controller it came from.
    m_applyingSelection = true;
    const QModelIndex modelIndex = m_dataSource->index(int(index));
    table->selectionModel()->setCurrentIndex(modelIndex,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_applyingSelection = false;
    if (scroll)
        table->scrollTo(modelIndex);
    resumeSelectionBindingIfNeeded();
    return true;
}

void TSChangesetTableViewController::scheduleSelectionRetryForGeneration(quint64 generation, bool scroll)
{
    // The callbacks can run after this object is gone, so each one checks a weak pointer before
    // using it.
    QPointer<TSChangesetTableViewController> weakSelf = this;
    selectionRetryCoordinator()->scheduleRetryForGeneration(
        generation, SelectionRetryDelay,
        [weakSelf]() -> quint64 {
            // With the view controller or its array controller gone there is no current
            // generation, and 0 is reported.
            return weakSelf && weakSelf->m_changesetArrayController
                ? weakSelf->m_changesetArrayController->selectionGeneration()
                : 0;
        },
        // A view that left its window has no parent widget.
        [weakSelf] { return !weakSelf || !weakSelf->view()->parentWidget(); },
        [weakSelf] {
            if (weakSelf)
                weakSelf->resumeSelectionBindingIfNeeded();
        },
        [weakSelf, scroll, generation](const TSChangesetSelectionRetryCoordinator::Item &pending) {
            if (!weakSelf || !weakSelf->m_changesetArrayController)
                return false;
            // The pending object is resolved again through the present array controller, and the
            // row is looked up afresh, since rows may have moved since the first try.
            const TSChangesetItem::Pointer item = weakSelf->m_changesetArrayController->changesetItemForObject(pending);
            if (!item || !weakSelf->selectChangesetItem(item, scroll))
                return false;
            // The generation marked is the one the retry was scheduled for, as in the direct path.
            if (scroll)
                weakSelf->markSelectionGenerationAsScrolled(generation);
            return true;
        });
}

void TSChangesetTableViewController::clearPendingSelectionRetryState()
{
    // The member is tested directly, because the accessor would create a coordinator just to clear
    // it.
    if (m_selectionRetryCoordinator)
        m_selectionRetryCoordinator->clearPendingSelection();
}

bool TSChangesetTableViewController::hasSelectedRow() const
{
    return changesetTableView() && changesetTableView()->selectedRow() >= 0;
}

// From the selected row in the step's direction, past the ends around, to the first file row.
void TSChangesetTableViewController::selectRowAvoidingGroups(int selected, int step)
{
    const int count = m_dataSource ? m_dataSource->rowCount() : 0;
    if (selected < 0 || count == 0)
        return;
    // Offsets stop short of the row count, so the search ends before it returns to the starting
    // row; if the others are all section rows, the selection stays.
    for (int offset = 1; offset < count; ++offset) {
        // The remainder of a negative number is negative in C++, hence the added count: from row 0
        // of 5 with step -1, -1 % 5 is -1, plus 5 is 4, the last row.
        const int row = ((selected + step * offset) % count + count) % count;
        if (!isGroupRow(row)) {
            changesetTableView()->selectRowAlone(row);
            return;
        }
    }
}

void TSChangesetTableViewController::selectPreviousChangesetItem(QObject *)
{
    selectRowAvoidingGroups(changesetTableView()->selectedRow(), -1);
}

void TSChangesetTableViewController::selectNextChangesetItem(QObject *)
{
    selectRowAvoidingGroups(changesetTableView()->selectedRow(), 1);
}

QList<int> TSChangesetTableViewController::tableViewSelectionIndexesForProposedSelection(TSLVimKeyTableView &table,
                                                                                         const QList<int> &proposed)
{
    // A section row proposed first is turned down with an empty list, unless it is the row already
    // selected. Just the first proposed row is examined, and an empty proposal passes through
    // unchanged.
    if (!proposed.isEmpty() && proposed.first() != table.selectedRow() && isGroupRow(proposed.first()))
        return {};
    return proposed;
}
