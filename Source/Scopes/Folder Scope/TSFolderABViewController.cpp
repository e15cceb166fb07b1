/*
 * Drives two folder outlines and a gutter from one model, one scroll synchroniser and one data
 * source. Reload requests go through a restartable timer to reloadDataNow, which puts the views
 * into the columns the first time, refreshes them, opens folders and selects the cached rows
 * again. Expanding or collapsing a folder comes back through the synchroniser's delegate calls and
 * is recorded in the data source, where the next reload finds it. The placeholders are made in
 * viewDidLoad, so the view must be loaded before a presentation mode can be applied.
 */
#include "TSFolderABViewController.h"

#include "PLUserDefaults.h"
#include "TSFolderABView.h"
#include "TSFolderOutlineExpansion.h"
#include "TSFolderScopeDataController.h"
#include "TSFolderStagingGutterViewController.h"
#include "TSFolderViewController.h"
#include "TSLResponderChain.h"
#include "TSPlaceholderViewController.h"

#include <QAction>

namespace {

class FolderABQtReloadTimer : public TSFolderABViewController::ReloadTimer
{
public:
    FolderABQtReloadTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_fire)
                m_fire();
        });
    }
    void start(int milliseconds, std::function<void()> fire) override
    {
        // Starting a running QTimer restarts it, so the newest request replaces both the function
        // and the deadline.
        m_fire = std::move(fire);
        m_timer.start(milliseconds);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};

} // namespace

TSFolderABViewController::TSFolderABViewController(QObject *parent)
    : TSViewController(parent)
    , m_viewControllerA(new TSFolderViewController(this))
    , m_viewControllerB(new TSFolderViewController(this))
    , m_gutter(new TSFolderStagingGutterViewController(this))
    , m_reloadTimer(std::make_unique<FolderABQtReloadTimer>())
{
    m_syncController.setDelegate(this);
    for (auto [side, position] : {std::pair{m_viewControllerA.data(), 0}, std::pair{m_viewControllerB.data(), 1}}) {
        side->setPosition(quint64(position));
        // Both outlines and the gutter share this model, so an index reported by the synchroniser
        // can be looked up in m_model whichever side it came from.
        side->setOutlineModel(&m_model);
        side->setSyncController(&m_syncController);
    }
    m_viewControllerA->setSiblingViewController(m_viewControllerB);
    m_viewControllerB->setSiblingViewController(m_viewControllerA);
    m_gutter->setOutlineModel(&m_model);
    m_gutter->setSyncController(&m_syncController);
    connect(m_viewControllerA, &TSFolderViewController::selectedRowItemsChanged, this, [this] {
        // The copy outlives a reload of the outlines: reloadDataNow hands it back to side A.
        m_cachedSelectedRowItems = m_viewControllerA->selectedRowItems();
        emit selectedRowItemsChanged();
    });
}

TSFolderABViewController::~TSFolderABViewController()
{
    // A virtual call made in a destructor stays in this class, and the model and timer it uses
    // still exist here.
    removeObservations();
}

void TSFolderABViewController::setReloadTimer(std::unique_ptr<ReloadTimer> timer)
{
    // A reload pending on the old timer is dropped, not moved to the new one. The new timer must
    // not be null, since later calls use it unchecked.
    m_reloadTimer->stop();
    m_reloadTimer = std::move(timer);
}

void TSFolderABViewController::removeObservations()
{
    // Stopped first, so that no delayed reload reaches the sides once they have lost their data
    // source.
    m_reloadTimer->stop();
    for (TSFolderViewController *side : {m_viewControllerA.data(), m_viewControllerB.data()}) {
        // The guarded pointers turn null if a child controller was deleted earlier.
        if (side) {
            side->removeObservations();
            side->setDataSource(nullptr);
            side->setSiblingViewController(nullptr);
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
    // The model changes over before the controllers that show it. No reload is requested here;
    // that is up to the caller.
    m_model.setDataSource(dataSource);
    m_viewControllerA->setDataSource(dataSource);
    m_viewControllerB->setDataSource(dataSource);
    m_gutter->setDataSource(dataSource);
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
    // Joining the columns made the placeholders visible, so they are hidden again until a mode
    // calls for them.
    m_placeholderViewControllerA->view()->hide();
    m_placeholderViewControllerB->view()->hide();
    // Has to follow the creation of both placeholders, because applying a mode dereferences them.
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
    // Comes before the assignment: if this call loads the view, viewDidLoad sets mode 2 and would
    // overwrite the requested mode.
    view();
    m_presentationMode = mode;
    applyPresentationMode();
}

void TSFolderABViewController::applyPresentationMode()
{
    const int mode = m_presentationMode;
    // Mode 1, for example, shows side A and B's placeholder and hides side B, the gutter and A's
    // placeholder.
    const std::pair<QWidget *, bool> views[] = {
        {m_viewControllerA->view(), mode != 0},
        {m_viewControllerB->view(), mode != 1},
        {m_gutter->view(), mode == 2},
        {m_placeholderViewControllerA->view(), mode == 0},
        {m_placeholderViewControllerB->view(), mode == 1},
    };
    // A side's view joins the columns at the first reload; shown before, it would be a window of its own.
    for (const auto &[widget, visible] : views) {
        if (widget->parentWidget() == m_abView)
            widget->setVisible(visible);
    }
}

void TSFolderABViewController::reloadData()
{
    // The rows may already be others (or searched): the folders still to open were chosen among the old ones.
    m_viewControllerA->expansion().stopExpandingInSlices();
    // Requests at 0, 100 and 150 ms give one reload at 350 ms. Requests that keep coming less than
    // 200 ms apart keep putting it off.
    m_reloadTimer->start(ReloadDelayMilliseconds, [this] { reloadDataNow(); });
}

void TSFolderABViewController::reloadDataNow()
{
    // A direct call also settles a pending request, which would otherwise reload a second time.
    m_reloadTimer->stop();
    if (!isViewLoaded())
        return;
    m_viewControllerA->expansion().stopExpandingInSlices();
    // Set when a view joins the columns during this call, which is normally the first reload only;
    // the closing steps are needed just then.
    bool structural = false;
    if (m_gutter && m_gutter->view()->parentWidget() != m_abView) {
        m_abView->setGutterView(m_gutter->view());
        structural = true;
    }
    if (m_viewControllerA->view()->parentWidget() != m_abView) {
        m_abView->setContentViewA(m_viewControllerA->view());
        structural = true;
    }
    if (m_viewControllerB->view()->parentWidget() != m_abView) {
        m_abView->setContentViewB(m_viewControllerB->view());
        structural = true;
    }
    m_gutter->reloadData();
    m_viewControllerA->reloadData();
    m_viewControllerB->reloadData();
    // Unfinished contents leave the expansion alone. A recorded state wins even during a search; a
    // search without one opens everything. Without either, the changed folders open if the user
    // default is on, and if it is off restoreExpansionState gets the empty state.
    if (m_dataSource && m_dataSource->finalizedContents()) {
        const auto state = m_dataSource->currentExpansionState();
        if (!m_dataSource->searchFilterString().isEmpty() && !state)
            m_viewControllerA->expansion().expandAllItemsForSearch();
        else if (state || !PLUserDefaults::standardUserDefaults().boolForKey(AutomaticallyExpandChangesKey))
            m_viewControllerA->expansion().restoreExpansionState(state);
        else
            m_viewControllerA->expansion().expandChangedItemsInSlices();
    }
    // Follows the expansion, so that folders holding selected rows can be open again by now.
    m_viewControllerA->setSelectedRowItems(m_cachedSelectedRowItems);
    if (!structural)
        return;
    // Adding a view to the columns shows it, even one the current mode hides, so the mode is
    // applied once more.
    applyPresentationMode();
    m_abView->layoutColumns();
    // Nothing in the window has the focus yet: the rows take it.
    if (!m_abView->window()->focusWidget())
        m_viewControllerA->makeTableViewFirstResponder();
}

void TSFolderABViewController::reloadDataForRowItems(const TSFolderScopeRowData::Rows &rows)
{
    // Runs at once, without the timer, and leaves both outlines as they are.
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
    // Asks side A for its present selection rather than returning the cached copy.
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
    // An action without this property yields an empty name and ends up disabled. The alternate
    // actions get the same text and answer as the plain ones.
    const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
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
    // Once a record exists, each reported change updates it, including folders the program opens
    // itself. A record without a matching row changes nothing.
    if (state && row)
        state->setExpanded(m_viewControllerA->expansion().isOutlineViewExpandedForRowItem(row), row);
    // The user's first change records the whole outline. Folders the program
    // opens by itself start no record: they open again when the rows change.
    else if (!state && !m_viewControllerA->expansion().isExpandingByItself())
        m_dataSource->setCurrentExpansionState(m_viewControllerA->expansion().generateExpansionStateSnapshot());
}

void TSFolderABViewController::outlineViewSyncScrollingControllerDidExpandRowItem(const QModelIndex &rowItem)
{
    rememberExpansion(rowItem);
}

void TSFolderABViewController::outlineViewSyncScrollingControllerDidCollapseRowItem(const QModelIndex &rowItem)
{
    rememberExpansion(rowItem);
}
