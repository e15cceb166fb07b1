#pragma once

#include "TSFolderCell.h"
#include "TSFolderCellStyle.h"
#include "TSFolderExpansionState.h"
#include "TSFolderMergeChoice.h"
#include "TSFolderOutlineModel.h"
#include "TSFolderOutlineViewDelegate.h"
#include "TSFolderScopeRowData.h"
#include "TSFolderSideColumns.h"
#include "TSFolderSideContextMenu.h"
#include "TSFolderSidePreview.h"
#include "TSLOutlineViewSyncScrollingController.h"
#include "TSStagedURL.h"
#include "TSViewController.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class TSDragAndDropDelegate;
class TSFolderOutlineExpansion;
class TSFolderOutlineView;
class TSFolderScopeDataSource;
class TSFolderView;

// One side of a folder comparison: an outline of the rows (position 0 shows
// side A's item of each row, 1 side B's) with names, dates, sizes and states,
// tinted by difference. Both sides read one TSFolderOutlineModel over one data
// source, so that rows correspond by index; a TSLOutlineViewSyncScrollingController
// shared with the other side mirrors scrolling, selection, expansion and
// column widths. It follows the folder display settings and the appearance,
// reflects and changes the data source's sort, fits the Name column to spare
// width and the date format to the Date column, and expands, selects and
// steps through changes.
//
// Its context menu and the commands stage merge choices for the rows under
// the menu, open rows as comparisons (a double click too), copy names and
// preview; a drag carries this side's files of the selected rows and the
// other side's; drops go to the window's own drop handling.
//
// Made and set up (position, sibling, model, data source, synchroniser) by
// the two-outline view controller before its view loads. Main thread only.
class TSFolderViewController : public TSViewController, public TSFolderOutlineViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)

public:
    static inline const QString DisplayTextSizeKey = QStringLiteral("TSFolderScopeDisplayTextSize");
    static inline const QString DisplayIconSizeKey = QStringLiteral("TSFolderScopeDisplayIconSize");
    static inline const QString AlternatingRowsKey = QStringLiteral("TSFolderScopeAlternatingRows");
    static inline const QString WrapAroundKey = QStringLiteral("TSWrapAroundUserDefaultsKey");

    explicit TSFolderViewController(QObject *parent = nullptr);
    ~TSFolderViewController() override;

    // Set-up.
    quint64 position() const { return m_position; }
    void setPosition(quint64 position) { m_position = position; }
    TSFolderViewController *siblingViewController() const { return m_siblingViewController; }
    void setSiblingViewController(TSFolderViewController *sibling) { m_siblingViewController = sibling; }
    TSFolderScopeDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(TSFolderScopeDataSource *dataSource) { m_dataSource = dataSource; }
    TSFolderOutlineModel *outlineModel() const { return m_outlineModel; }
    void setOutlineModel(TSFolderOutlineModel *model) { m_outlineModel = model; }
    TSLOutlineViewSyncScrollingController *syncController() const { return m_syncController; }
    void setSyncController(TSLOutlineViewSyncScrollingController *controller) { m_syncController = controller; }

    TSFolderView *folderView();
    TSFolderOutlineView *outlineView();
    // How this side's cells look; its fonts follow the display settings.
    TSFolderCellStyle &cellStyle() { return m_cellStyle; }
    bool isEnabled();
    void setEnabled(bool enabled);

    // Shows or hides the importing overlay, then reloads the rows.
    void reloadData();
    void reloadDataForRowItems(const TSFolderScopeRowData::Rows &rows);
    std::shared_ptr<TSFileSystemItemDisplayRep> displayRepForRowItem(const TSFolderScopeRowData *row) const;
    // Of the row shown at the position (counted from 0 at the top).
    std::shared_ptr<TSFileSystemItemDisplayRep> displayRepForRow(int row);
    void didChangeAppearance();
    void makeTableViewFirstResponder();

    // The cell of the column for this side's item of the row.
    TSFolderCell cellForColumn(const QString &identifier, const TSFolderScopeRowData *row);
    bool shouldShowOutlineCellForItem(const QModelIndex &index);

    // Which folders the outline shows open.
    TSFolderOutlineExpansion &expansion() { return *m_expansion; }

    // Expansion, selection and stepping through changes.
    Q_INVOKABLE void expandChanges(QObject *sender);
    Q_INVOKABLE void collapseUnchanged(QObject *sender);
    Q_INVOKABLE void expandAll(QObject *sender);
    Q_INVOKABLE void collapseAll(QObject *sender);
    // Empty when nothing is selected.
    TSFolderScopeRowData::Rows selectedRowItems();
    void setSelectedRowItems(const TSFolderScopeRowData::Rows &rows);
    // Different, added or deleted.
    static bool checkType(qint64 type);
    bool hasPreviousChange();
    bool hasNextChange();
    // Whether the step wrapped around.
    bool selectPreviousChange();
    bool selectNextChange();
    // Selects the shown row alone and scrolls to it.
    void selectSingleRow(int row, const QModelIndexList &rows);

    // The in-app preview panel over this side's items of the selected rows.
    TSFolderSidePreview &preview() { return m_preview; }
    Q_INVOKABLE void quickLookSelection(QObject *) { m_preview.togglePanel(); }

    // Context menu, menu commands and opening comparisons.
    TSFolderSideContextMenu &contextMenu() { return m_contextMenu; }
    Q_INVOKABLE bool validateMenuItem(QAction *item);
    Q_INVOKABLE void menuActionCopyRight(QObject *sender);
    Q_INVOKABLE void menuActionCopyLeft(QObject *sender);
    Q_INVOKABLE void menuActionCloneRight(QObject *sender);
    Q_INVOKABLE void menuActionCloneLeft(QObject *sender);
    Q_INVOKABLE void menuActionChooseNone(QObject *sender);
    Q_INVOKABLE void menuActionNewComparison(QObject *sender);
    Q_INVOKABLE void menuActionCopyFileName(QObject *sender);
    Q_INVOKABLE void menuActionOpenContainingFolder(QObject *sender);
    Q_INVOKABLE void openDocumentForSelection(QObject *sender);
    // The side's file of the row (side B's at position 1, else side A's), empty when it has none.
    static QUrl itemURLForRow(const TSFolderScopeRowData &row, quint64 position);
    // Brings forward the document that compares these files, else opens one:
    // in a new window, or as a child of this window's document.
    void openDocumentWithURLs(const QList<TSStagedURL> &urls, bool inNewWindow);
    // Replaces the opening (tests watch what would open); an empty function restores it.
    using DocumentOpener = std::function<void(const QList<TSStagedURL> &urls, bool inNewWindow)>;
    void setDocumentOpener(DocumentOpener opener) { m_documentOpener = std::move(opener); }

    // Dragging out and dropping in.
    // The window controller that handles drops on this window; null when it does not.
    TSDragAndDropDelegate *dragAndDropDelegate();

    // TSFolderOutlineViewDelegate
    bool answersQuickLookSelection() const override { return true; }
    void quickLookSelection(QKeyEvent *) override { m_preview.togglePanel(); }
    QUrl outlineViewPasteboardWriterForItem(TSFolderOutlineView *, const QModelIndex &index) override;
    QList<QUrl> outlineViewAdditionalPasteboardItemsForEvent(TSFolderOutlineView *, Qt::KeyboardModifiers) override;
    QPixmap outlineViewDraggingImageForItems(TSFolderOutlineView *, const QList<QUrl> &items) override;
    Qt::DropAction outlineViewValidateDrop(TSFolderOutlineView *outline, QDropEvent *info,
                                           const QModelIndex &proposedItem) override;
    bool outlineViewAcceptDrop(TSFolderOutlineView *outline, QDropEvent *info, const QModelIndex &item) override;
    QMenu *outlineViewContextMenu(TSFolderOutlineView *) override { return m_contextMenu.prepared(); }
    void outlineViewDoubleClick(TSFolderOutlineView *, Qt::KeyboardModifiers modifiers) override;
    void outlineViewDidBecomeFirstResponder(TSFolderOutlineView *) override { m_preview.followSelection(); }
    QRect outlineViewFrameForOutlineCellWithItem(TSFolderOutlineView *, const QModelIndex &index,
                                                 const QRect &proposedFrame) override;
    void outlineViewDidAddRowView(TSFolderOutlineView *, TSFolderRowView &rowView, const QModelIndex &index,
                                  int row) override;

    void removeObservations() override;

signals:
    void selectedRowItemsChanged();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void stageContextMergeChoice(TSFolderMergeChoice requiredPossibility, TSFolderMergeChoice choice);
    // Each selected row's files, side A's marked with spot 1 and side B's with spot 2.
    QList<QList<TSStagedURL>> stagedURLsOfSelectedRows();
    void displaySettingDidChange(const QString &key);
    void outlineViewSelectionDidChange();
    TSFolderScopeRowData *rowItemAtRow(int row, const QModelIndexList &rows) const;
    bool checkIndex(const QModelIndex &index) const;
    // The first changed row from one shown row towards another, both included; -1 when none.
    int changedRowBetween(const QModelIndexList &rows, int from, int to) const;

    quint64 m_position = 0;
    QPointer<TSFolderViewController> m_siblingViewController;
    TSFolderScopeDataSource *m_dataSource = nullptr;
    QPointer<TSFolderOutlineModel> m_outlineModel;
    QPointer<TSLOutlineViewSyncScrollingController> m_syncController;
    QPointer<TSFolderView> m_folderView;
    bool m_observing = false;
    TSFolderCellStyle m_cellStyle;
    TSFolderSidePreview m_preview{*this};
    TSFolderSideColumns m_columns{*this};
    TSFolderSideContextMenu m_contextMenu{*this};
    DocumentOpener m_documentOpener;
    TSFolderOutlineExpansion *m_expansion;
};
