#pragma once

#include "TSChangesetItem.h"
#include "TSChangesetListContentViewController.h"
#include "TSLChangesetTableViewDelegate.h"

#include <QMetaObject>
#include <QSet>

#include <memory>

class TSChangesetItemCellDelegate;
class TSChangesetSelectionRetryCoordinator;
class TSChangesetTableViewHeaderItem;
class TSCoalescedMainQueueTask;
class TSDiffableDataSource;

// The changeset's files as a flat table, row for row the item array
// controller's arranged objects: directory header rows (not selectable) and
// file rows painted by TSChangesetItemCellDelegate, updated by the array
// controller's snapshots through a diffable data source. The table's
// selection and the array controller's are kept in step both ways without
// feedback; a selection the table cannot show yet is retried every 0.03 s
// under its selection generation, and selections from the changeset wait
// while a mouse button is down in the table. Rows follow the sidebar row
// size mode. Owned by the file sidebar; main thread only.
class TSChangesetTableViewController : public TSChangesetListContentViewController, public TSLChangesetTableViewDelegate
{
    Q_OBJECT

public:
    static inline const QString ItemCellIdentifier = QStringLiteral("ChangesetTableItemCell");
    static inline const QString GroupCellIdentifier = QStringLiteral("ChangesetTableGroupCell");
    static constexpr double SelectionRetryDelay = 0.03;

    static TSChangesetTableViewController *newViewController();
    explicit TSChangesetTableViewController(QObject *parent = nullptr);
    ~TSChangesetTableViewController() override;

    void removeObservations() override;
    QWidget *initialFirstResponder() override;
    void setChangesetArrayController(TSChangesetItemArrayController *controller) override;

    TSDiffableDataSource *dataSource() const { return m_dataSource; }
    TSChangesetSelectionRetryCoordinator *selectionRetryCoordinator();
    TSCoalescedMainQueueTask *deferredSelectionApplyTask();
    // The item at the table's selected row; null for none or a header.
    TSChangesetItem::Pointer selectedItem() const override;
    TSChangesetItem::Pointer itemAtRow(int row) const;
    bool isGroupRow(int row) const;

    bool isSelectionBindingSuspended() const { return m_selectionBindingSuspended; }
    void setSelectionBindingSuspended(bool suspended) { m_selectionBindingSuspended = suspended; }
    void suspendSelectionBindingUntilSelection();
    void resumeSelectionBindingIfNeeded();

    void applySelectionFromArrayController() override;
    void setSuppressSelectionSync(bool suppress) override { m_suppressSelectionSync = suppress; }
    void scheduleDeferredSelectionApply();
    void applySelectionFromArrayControllerWithoutMouseDeferral();
    // Whether the item's row is now selected (alone).
    bool selectChangesetItem(const TSChangesetItem::Pointer &item, bool scroll);
    void scheduleSelectionRetryForGeneration(quint64 generation, bool scroll);
    void clearPendingSelectionRetryState();

    Q_INVOKABLE void selectPreviousChangesetItem(QObject *sender) override;
    Q_INVOKABLE void selectNextChangesetItem(QObject *sender) override;
    bool hasSelectedRow() const override;

    // The title of a header row: its components joined by the path separator, else its label.
    static QString titleForHeaderItem(const TSChangesetTableViewHeaderItem &header);
    // The row height of a sidebar row size mode.
    static int rowHeightForRowSize(qint64 rowSize);
    void updateRowSizeMode();

    // The context menu of the file rows and the directory header rows.
    void updateContextMenuForRow(int row);
    // The file or folder of the working copy at a row (an item: its first
    // side, only when it exists; a header: its folder); empty without a
    // working-copy root or outside it.
    QString fullPathForRow(int row) const;

    // TSLChangesetTableViewDelegate
    Q_INVOKABLE void quickLookSelection(QObject *sender) override;
    QList<int> tableViewSelectionIndexesForProposedSelection(TSLVimKeyTableView &, const QList<int> &proposed) override;

protected:
    void viewDidLoad() override;

private:
    void tableSelectionDidChange();
    void hideNullSectionRow();
    void selectRowAvoidingGroups(int row, int step);

    void showContextMenu(const QPoint &position);

    TSDiffableDataSource *m_dataSource = nullptr;
    TSChangesetItemCellDelegate *m_cellDelegate = nullptr;
    TSChangesetSelectionRetryCoordinator *m_selectionRetryCoordinator = nullptr;
    TSCoalescedMainQueueTask *m_deferredSelectionApplyTask = nullptr;
    QList<QMetaObject::Connection> m_arrayControllerConnections;
    bool m_selectionBindingSuspended = false;
    bool m_resumeSelectionBindingAfterSelection = false;
    bool m_suppressSelectionSync = false;
    bool m_applyingSelection = false;
};
