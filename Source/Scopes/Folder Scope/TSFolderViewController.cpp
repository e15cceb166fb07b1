/*
 * Runs one side of a folder comparison: it builds the pane on first use, ties its outline to the
 * shared model and synchroniser, and keeps it in step with the display settings and the
 * appearance. Changes to either update m_cellStyle first and then go through reloadData, which
 * also decides whether the importing overlay covers the rows. The model and the synchroniser are
 * picked up once, in viewDidLoad, so they must be set before the view loads.
 */
#include "TSFolderViewController.h"

#include "PLUserDefaults.h"
#include "QKAppearance.h"
#include "TSFolderCellDelegate.h"
#include "TSFolderOutlineExpansion.h"
#include "TSFolderOutlineModel.h"
#include "TSFolderOutlineView.h"
#include "TSFolderScopeDataControllerDelegate.h"
#include "TSFolderScopeDataSource.h"
#include "TSFolderView.h"
#include "TSLOutlineViewSyncScrollingController.h"
#include "TSThemeColors.h"
#include "VLFontAdditions.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>

// The State column's width before the user changes it; Date and Size fit
// their values, and Name takes the rest.

TSFolderViewController::TSFolderViewController(QObject *parent)
    : TSViewController(parent)
    , m_expansion(new TSFolderOutlineExpansion(*this))
{
    PLUserDefaults::standardUserDefaults().registerDefaults(
        {{DisplayTextSizeKey, 13}, {DisplayIconSizeKey, 16}, {AlternatingRowsKey, true}});
}

TSFolderViewController::~TSFolderViewController()
{
    removeObservations();
}

void TSFolderViewController::removeObservations()
{
    // Both are guarded pointers that turn null when their object is deleted, so tearing down in
    // either order is fine here.
    if (m_syncController && m_folderView)
        m_syncController->removeOutlineView(m_folderView->outlineView());
    // The flag lets this run again from the destructor after an earlier call, and skips the
    // disconnects when the view never loaded.
    if (m_observing) {
        disconnect(&PLUserDefaults::standardUserDefaults(), nullptr, this, nullptr);
        disconnect(&QKAppearance::shared(), nullptr, this, nullptr);
        m_observing = false;
    }
    TSViewController::removeObservations();
}

TSFolderView *TSFolderViewController::folderView()
{
    // Called for its effect: loading the view runs loadView, which is what fills m_folderView.
    view();
    return m_folderView;
}

TSFolderOutlineView *TSFolderViewController::outlineView()
{
    TSFolderView *folder = folderView();
    return folder ? folder->outlineView() : nullptr;
}

void TSFolderViewController::loadView()
{
    m_folderView = new TSFolderView;
    setView(m_folderView);
}

void TSFolderViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    TSFolderOutlineView *outline = m_folderView->outlineView();
    outline->setOutlineDelegate(this);
    outline->setItemDelegate(new TSFolderCellDelegate(*this, outline));
    // The model goes in before the selection is connected below, because setting a model gives a
    // Qt item view a new selection model and an earlier connection would listen to the old one.
    if (m_outlineModel)
        outline->setModel(m_outlineModel);

    auto &defaults = PLUserDefaults::standardUserDefaults();
    connect(&defaults, &PLUserDefaults::valueChanged, this, &TSFolderViewController::displaySettingDidChange);
    connect(&QKAppearance::shared(), &QKAppearance::appearanceDidChange, this,
            &TSFolderViewController::didChangeAppearance);
    m_observing = true;
    // The signal reports only later changes, so the current values are applied by hand once.
    for (const QString &key : {DisplayIconSizeKey, DisplayTextSizeKey, AlternatingRowsKey})
        displaySettingDidChange(key);
    // A text size that reads as 0 is skipped in displaySettingDidChange, so the fonts are built
    // here in that case too.
    m_cellStyle.updateFonts();

    m_columns.attach(outline);
    if (outline->selectionModel()) {
        connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &TSFolderViewController::outlineViewSelectionDidChange);
    }

    // The callback passes on a width changed in the other side's outline, so that the columns stay
    // aligned; removeObservations takes the outline out again.
    if (m_syncController) {
        m_syncController->addOutlineView(
            outline, [this](int column, int, int width) { m_columns.otherOutlineColumnDidResize(column, width); });
    }
    m_cellStyle.updateFileDateFormatterToColumnWidth(outline->header()->sectionSize(TSFolderOutlineModel::DateColumn));
    didChangeAppearance();
}

// The stored value read as a whole number cut towards zero (0.5 reads as 0), not rounded.
static qint64 truncatedIntegerForKey(const PLUserDefaults &defaults, const QString &key)
{
    return qint64(defaults.doubleForKey(key));
}

void TSFolderViewController::displaySettingDidChange(const QString &key)
{
    const auto &defaults = PLUserDefaults::standardUserDefaults();
    if (key == DisplayTextSizeKey) {
        // Only the test uses the whole number, the style gets the full value: 13.5 is applied as
        // 13.5, while 0.5 counts as 0 and leaves the previous size in place.
        if (truncatedIntegerForKey(defaults, key) != 0) {
            m_cellStyle.setFontSize(defaults.doubleForKey(key));
            m_cellStyle.updateFonts();
        }
    } else if (key == DisplayIconSizeKey) {
        if (truncatedIntegerForKey(defaults, key) != 0) {
            m_cellStyle.setIconSize(defaults.doubleForKey(key));
            // One level of indentation is one icon wide, so it has to follow the icon size.
            if (m_folderView)
                m_folderView->outlineView()->setIndentation(int(m_cellStyle.iconSize()));
        }
    } else if (key != AlternatingRowsKey) {
        return;
    }
    reloadData();
}

void TSFolderViewController::didChangeAppearance()
{
    m_cellStyle.updateAppearance();
    reloadData();
}

void TSFolderViewController::reloadData()
{
    if (!m_folderView)
        return;
    // The first reason for the overlay is an import that the data source's delegate reports as
    // unfinished for this side.
    bool overlay = m_dataSource && m_dataSource->delegate()
        && m_dataSource->delegate()->hasUnfinishedImportsForPosition(m_position);
    // The second reason is a comparison still without its diffs, but only on a side with no rows
    // yet. With 0 rows in A and 40 in B, A is covered and B stays readable.
    if (!overlay && m_dataSource) {
        const quint64 sideRows = m_position == 0 ? m_dataSource->rowCountA() : m_dataSource->rowCountB();
        overlay = m_dataSource->needsDiffs() && !m_dataSource->hasDiffs() && sideRows == 0;
    }
    m_folderView->setShowsImportingOverlay(overlay);
    if (m_dataSource) {
        TSFolderOutlineView *outline = m_folderView->outlineView();
        m_columns.reflectDataSourceSort(outline);
        if (m_outlineModel)
            m_outlineModel->reloadData();
        // Fonts, colours and row stripes can change while the model's data does not, so the
        // visible area is repainted as well.
        outline->viewport()->update();
    }
    setWindowKeyViewLoopNeedsRecalculation();
}

// Unlike reloadData, this leaves the overlay and the shown sort order as they are.
void TSFolderViewController::reloadDataForRowItems(const TSFolderScopeRowData::Rows &rows)
{
    if (m_outlineModel)
        m_outlineModel->reloadDataForRowItems(rows);
}

std::shared_ptr<TSFileSystemItemDisplayRep>
TSFolderViewController::displayRepForRowItem(const TSFolderScopeRowData *row) const
{
    // Callers pass on the result of a row lookup unchecked, so a null row has to give a null rep.
    if (!row)
        return nullptr;
    return m_position == 0 ? row->displayRepA() : row->displayRepB();
}

std::shared_ptr<TSFileSystemItemDisplayRep> TSFolderViewController::displayRepForRow(int row)
{
    // The number counts the rows shown at this moment, so it means another row once a folder above
    // it opens or closes.
    return displayRepForRowItem(rowItemAtRow(row, outlineView()->visibleRows()));
}

void TSFolderViewController::makeTableViewFirstResponder()
{
    TSFolderOutlineView *outline = outlineView();
    // Focus is set directly only in a visible window; before that the wish is left with the
    // outline as a flag.
    if (outline->window() && outline->window()->isVisible()) {
        setWindowKeyViewLoopNeedsRecalculation();
        outline->setFocus(Qt::OtherFocusReason);
        return;
    }
    outline->setWantsInitialFirstResponder(true);
}

bool TSFolderViewController::isEnabled()
{
    return folderView()->isOutlineEnabled();
}

void TSFolderViewController::setEnabled(bool enabled)
{
    folderView()->setOutlineEnabled(enabled);
}

void TSFolderViewController::outlineViewSelectionDidChange()
{
    m_preview.followSelection();
    emit selectedRowItemsChanged();
}
