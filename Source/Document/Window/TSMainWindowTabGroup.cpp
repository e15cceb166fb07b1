#include "TSMainWindowTabGroup.h"

#include "TSMainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

TSMainWindowTabGroup::TSMainWindowTabGroup(TSMainWindow *first)
    : m_tabBar(new QTabBar(this))
    , m_stack(new QStackedWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_tabBar->setDocumentMode(true);
    m_tabBar->setExpanding(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_stack, 1);
    connect(m_tabBar, &QTabBar::currentChanged, this, &TSMainWindowTabGroup::selectedTabDidChange);

    const QRect frame = first->geometry();
    const bool wasVisible = first->isVisible();
    addWindow(first);
    setGeometry(frame);
    if (wasVisible)
        show();
}

TSMainWindowTabGroup::~TSMainWindowTabGroup()
{
    for (TSMainWindow *window : windows()) {
        takeBackTabAccessoryView(m_windows.indexOf(window), window);
        window->removeEventFilter(this);
        window->hide();
        window->setParent(nullptr);
        window->setUpdatesEnabled(true);
        window->m_tabGroup = nullptr;
    }
}

QList<TSMainWindow *> TSMainWindowTabGroup::windows() const
{
    QList<TSMainWindow *> windows;
    for (const QPointer<TSMainWindow> &window : m_windows) {
        if (window)
            windows.append(window);
    }
    return windows;
}

TSMainWindow *TSMainWindowTabGroup::selectedWindow() const
{
    return qobject_cast<TSMainWindow *>(m_stack->currentWidget());
}

void TSMainWindowTabGroup::selectWindow(TSMainWindow *window)
{
    const int index = m_windows.indexOf(window);
    if (index >= 0)
        m_tabBar->setCurrentIndex(index);
}

void TSMainWindowTabGroup::addWindow(TSMainWindow *window)
{
    if (!window || m_windows.contains(window))
        return;
    if (window->tabGroup())
        window->tabGroup()->removeWindow(window);
    m_windows.append(window);
    m_stack->addWidget(window);
    window->setTabGroup(this);
    window->installEventFilter(this);
    window->show();
    // A shown tab bar lays out every tab again for the new tab and twice for
    // its accessory view; a hidden one lays them out once for the accessory
    // view and once when shown. Selecting before the show would lay them out
    // once more.
    const bool tabBarShown = m_tabBar->isVisible();
    if (tabBarShown)
        m_tabBar->hide();
    m_tabBar->addTab(window->windowTitle());
    updateTabAccessoryView(window);
    if (tabBarShown)
        m_tabBar->show();
    selectWindow(window);
}

void TSMainWindowTabGroup::updateTabAccessoryView(TSMainWindow *window)
{
    const int index = m_windows.indexOf(window);
    if (index < 0 || m_tabBar->tabButton(index, QTabBar::RightSide) == window->tabAccessoryView())
        return;
    takeBackTabAccessoryView(index, window);
    if (QWidget *accessory = window->tabAccessoryView())
        m_tabBar->setTabButton(index, QTabBar::RightSide, accessory);
}

void TSMainWindowTabGroup::takeBackTabAccessoryView(int index, TSMainWindow *window)
{
    QWidget *accessory = m_tabBar->tabButton(index, QTabBar::RightSide);
    if (!accessory)
        return;
    // The tab bar deletes the buttons of the tabs it removes.
    m_tabBar->setTabButton(index, QTabBar::RightSide, nullptr);
    accessory->hide();
    accessory->setParent(window);
}

void TSMainWindowTabGroup::removeWindow(TSMainWindow *window)
{
    const int index = m_windows.indexOf(window);
    if (index < 0)
        return;
    window->removeEventFilter(this);
    takeBackTabAccessoryView(index, window);
    m_windows.removeAt(index);
    m_tabBar->removeTab(index);
    m_stack->removeWidget(window);
    window->hide();
    window->setParent(nullptr);
    window->setUpdatesEnabled(true);
    window->setTabGroup(nullptr);
    dissolveIfAlone();
}

void TSMainWindowTabGroup::dissolveIfAlone()
{
    if (m_windows.size() != 1)
        return;
    TSMainWindow *last = m_windows.first();
    const QRect frame = geometry();
    const bool wasVisible = isVisible();
    last->removeEventFilter(this);
    takeBackTabAccessoryView(0, last);
    m_windows.clear();
    m_stack->removeWidget(last);
    last->setParent(nullptr);
    last->setUpdatesEnabled(true);
    last->setGeometry(frame);
    last->setTabGroup(nullptr);
    if (wasVisible) {
        last->show();
        last->activateWindow();
    }
    hide();
    deleteLater();
}

void TSMainWindowTabGroup::selectedTabDidChange(int index)
{
    if (index < 0 || index >= m_windows.size() || !m_windows[index])
        return;
    TSMainWindow *previous = m_selectedWindow;
    TSMainWindow *selected = m_windows[index];
    m_selectedWindow = selected;
    // The stack turns updates off and on around a switch, walking every
    // widget of every tab whose updates are on: only the selected tab's are.
    selected->setUpdatesEnabled(true);
    m_stack->setCurrentWidget(selected);
    if (previous && previous != selected && m_windows.contains(previous))
        previous->setUpdatesEnabled(false);
    setWindowTitle(selected->windowTitle());
    if (previous == selected || !isActiveWindow())
        return;
    // A window that has left the group (closing or deleted) hears nothing more from it.
    if (previous && m_windows.contains(previous))
        keyStateDidChange(previous, QEvent::WindowDeactivate);
    keyStateDidChange(selected, QEvent::WindowActivate);
}

void TSMainWindowTabGroup::keyStateDidChange(TSMainWindow *window, QEvent::Type activation)
{
    QEvent activationEvent(activation);
    QCoreApplication::sendEvent(window, &activationEvent);
    QEvent change(QEvent::ActivationChange);
    QCoreApplication::sendEvent(window, &change);
}

void TSMainWindowTabGroup::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Tabs are no windows of their own: they learn of the group's activation from it.
    for (TSMainWindow *window : windows()) {
        QEvent change(QEvent::ActivationChange);
        QCoreApplication::sendEvent(window, &change);
    }
}

bool TSMainWindowTabGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        const int index = m_windows.indexOf(qobject_cast<TSMainWindow *>(watched));
        // Each new text lays out every tab again: only a changed one is set.
        if (index >= 0 && m_tabBar->tabText(index) != m_windows[index]->windowTitle()) {
            m_tabBar->setTabText(index, m_windows[index]->windowTitle());
            if (index == m_tabBar->currentIndex())
                setWindowTitle(m_windows[index]->windowTitle());
        }
    }
    return QWidget::eventFilter(watched, event);
}

static TSMainWindowTabGroup::CloseReview &closeReview()
{
    static TSMainWindowTabGroup::CloseReview review;
    return review;
}

void TSMainWindowTabGroup::setCloseReview(CloseReview review)
{
    closeReview() = std::move(review);
}

void TSMainWindowTabGroup::closeEvent(QCloseEvent *event)
{
    // A second close while the review asks waits for the first one's answer.
    if (m_isReviewingClose) {
        event->ignore();
        return;
    }
    // The questions run an event loop: the group may lose tabs, or go, meanwhile.
    const QPointer<TSMainWindowTabGroup> self(this);
    m_isReviewingClose = true;
    const bool approved = !closeReview() || closeReview()(windows());
    if (!self)
        return;
    m_isReviewingClose = false;
    if (!approved) {
        event->ignore();
        return;
    }
    // Closing the group window closes every tab; a tab that refuses (or
    // whose document answers later) keeps the group open. Each document
    // still runs its own close check: one saved or let go in the review
    // closes without asking again.
    bool everyTabClosed = true;
    for (TSMainWindow *window : windows())
        everyTabClosed = window->close() && everyTabClosed;
    event->setAccepted(everyTabClosed);
}
