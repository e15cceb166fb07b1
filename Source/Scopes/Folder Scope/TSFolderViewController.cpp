#include "TSFolderViewController.h"

#include "PLUserDefaults.h"
#include "QKAppearance.h"
#include "TSFolderCellDelegate.h"
#include "TSFolderOutlineModel.h"
#include "TSFolderOutlineView.h"
#include "TSFolderScopeDataControllerDelegate.h"
#include "TSFolderScopeDataSource.h"
#include "TSFolderView.h"
#include "TSLOutlineViewSyncScrollingController.h"
#include "TSLPreviewPanel.h"
#include "TSThemeColors.h"
#include "VLFontAdditions.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>

// The State column's width before the user changes it; Date and Size fit
// their values, and Name takes the rest.
static constexpr int InitialStateColumnWidth = 44;

TSFolderViewController::TSFolderViewController(QObject *parent) : TSViewController(parent)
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
    if (m_syncController && m_folderView)
        m_syncController->removeOutlineView(m_folderView->outlineView());
    if (m_observing) {
        disconnect(&PLUserDefaults::standardUserDefaults(), nullptr, this, nullptr);
        disconnect(&QKAppearance::shared(), nullptr, this, nullptr);
        m_observing = false;
    }
    TSViewController::removeObservations();
}

TSFolderView *TSFolderViewController::folderView()
{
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
    if (m_outlineModel)
        outline->setModel(m_outlineModel);

    auto &defaults = PLUserDefaults::standardUserDefaults();
    connect(&defaults, &PLUserDefaults::valueChanged, this, &TSFolderViewController::displaySettingDidChange);
    connect(&QKAppearance::shared(), &QKAppearance::appearanceDidChange, this,
            &TSFolderViewController::didChangeAppearance);
    m_observing = true;
    for (const QString &key : {DisplayIconSizeKey, DisplayTextSizeKey, AlternatingRowsKey})
        displaySettingDidChange(key);
    updateFonts();

    QHeaderView *header = outline->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(TSFolderOutlineModel::DateColumn, fittingDateColumnWidth());
    header->resizeSection(TSFolderOutlineModel::SizeColumn, fittingSizeColumnWidth());
    header->resizeSection(TSFolderOutlineModel::StateColumn, InitialStateColumnWidth);
    connect(header, &QHeaderView::sectionClicked, this, &TSFolderViewController::outlineViewDidClickTableColumn);
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { outlineViewColumnDidResize(column, width); });
    if (outline->selectionModel()) {
        connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &TSFolderViewController::outlineViewSelectionDidChange);
    }

    if (m_syncController) {
        m_syncController->addOutlineView(
            outline, [this](int column, int, int width) { otherOutlineColumnDidResize(column, width); });
    }
    updateFileDateFormatterToColumnWidth(header->sectionSize(TSFolderOutlineModel::DateColumn));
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
        if (truncatedIntegerForKey(defaults, key) != 0) {
            m_fontSize = defaults.doubleForKey(key);
            updateFonts();
        }
    } else if (key == DisplayIconSizeKey) {
        if (truncatedIntegerForKey(defaults, key) != 0) {
            m_iconSize = defaults.doubleForKey(key);
            if (m_folderView)
                m_folderView->outlineView()->setIndentation(int(m_iconSize));
        }
    } else if (key != AlternatingRowsKey) {
        return;
    }
    reloadData();
}

void TSFolderViewController::updateFonts()
{
    m_regularFont = QApplication::font();
    if (m_fontSize > 0)
        m_regularFont.setPointSizeF(m_fontSize);
    m_prominentFont = m_regularFont;
    m_prominentFont.setWeight(QFont::DemiBold);
    m_italicFont = ::italicFont(m_regularFont);
    m_monospacedNumberFont = monospacedNumbersFont(m_regularFont);
    m_italicMonospacedNumberFont = ::italicFont(m_monospacedNumberFont);
    m_dateFieldFont = m_regularFont;
}

void TSFolderViewController::didChangeAppearance()
{
    m_isDark = useDarkAppearance();
    const QPalette palette = QApplication::palette();
    // The first and second of the alternating content backgrounds.
    m_oddColor = palette.color(QPalette::Base).toRgb();
    m_evenColor = palette.color(QPalette::AlternateBase).toRgb();
    reloadData();
}

void TSFolderViewController::reloadData()
{
    if (!m_folderView)
        return;
    bool overlay = m_dataSource && m_dataSource->delegate() &&
                   m_dataSource->delegate()->hasUnfinishedImportsForPosition(m_position);
    if (!overlay && m_dataSource) {
        const quint64 sideRows = m_position == 0 ? m_dataSource->rowCountA() : m_dataSource->rowCountB();
        overlay = m_dataSource->needsDiffs() && !m_dataSource->hasDiffs() && sideRows == 0;
    }
    m_folderView->setShowsImportingOverlay(overlay);
    if (m_dataSource) {
        TSFolderOutlineView *outline = m_folderView->outlineView();
        reflectDataSourceSortInOutlineView(outline);
        if (m_outlineModel)
            m_outlineModel->reloadData();
        outline->viewport()->update();
    }
    setWindowKeyViewLoopNeedsRecalculation();
}

void TSFolderViewController::reloadDataForRowItems(const TSFolderScopeRowData::Rows &rows)
{
    if (m_outlineModel)
        m_outlineModel->reloadDataForRowItems(rows);
}

void TSFolderViewController::reflectDataSourceSortInOutlineView(TSFolderOutlineView *outline)
{
    if (!m_dataSource || !outline)
        return;
    int column = TSFolderOutlineModel::NameColumn;
    if (m_dataSource->sortType() == 2)
        column = TSFolderOutlineModel::DateColumn;
    else if (m_dataSource->sortType() == 1)
        column = TSFolderOutlineModel::SizeColumn;
    outline->header()->setSortIndicator(column,
                                        m_dataSource->sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TSFolderViewController::outlineViewDidClickTableColumn(int column)
{
    if (!m_dataSource || column == TSFolderOutlineModel::StateColumn)
        return;
    qint64 sortType = 0;
    if (column == TSFolderOutlineModel::DateColumn)
        sortType = 2;
    else if (column == TSFolderOutlineModel::SizeColumn)
        sortType = 1;
    m_dataSource->setSortType(sortType, m_position == 0 ? 0 : 1);
    reflectDataSourceSortInOutlineView(outlineView());
}

void TSFolderViewController::outlineViewColumnDidResize(int column, int width)
{
    if (column != TSFolderOutlineModel::DateColumn)
        return;
    updateFileDateFormatterToColumnWidth(width);
    outlineView()->viewport()->update();
}

void TSFolderViewController::otherOutlineColumnDidResize(int column, int width)
{
    QHeaderView *header = outlineView()->header();
    if (column < header->count() && header->sectionSize(column) != width)
        header->resizeSection(column, width);
}

std::shared_ptr<TSFileSystemItemDisplayRep> TSFolderViewController::displayRepForRowItem(
    const TSFolderScopeRowData *row) const
{
    if (!row)
        return nullptr;
    return m_position == 0 ? row->displayRepA() : row->displayRepB();
}

std::shared_ptr<TSFileSystemItemDisplayRep> TSFolderViewController::displayRepForRow(int row)
{
    return displayRepForRowItem(rowItemAtRow(row, outlineView()->visibleRows()));
}

void TSFolderViewController::makeTableViewFirstResponder()
{
    TSFolderOutlineView *outline = outlineView();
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
    updateQuickLookIfAdequate();
    emit selectedRowItemsChanged();
}

QList<QUrl> TSFolderViewController::previewItems()
{
    QList<QUrl> urls;
    for (const auto &row : selectedRowItems()) {
        const auto &rep = m_position == 0 ? row->fileRepA() : row->fileRepB();
        if (rep && rep->url().isLocalFile())
            urls << rep->url();
    }
    return urls;
}

void TSFolderViewController::togglePreviewPanel()
{
    TSLPreviewPanel *panel = TSLPreviewPanel::sharedPreviewPanel();
    if (panel->isVisible()) {
        panel->togglePanel();
        return;
    }
    const QList<QUrl> items = previewItems();
    panel->setPreviewItems(items);
    panel->togglePanel(items.isEmpty() ? QRect() : previewSourceFrameOnScreenForPreviewItem(items.first()));
}

bool TSFolderViewController::isPreviewSide()
{
    // The focus widget of a window stays while another window (the panel) is active.
    const QWidget *focus = outlineView()->window()->focusWidget();
    if (focus == outlineView())
        return true;
    TSFolderViewController *other = m_siblingViewController;
    return m_position == 0 && !(other && other->isViewLoaded() && focus == other->outlineView());
}

void TSFolderViewController::updateQuickLookIfAdequate()
{
    // Selections are mirrored to the other side, which must not take the panel over.
    if (TSLPreviewPanel::sharedPreviewPanelExists() && TSLPreviewPanel::sharedPreviewPanel()->isVisible() &&
        isPreviewSide())
        TSLPreviewPanel::sharedPreviewPanel()->setPreviewItems(previewItems());
}
