/*
 * Lays the two child views side by side in a splitter and forwards requests to select or reset a
 * page to the tab controller. Each request carries the context last stored by setWelcomeContext,
 * so that call has to come first, or the tabs are handed null.
 */
#include "TSLWelcomeSplitViewController.h"

#include "TSLWelcomeMainTabViewController.h"
#include "TSLWelcomeSidebarViewController.h"
#include "TSLWelcomeWindowContext.h"

#include <QSplitter>

TSLWelcomeSplitViewController::TSLWelcomeSplitViewController(TSLWelcomeSidebarViewController *sidebar,
                                                             TSLWelcomeMainTabViewController *tabs, QObject *parent)
    : QKViewController(parent)
    , m_sidebar(sidebar)
    , m_tabs(tabs)
{
    // Neither argument may be null, as both are used at once. The QObject parent makes both
    // controllers die with this one.
    sidebar->setParent(this);
    tabs->setParent(this);
    addChildViewController(sidebar);
    addChildViewController(tabs);
}

void TSLWelcomeSplitViewController::loadView()
{
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_sidebar->view());
    splitter->addWidget(m_tabs->view());
    // Stretch 0 against 1 gives spare width to the pages: in a window 100 pixels wider, the
    // sidebar stays at 200.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    m_sidebar->view()->setMinimumWidth(SidebarWidth);
    splitter->setSizes({SidebarWidth, TSLWelcomeMainTabViewController::MinimumPageWidth});
    setView(splitter);
}

void TSLWelcomeSplitViewController::setWelcomeContext(TSLWelcomeWindowContext *context)
{
    m_welcomeContext = context;
    for (QKViewController *child : childViewControllers()) {
        // A child opts in by inheriting TSLWelcomeContext; the cast passes over one that does not.
        if (auto *receiver = dynamic_cast<TSLWelcomeContext *>(child))
            receiver->setWelcomeContext(context);
    }
}

void TSLWelcomeSplitViewController::selectItemWithIdentifier(const QString &identifier, bool moveFirstResponder)
{
    m_tabs->selectItemWithIdentifier(identifier, moveFirstResponder, m_welcomeContext);
}

void TSLWelcomeSplitViewController::resetItemWithIdentifier(const QString &identifier, bool moveFirstResponder)
{
    m_tabs->resetItemWithIdentifier(identifier, moveFirstResponder, m_welcomeContext);
}

bool TSLWelcomeSplitViewController::isSidebarCollapsed() const
{
    // isHidden reads the sidebar's own flag, which stays false while just the window is hidden; a
    // test of isVisible would report that as collapsed.
    return m_sidebar->isViewLoaded() && m_sidebar->view()->isHidden();
}

void TSLWelcomeSplitViewController::setSidebarCollapsed(bool collapsed)
{
    m_sidebar->view()->setHidden(collapsed);
}
