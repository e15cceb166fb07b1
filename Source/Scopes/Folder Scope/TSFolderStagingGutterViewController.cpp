/*
 * Runs the narrow column in which the user stages a merge choice for a row. Cells are widgets made
 * lazily for the rows in the viewport, and each direction control keeps the row it stands for, so
 * later refreshes can go from cell to row without an index. A click travels from the control
 * through directionAfterClick() to the data source, and the affected cells are then read back from
 * it. Model resets, insertions and expansion are gathered into one deferred update, while
 * scrolling updates the cells at once.
 */
#include "TSFolderStagingGutterViewController.h"

#include "PLUserDefaults.h"
#include "QKAppearance.h"
#include "TSFileSystemItemRep.h"
#include "TSFolderCellDelegate.h"
#include "TSFolderOutlineModel.h"
#include "TSFolderScopeDataControllerDelegate.h"
#include "TSFolderScopeDataSource.h"
#include "TSFolderStagingGutterTableCellView.h"
#include "TSFolderStagingGutterView.h"
#include "TSFolderViewController.h"
#include "TSLFolderGutterDirectionControl.h"
#include "TSLOutlineViewSyncScrollingController.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <cmath>

namespace {

constexpr int GutterColumnWidth = 40;

// The gutter's rows have the sides' height; their content is the cells' own widgets.
class GutterRowDelegate : public QStyledItemDelegate
{
public:
    // Font and icon size are held by reference, so a changed setting reaches sizeHint() without a
    // new delegate; the referenced members must therefore outlive any layout that uses it.
    GutterRowDelegate(const QFont &font, const double &iconSize, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_font(font)
        , m_iconSize(iconSize)
    {
    }
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override { }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        QFont prominent = m_font;
        prominent.setWeight(QFont::DemiBold);
        return QSize(GutterColumnWidth, TSFolderCellDelegate::rowHeight(m_font, prominent, m_iconSize));
    }

private:
    const QFont &m_font;
    const double &m_iconSize;
};

} // namespace

// Alt picks clone only where the row's possibility includes it; otherwise the copy bits of the
// possibility are returned, which are zero when copying is not possible either.
TSFolderMergeChoice
TSFolderStagingGutterViewController::mergeOperationToApplyForPossibility(TSFolderMergeChoice possibility,
                                                                         Qt::KeyboardModifiers modifiers)
{
    if ((possibility & TSMergeOperationClone) && (modifiers & Qt::AltModifier))
        return TSMergeOperationClone;
    return possibility & TSMergeOperationCopy;
}

// Gives the direction a click leads to, without changing anything. Folders are handled first,
// because their choice may be derived from their contents; when none of those cases applies, they
// go through the same cycle as files.
TSFolderMergeChoice TSFolderStagingGutterViewController::directionAfterClick(TSFolderMergeChoice possibility,
                                                                             TSFolderMergeChoice choice,
                                                                             TSFolderMergeChoice operation)
{
    const TSFolderMergeChoice direction = TSMergeDirection(choice);
    if ((possibility & TSMergeItemKindMask) == TSMergeItemKindFolder) {
        constexpr TSFolderMergeChoice derivedCoverageDirection = TSMergeDerived | TSMergeCoverageMask | 0xF;
        constexpr TSFolderMergeChoice derivedCoverage = TSMergeDerived | TSMergeCoverageMask;
        // Contents staged both ways give the folder no single direction to turn, so the click
        // leads to none.
        if ((choice & derivedCoverageDirection) == (TSMergeDerived | TSMergeCoverageMixed | TSMergeDirectionBoth))
            return TSMergeDirectionNone;
        // A partly covered folder keeps its direction, so the click stages that same direction for
        // the folder itself.
        if ((choice & derivedCoverage) == (TSMergeDerived | TSMergeCoveragePartial) && direction != 0)
            return direction;
        // A folder staged A to B as a copy and clicked with Alt stays A to B when clone is
        // possible: that click changes only the operation.
        if (direction != 0 && TSMergeOperation(choice) != operation)
            return direction;
    }
    const bool allowsAToB = possibility & TSMergeDirectionAToB;
    const bool allowsBToA = possibility & TSMergeDirectionBToA;
    // Both ways possible: the clicks go None, A to B, B to A, None. A direction that is both at
    // once stays as it is.
    if (allowsAToB && allowsBToA) {
        switch (direction) {
        case TSMergeDirectionNone:
            return TSMergeDirectionAToB;
        case TSMergeDirectionAToB:
            return TSMergeDirectionBToA;
        case TSMergeDirectionBToA:
            return TSMergeDirectionNone;
        default:
            return direction;
        }
    }
    // One way possible: the XOR switches that direction on and off, which relies on None being
    // zero. A choice pointing the other way falls through and is kept.
    if (allowsAToB && (direction == TSMergeDirectionNone || direction == TSMergeDirectionAToB))
        return direction ^ TSMergeDirectionAToB;
    if (allowsBToA && (direction == TSMergeDirectionNone || direction == TSMergeDirectionBToA))
        return direction ^ TSMergeDirectionBToA;
    return direction;
}

bool TSFolderStagingGutterViewController::rowShowsPendingHashes(const TSFolderScopeRowData &row)
{
    const auto pending = [](const std::shared_ptr<TSFileSystemItemRep> &rep) {
        return rep && rep->granularity() < FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent;
    };
    // A missing item is never pending. A file on one side only has nothing to be compared with, so
    // it shows no progress even while its hash is unfinished; a folder on one side does.
    if (!pending(row.fileRepA()) && !pending(row.fileRepB()))
        return false;
    const bool bothSides = row.fileRepA() && row.fileRepB();
    return bothSides || row.isRepresentingDirectory();
}

TSFolderStagingGutterViewController::TSFolderStagingGutterViewController(QObject *parent)
    : TSViewController(parent)
{
}

TSFolderStagingGutterViewController::~TSFolderStagingGutterViewController()
{
    removeObservations();
}

void TSFolderStagingGutterViewController::removeObservations()
{
    if (m_syncController && m_outlineView)
        m_syncController->removeOutlineView(m_outlineView);
    // The flag is set in viewDidLoad(), so a controller whose view has not loaded skips the
    // disconnecting, and so does a repeated call.
    if (m_observing) {
        disconnect(&PLUserDefaults::standardUserDefaults(), nullptr, this, nullptr);
        disconnect(&QKAppearance::shared(), nullptr, this, nullptr);
        m_observing = false;
    }
    TSViewController::removeObservations();
}

TSFolderStagingGutterView *TSFolderStagingGutterViewController::outlineView()
{
    view();
    return m_outlineView;
}

bool TSFolderStagingGutterViewController::isOverlayVisible() const
{
    return m_overlayView && !m_overlayView->isHidden();
}

void TSFolderStagingGutterViewController::loadView()
{
    auto *container = new QWidget;
    auto *layout = new QGridLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    m_outlineView = new TSFolderStagingGutterView(container);
    m_overlayView = new QLabel(container);
    m_overlayView->setAutoFillBackground(true);
    m_overlayView->hide();
    layout->addWidget(m_outlineView, 0, 0);
    // Both widgets share one grid cell; the overlay, created later, lies above the outline and
    // covers it when shown.
    layout->addWidget(m_overlayView, 0, 0);
    container->setFixedWidth(GutterColumnWidth);
    setView(container);
}

void TSFolderStagingGutterViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    m_outlineView->setItemDelegate(new GutterRowDelegate(m_regularFont, m_iconSize, m_outlineView));
    if (m_outlineModel) {
        m_outlineView->setModel(m_outlineModel);
        for (int column = 1; column < TSFolderOutlineModel::ColumnCount; ++column)
            m_outlineView->setColumnHidden(column, true);
        // The one column is as wide as the gutter, so that the controls sit in its middle.
        m_outlineView->header()->setSectionResizeMode(QHeaderView::Stretch);
        m_outlineView->header()->setDefaultAlignment(Qt::AlignCenter);
        connect(m_outlineModel, &QAbstractItemModel::modelReset, this,
                &TSFolderStagingGutterViewController::scheduleShownCellsUpdate);
        connect(m_outlineModel, &QAbstractItemModel::layoutChanged, this,
                &TSFolderStagingGutterViewController::scheduleShownCellsUpdate);
        connect(m_outlineModel, &QAbstractItemModel::rowsInserted, this,
                &TSFolderStagingGutterViewController::scheduleShownCellsUpdate);
    }
    connect(m_outlineView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TSFolderStagingGutterViewController::updateShownCells);
    connect(m_outlineView, &QTreeView::expanded, this, &TSFolderStagingGutterViewController::scheduleShownCellsUpdate);
    connect(m_outlineView, &QTreeView::collapsed, this, &TSFolderStagingGutterViewController::scheduleShownCellsUpdate);

    auto &defaults = PLUserDefaults::standardUserDefaults();
    connect(&defaults, &PLUserDefaults::valueChanged, this,
            &TSFolderStagingGutterViewController::displaySettingDidChange);
    connect(&QKAppearance::shared(), &QKAppearance::appearanceDidChange, this,
            &TSFolderStagingGutterViewController::didChangeAppearance);
    m_observing = true;
    m_regularFont = QApplication::font();
    for (const QString &key : {TSFolderViewController::DisplayIconSizeKey, TSFolderViewController::DisplayTextSizeKey})
        displaySettingDidChange(key);
    if (m_syncController && m_outlineView->model())
        m_syncController->addOutlineView(m_outlineView);
}

void TSFolderStagingGutterViewController::displaySettingDidChange(const QString &key)
{
    const auto &defaults = PLUserDefaults::standardUserDefaults();
    const double value = defaults.doubleForKey(key);
    // The value is cut to a whole number for this test, so 0.5 counts as unset just like 0; a size
    // of 0 does not get as far as setPointSizeF(), which needs a positive one.
    if (qint64(value) == 0)
        return;
    if (key == TSFolderViewController::DisplayTextSizeKey)
        m_fontSize = value;
    else if (key == TSFolderViewController::DisplayIconSizeKey)
        m_iconSize = value;
    else
        return;
    m_regularFont = QApplication::font();
    m_regularFont.setPointSizeF(m_fontSize);
    reloadData();
}

void TSFolderStagingGutterViewController::reloadData()
{
    if (!m_outlineView)
        return;
    const TSFolderScopeDataControllerDelegate *delegate = m_dataSource ? m_dataSource->delegate() : nullptr;
    // The overlay covers the gutter only while both sides are still importing; with one side done,
    // or no delegate, the rows show.
    const bool bothLoading
        = delegate && delegate->hasUnfinishedImportsForPosition(0) && delegate->hasUnfinishedImportsForPosition(1);
    m_overlayView->setHidden(!bothLoading);
    followSideScrollBars();
    // Row heights follow the fonts and icons, so the rows are laid out again.
    m_outlineView->doItemsLayout();
    // Existing cells get the new font, icon size and merge state from the row their control holds;
    // rows that have come into view without a cell are served by updateShownCells() afterwards.
    for (auto *cell : m_outlineView->findChildren<TSFolderStagingGutterTableCellView *>()) {
        auto *control = cell->directionControl();
        if (control->representedRow())
            configureCell(*cell, control->representedRow());
    }
    updateShownCells();
}

// Leaves room below the gutter for the tallest horizontal scroll bar in use on the sides, so that
// its rows end where that side's do. If one side needs a bar 15 pixels high and the other none,
// the bottom margin is 15.
void TSFolderStagingGutterViewController::followSideScrollBars()
{
    if (!m_syncController)
        return;
    int inset = 0;
    for (QTreeView *outline : m_syncController->syncedOutlineViews()) {
        if (outline == m_outlineView)
            continue;
        QScrollBar *bar = outline->horizontalScrollBar();
        connect(bar, &QScrollBar::rangeChanged, this, &TSFolderStagingGutterViewController::followSideScrollBars,
                Qt::UniqueConnection);
        if (bar->maximum() > bar->minimum())
            inset = std::max(inset, bar->sizeHint().height());
    }
    view()->layout()->setContentsMargins(0, 0, 0, inset);
}

// Hundreds of folders open at once after a comparison: the cells are looked
// for once after them all, not once each, which would lay out the whole
// outline again for every folder.
void TSFolderStagingGutterViewController::scheduleShownCellsUpdate()
{
    if (m_shownCellsUpdateScheduled)
        return;
    m_shownCellsUpdateScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the update, so that a request raised during it schedules another pass.
        m_shownCellsUpdateScheduled = false;
        updateShownCells();
    });
}

void TSFolderStagingGutterViewController::updateShownCells()
{
    if (!m_outlineView || !m_outlineModel || !m_dataSource)
        return;
    // Starts at the row under the top edge and walks down. With a viewport 100 high and rows of 24
    // starting at 0, the rows with tops 0, 24, 48, 72 and 96 get cells and the one at 120 ends the
    // loop.
    QModelIndex index = m_outlineView->indexAt(QPoint(1, 1));
    const int bottom = m_outlineView->viewport()->height();
    while (index.isValid() && m_outlineView->visualRect(index).top() < bottom) {
        if (!m_outlineView->indexWidget(index)) {
            auto *cell = new TSFolderStagingGutterTableCellView;
            // Never wider than the gutter, whatever width the view gives its column.
            cell->setMaximumWidth(GutterColumnWidth);
            connect(cell->directionControl(), &TSLFolderGutterDirectionControl::clicked, this,
                    &TSFolderStagingGutterViewController::mergeDirectionButtonClickedAction);
            // Placing the cell first gives it a parent, which showProgressView() needs, so
            // configureCell() can start the spinner directly.
            m_outlineView->setIndexWidget(index, cell);
            configureCell(*cell, m_outlineModel->sharedRowItem(index));
        }
        index = m_outlineView->indexBelow(index);
    }
}

void TSFolderStagingGutterViewController::configureCell(TSFolderStagingGutterTableCellView &cell,
                                                        const std::shared_ptr<TSFolderScopeRowData> &row)
{
    cell.prepareForReuse();
    cell.textField()->setFont(m_regularFont);
    cell.setIconSize(m_iconSize);
    // The gutter shows neither icon nor text: its narrow column is the direction control's.
    cell.iconView()->hide();
    cell.textField()->hide();
    cell.directionControl()->setRepresentedRow(row);
    if (!row)
        return;
    applyMergeState(cell, *row, false);
    if (rowShowsPendingHashes(*row)) {
        // A cell not yet in a view would refuse the spinner, so the request waits for the event
        // loop; with the cell as context it is dropped if the cell is destroyed first.
        if (cell.parentWidget())
            cell.showProgressView();
        else
            QTimer::singleShot(0, &cell, [&cell] { cell.showProgressView(); });
        cell.setToolTip(CalculatingToolTip);
    }
}

void TSFolderStagingGutterViewController::applyMergeState(TSFolderStagingGutterTableCellView &cell,
                                                          const TSFolderScopeRowData &row, bool animated)
{
    TSLFolderGutterDirectionControl *control = cell.directionControl();
    const TSFolderMergeChoice possibility = m_dataSource->mergePossibilityForRowItem(&row);
    const TSFolderMergeChoice choice = m_dataSource->mergeChoiceForRowItem(&row);
    // No possible direction hides the control; an inherited choice only disables it, so the user
    // still sees the choice but cannot click it here.
    control->setVisible(TSMergeDirection(possibility) != 0);
    control->setEnabled(!(choice & TSMergeInherited) && m_outlineView->isEnabled());
    control->setMergePossibility(possibility);
    control->setMergeChoice(choice, animated);
}

TSFolderStagingGutterTableCellView *TSFolderStagingGutterViewController::cellForRowItem(const TSFolderScopeRowData *row)
{
    if (!m_outlineView || !m_outlineModel)
        return nullptr;
    const QModelIndex index = m_outlineModel->indexForRowItem(row);
    if (!index.isValid())
        return nullptr;
    // For a row that has no cell yet this is null; reloadDataForRowItems() skips it, because the
    // cell will read the current state when it is made.
    return qobject_cast<TSFolderStagingGutterTableCellView *>(m_outlineView->indexWidget(index));
}

void TSFolderStagingGutterViewController::reloadDataForRowItems(const TSFolderScopeRowData::Rows &rows)
{
    if (!m_dataSource)
        return;
    for (const auto &row : rows) {
        if (!row)
            continue;
        // A choice made on one row shows in others: contents can inherit it and ancestors can
        // derive theirs from it, so all of them are refreshed from the data source.
        TSFolderScopeRowData::Rows affected{row};
        affected += row->flatContents();
        for (auto ancestor = row->parent(); ancestor; ancestor = ancestor->parent())
            affected.append(ancestor);
        for (const auto &item : affected) {
            if (auto *cell = cellForRowItem(item.get()))
                applyMergeState(*cell, *item, true);
        }
    }
}

bool TSFolderStagingGutterViewController::isEnabled()
{
    return outlineView()->isEnabled();
}

void TSFolderStagingGutterViewController::setEnabled(bool enabled)
{
    // The outline is switched first, because applyMergeState() reads its enabled state.
    outlineView()->setEnabled(enabled);
    // A row whose choice is inherited stays disabled in an enabled gutter.
    for (auto *cell : m_outlineView->findChildren<TSFolderStagingGutterTableCellView *>()) {
        const auto &row = cell->directionControl()->representedRow();
        if (row && m_dataSource)
            applyMergeState(*cell, *row, false);
        else
            cell->directionControl()->setEnabled(enabled);
    }
}

void TSFolderStagingGutterViewController::mergeDirectionButtonClickedAction(TSLFolderGutterDirectionControl *sender)
{
    if (!sender || !sender->representedRow() || !m_dataSource)
        return;
    // A shared copy keeps the row alive through the staging and the refresh, whatever becomes of
    // the control.
    const std::shared_ptr<TSFolderScopeRowData> row = sender->representedRow();
    const TSFolderMergeChoice possibility = m_dataSource->mergePossibilityForRowItem(row.get());
    const TSFolderMergeChoice choice = m_dataSource->mergeChoiceForRowItem(row.get());
    // Read now, not from the click's event: the modifier may have been pressed after the button.
    const TSFolderMergeChoice operation
        = mergeOperationToApplyForPossibility(possibility, QGuiApplication::queryKeyboardModifiers());
    const TSFolderMergeChoice direction = directionAfterClick(possibility, choice, operation);
    const TSFolderScopeRowData::Rows rows{row};
    // For a file that can be copied both ways and has nothing staged, the first click stages A to
    // B with copy, the second B to A, and the third None, still with the copy bits set.
    m_dataSource->stageMergeChoice(direction | operation, rows);
    reloadDataForRowItems(rows);
}
