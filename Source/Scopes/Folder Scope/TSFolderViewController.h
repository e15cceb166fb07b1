#pragma once

#include "TSFolderCell.h"
#include "TSFolderExpansionState.h"
#include "TSFolderMergeChoice.h"
#include "TSFolderOutlineModel.h"
#include "TSFolderOutlineViewDelegate.h"
#include "TSFolderScopeRowData.h"
#include "TSLOutlineViewSyncScrollingController.h"
#include "TSStagedURL.h"
#include "TSViewController.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class PLByteCountFormatter;
class QAction;
class QMenu;
class TSDragAndDropDelegate;
class PLDateFormatter;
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
    // The sample date that the date format is fitted with (2024-09-28, UTC).
    static constexpr qint64 DateFittingSampleSeconds = 1727558609;
    // The widest first.
    static const QList<QString> &fileDateFormatTemplates();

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
    bool isDark() const { return m_isDark; }
    double fontSize() const { return m_fontSize; }
    double iconSize() const { return m_iconSize; }
    const QFont &regularFont() const { return m_regularFont; }
    const QFont &prominentFont() const { return m_prominentFont; }
    const QFont &italicFont() const { return m_italicFont; }
    const QFont &monospacedNumberFont() const { return m_monospacedNumberFont; }
    const QFont &italicMonospacedNumberFont() const { return m_italicMonospacedNumberFont; }
    const QFont &dateFieldFont() const { return m_dateFieldFont; }
    const QColor &evenColor() const { return m_evenColor; }
    const QColor &oddColor() const { return m_oddColor; }
    bool isEnabled();
    void setEnabled(bool enabled);

    // Shows or hides the importing overlay, then reloads the rows.
    void reloadData();
    void reloadDataForRowItems(const TSFolderScopeRowData::Rows &rows);
    void reflectDataSourceSortInOutlineView(TSFolderOutlineView *outlineView);
    std::shared_ptr<TSFileSystemItemDisplayRep> displayRepForRowItem(const TSFolderScopeRowData *row) const;
    // Of the row shown at the position (counted from 0 at the top).
    std::shared_ptr<TSFileSystemItemDisplayRep> displayRepForRow(int row);
    void updateFonts();
    void didChangeAppearance();
    void makeTableViewFirstResponder();
    // A click on a column's header: sorts by it ("State" does nothing).
    void outlineViewDidClickTableColumn(int column);

    // Cells and row colours.
    TSFolderCell cellForColumn(const QString &identifier, const TSFolderScopeRowData *row);
    QString formattedDate(const QDateTime &date) const;
    void updateFileDateFormatterToColumnWidth(double width);
    // The widths at which the Date and Size columns show their values whole,
    // in the widest font a value of theirs is drawn in, and their titles.
    int fittingDateColumnWidth() const;
    int fittingSizeColumnWidth() const;
    // The file's icon, looked up once per URL for the whole application; a null icon for no URL.
    static QIcon imageForURL(const QUrl &url);
    bool shouldShowOutlineCellForItem(const QModelIndex &index);
    static const PLByteCountFormatter &fileSizeFormatter();
    static const PLByteCountFormatter &fileSizeTooltipFormatter();
    static const PLDateFormatter &relativeTestDateFormatter();
    static const PLDateFormatter &nonRelativeTestDateFormatter();
    static const PLDateFormatter &relativeFileDateFormatter();
    // The one made from the template fitted last (by either side).
    static const PLDateFormatter &fileDateFormatter();
    static const PLDateFormatter &fileDateTooltipFormatter();

    // Expansion, selection and stepping through changes.
    std::shared_ptr<TSFolderExpansionState> generateExpansionStateSnapshot();
    void restoreExpansionState(const std::shared_ptr<TSFolderExpansionState> &state);
    bool isOutlineViewExpandedForRowItem(const TSFolderScopeRowData *row);
    void expandChangedItems();
    // The same a slice of rows at a time, each within ExpansionSliceMilliseconds
    // (or ExpansionSliceRows rows opened) and the next after the events
    // waiting, so that the window answers while the folders of a large
    // comparison open. Any other expansion or collapse asked for drops the
    // slices still to come, and so does a reload: the rows they would open
    // may be gone or shown under a search.
    void expandChangedItemsInSlices();
    void stopExpandingInSlices();
    // Every folder open, as a search shows its results.
    void expandAllItemsForSearch();
    // True while the program opens folders by itself (a slice, or a search's
    // results): not the user's choice to remember.
    bool isExpandingByItself() const { return m_expandingByItself; }
    static constexpr int ExpansionSliceMilliseconds = 30;
    static constexpr qsizetype ExpansionSliceRows = 2000;
    void collapseUnchangedItems();
    void expandAllItems();
    void collapseAllItems();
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

    // The in-app preview panel over this side's items of the selected rows.
    // This side's file URLs of the selected rows, in row order (rows without an item here give none).
    QList<QUrl> previewItems();
    // Opens the shared preview panel on the preview items, or closes it when it shows.
    void togglePreviewPanel();
    // While the panel shows, it follows the selection of the side that previews.
    void updateQuickLookIfAdequate();
    // The side that previews: the one whose outline has its window's focus, else side A.
    bool isPreviewSide();

    // Where the preview of the item zooms from: the row's icon on screen (on
    // the other side's outline when this side has no item); empty when no
    // selected row holds it.
    QRect previewSourceFrameOnScreenForPreviewItem(const QUrl &item);
    Q_INVOKABLE void quickLookSelection(QObject *) { togglePreviewPanel(); }

    // Context menu, menu commands and opening comparisons.
    // The fixed items end with this tag; the single row's file entries follow it.
    static constexpr int FileEntriesMenuItemTag = 555;
    // The shown rows a context-menu command applies to: the clicked row alone
    // when it is not selected (it then becomes the selection), else the selected rows.
    QList<int> currentIndexSetForOutlineViewContextMenu();
    // Their rows, in shown order; empty when none.
    TSFolderScopeRowData::Rows currentRowItemsForOutlineViewContextMenu();
    // The outline's context menu (made once): the fixed items, then the single row's file entries.
    QMenu *contextMenu();
    // Drops the file entries and appends those of the single context row's item on this side.
    void menuNeedsUpdate(QMenu *menu);
    Q_INVOKABLE bool validateMenuItem(QAction *item);
    // The copy item's arrow (direction 1 right, 2 left): filled while only plain files may be copied that way.
    static QString contextMenuArrowSymbol(int direction, TSFolderMergeChoice possibility);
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
    void quickLookSelection(QKeyEvent *) override { togglePreviewPanel(); }
    QUrl outlineViewPasteboardWriterForItem(TSFolderOutlineView *, const QModelIndex &index) override;
    QList<QUrl> outlineViewAdditionalPasteboardItemsForEvent(TSFolderOutlineView *, Qt::KeyboardModifiers) override;
    QPixmap outlineViewDraggingImageForItems(TSFolderOutlineView *, const QList<QUrl> &items) override;
    Qt::DropAction outlineViewValidateDrop(TSFolderOutlineView *outline, QDropEvent *info,
                                           const QModelIndex &proposedItem) override;
    bool outlineViewAcceptDrop(TSFolderOutlineView *outline, QDropEvent *info, const QModelIndex &item) override;
    QMenu *outlineViewContextMenu(TSFolderOutlineView *) override;
    void outlineViewDoubleClick(TSFolderOutlineView *, Qt::KeyboardModifiers modifiers) override;
    void outlineViewDidBecomeFirstResponder(TSFolderOutlineView *) override { updateQuickLookIfAdequate(); }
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
    void outlineViewColumnDidResize(int column, int width);
    void otherOutlineColumnDidResize(int column, int width);
    void outlineViewSelectionDidChange();
    TSFolderScopeRowData *rowItemAtRow(int row, const QModelIndexList &rows) const;
    bool checkIndex(const QModelIndex &index) const;
    // The first changed row from one shown row towards another, both included; -1 when none.
    int changedRowBetween(const QModelIndexList &rows, int from, int to) const;
    void selectSingleRow(int row, const QModelIndexList &rows);
    void expandOrCollapseFolderRows(bool expand, bool (*applies)(const TSFolderScopeRowData &));
    void setRowExpanded(const TSFolderScopeRowData *row, bool expanded);
    void expandNextSlice();
    QColor labelColor() const;
    QColor secondaryLabelColor() const;

    quint64 m_position = 0;
    QPointer<TSFolderViewController> m_siblingViewController;
    TSFolderScopeDataSource *m_dataSource = nullptr;
    QPointer<TSFolderOutlineModel> m_outlineModel;
    QPointer<TSLOutlineViewSyncScrollingController> m_syncController;
    QPointer<TSFolderView> m_folderView;
    bool m_isDark = false;
    bool m_observing = false;
    double m_fontSize = 0;
    double m_iconSize = 16;
    QFont m_regularFont;
    QFont m_prominentFont;
    QFont m_italicFont;
    QFont m_monospacedNumberFont;
    QFont m_italicMonospacedNumberFont;
    QFont m_dateFieldFont;
    QColor m_evenColor;
    QColor m_oddColor;
    QMenu *m_contextMenu = nullptr;
    DocumentOpener m_documentOpener;
    // The rows level by level, and the next to look at, while changed folders open in slices.
    TSFolderScopeRowData::Rows m_rowsToExpand;
    qsizetype m_nextRowToExpand = 0;
    QTimer m_expansionSliceTimer;
    bool m_expandingByItself = false;
};
