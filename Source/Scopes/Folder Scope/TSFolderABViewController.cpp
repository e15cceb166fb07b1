#include "TSFolderABViewController.h"

#include "PLUserDefaults.h"
#include "TSFolderABView.h"
#include "TSFolderScopeDataController.h"
#include "TSFolderStagingGutterViewController.h"
#include "TSFolderViewController.h"
#include "TSMainWindowController.h"
#include "TSPlaceholderViewController.h"

#include <QAction>

TSFolderABViewController::TSFolderABViewController(QObject *parent)
    : TSViewController(parent), m_viewControllerA(new TSFolderViewController(this)),
      m_viewControllerB(new TSFolderViewController(this)), m_gutter(new TSFolderStagingGutterViewController(this))
{
    m_syncController.setDelegate(this);
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(ReloadDelayMilliseconds);
    connect(&m_reloadTimer, &QTimer::timeout, this, &TSFolderABViewController::reloadDataNow);
    for (auto [side, position] : {std::pair{m_viewControllerA.data(), 0}, std::pair{m_viewControllerB.data(), 1}}) {
        side->setPosition(quint64(position));
        side->setOutlineModel(&m_model);
        side->setSyncController(&m_syncController);
    }
    m_viewControllerA->setSiblingViewController(m_viewControllerB);
    m_viewControllerB->setSiblingViewController(m_viewControllerA);
    m_gutter->setOutlineModel(&m_model);
    m_gutter->setSyncController(&m_syncController);
    connect(m_viewControllerA, &TSFolderViewController::selectedRowItemsChanged, this, [this] {
        m_cachedSelectedRowItems = m_viewControllerA->selectedRowItems();
        emit selectedRowItemsChanged();
    });
}

TSFolderABViewController::~TSFolderABViewController()
{
    removeObservations();
}

void TSFolderABViewController::removeObservations()
{
    m_reloadTimer.stop();
    for (TSFolderViewController *side : {m_viewControllerA.data(), m_viewControllerB.data()}) {
        if (side) {
            side->removeObservations();
            side->setDataSource(nullptr);
        }
    }
    if (m_gutter) {
        m_gutter->removeObservations();
        m_gutter->setDataSource(nullptr);
    }
    m_model.setDataSource(nullptr);
    TSViewController::removeObservations();
}

void TSFolderABViewController::setDataSource(TSFolderScopeDataController *dataSource)
{
    if (dataSource == m_dataSource)
        return;
    m_dataSource = dataSource;
    m_model.setDataSource(dataSource);
    m_viewControllerA->setDataSource(dataSource);
    m_viewControllerB->setDataSource(dataSource);
    m_gutter->setDataSource(dataSource);
}

TSFolderABView *TSFolderABViewController::abView()
{
    view();
    return m_abView;
}

void TSFolderABViewController::loadView()
{
    m_abView = new TSFolderABView;
    setView(m_abView);
}

void TSFolderABViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    QPointer<TSPlaceholderViewController> *sides[] = {&m_placeholderViewControllerA, &m_placeholderViewControllerB};
    for (QPointer<TSPlaceholderViewController> *slot : sides) {
        TSPlaceholderViewController *placeholder = TSPlaceholderViewController::newViewController();
        placeholder->setParent(this);
        placeholder->setPlaceholderViewControllerMode(TSPlaceholderViewController::DropFilesHere);
        placeholder->setContentMode(1);
        *slot = placeholder;
    }
    m_abView->setPlaceholderViewA(m_placeholderViewControllerA->view());
    m_abView->setPlaceholderViewB(m_placeholderViewControllerB->view());
    m_placeholderViewControllerA->view()->hide();
    m_placeholderViewControllerB->view()->hide();
    setPresentationMode(2);
}

TSPlaceholderViewController *TSFolderABViewController::placeholderViewControllerA() const
{
    return m_placeholderViewControllerA;
}

TSPlaceholderViewController *TSFolderABViewController::placeholderViewControllerB() const
{
    return m_placeholderViewControllerB;
}

void TSFolderABViewController::setPresentationMode(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    view();
    m_viewControllerA->view()->setVisible(mode != 0);
    m_viewControllerB->view()->setVisible(mode != 1);
    m_gutter->view()->setVisible(mode == 2);
    m_placeholderViewControllerA->view()->setVisible(mode == 0);
    m_placeholderViewControllerB->view()->setVisible(mode == 1);
}

void TSFolderABViewController::reloadData()
{
    m_reloadTimer.start();
}

void TSFolderABViewController::reloadDataNow()
{
    m_reloadTimer.stop();
    if (!isViewLoaded())
        return;
    if (!m_abView->contentViewA()) {
        m_abView->setGutterView(m_gutter->view());
        m_abView->setContentViewA(m_viewControllerA->view());
        m_abView->setContentViewB(m_viewControllerB->view());
    }
    m_gutter->reloadData();
    m_viewControllerA->reloadData();
    m_viewControllerB->reloadData();
    if (m_dataSource && m_dataSource->finalizedContents()) {
        const auto state = m_dataSource->currentExpansionState();
        if (!m_dataSource->searchFilterString().isEmpty() && !state)
            m_viewControllerA->expandAllItems();
        else if (state || !PLUserDefaults::standardUserDefaults().boolForKey(AutomaticallyExpandChangesKey))
            m_viewControllerA->restoreExpansionState(state);
        else
            m_viewControllerA->expandChangedItems();
    }
    m_viewControllerA->setSelectedRowItems(m_cachedSelectedRowItems);
}

void TSFolderABViewController::reloadDataForRowItems(const TSFolderScopeRowData::Rows &rows)
{
    m_gutter->reloadDataForRowItems(rows);
}

void TSFolderABViewController::setEnabled(bool enabled)
{
    m_viewControllerA->setEnabled(enabled);
    m_viewControllerB->setEnabled(enabled);
    m_gutter->setEnabled(enabled);
}

void TSFolderABViewController::makeTableViewFirstResponder()
{
    m_viewControllerA->makeTableViewFirstResponder();
}

TSFolderScopeRowData::Rows TSFolderABViewController::selectedRowItems()
{
    return m_viewControllerA->selectedRowItems();
}

void TSFolderABViewController::navigateSelectPreviousAction(QObject *)
{
    m_viewControllerA->selectPreviousChange();
}

void TSFolderABViewController::navigateSelectNextAction(QObject *)
{
    m_viewControllerA->selectNextChange();
}

bool TSFolderABViewController::validateUserInterfaceItem(QAction *item)
{
    const QByteArray action = item->property(TSMainWindowController::ActionPropertyName).toByteArray();
    if (action == "navigateSelectPreviousAction" || action == "navigateAlternateSelectPreviousAction") {
        item->setText(tr("Previous Item"));
        return m_viewControllerA->hasPreviousChange();
    }
    if (action == "navigateSelectNextAction" || action == "navigateAlternateSelectNextAction") {
        item->setText(tr("Next Item"));
        return m_viewControllerA->hasNextChange();
    }
    return false;
}

void TSFolderABViewController::rememberExpansion(const QModelIndex &rowItem)
{
    if (!m_dataSource)
        return;
    const auto state = m_dataSource->currentExpansionState();
    const TSFolderScopeRowData *row = m_model.rowItem(rowItem);
    if (state && row)
        state->setExpanded(m_viewControllerA->isOutlineViewExpandedForRowItem(row), row);
    else if (!state)
        m_dataSource->setCurrentExpansionState(m_viewControllerA->generateExpansionStateSnapshot());
}

void TSFolderABViewController::outlineViewSyncScrollingControllerDidExpandRowItem(const QModelIndex &rowItem)
{
    rememberExpansion(rowItem);
}

void TSFolderABViewController::outlineViewSyncScrollingControllerDidCollapseRowItem(const QModelIndex &rowItem)
{
    rememberExpansion(rowItem);
}
