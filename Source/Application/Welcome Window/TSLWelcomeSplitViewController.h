#pragma once

#include "QKViewController.h"
#include "TSLWelcomeContext.h"

#include <QPointer>

class QSplitter;
class TSLWelcomeMainTabViewController;
class TSLWelcomeSidebarViewController;
class TSLWelcomeWindowContext;

// The welcome window's content: the sidebar beside the pages. Only code
// collapses the sidebar (dragging the divider never does); every child that
// wants the window's context gets it. Owns its two children; the context is
// the window controller's. Main thread only.
class TSLWelcomeSplitViewController : public QKViewController, public TSLWelcomeContext
{
    Q_OBJECT

public:
    static constexpr int SidebarWidth = 200;

    TSLWelcomeSplitViewController(TSLWelcomeSidebarViewController *sidebar, TSLWelcomeMainTabViewController *tabs,
                                  QObject *parent = nullptr);

    TSLWelcomeWindowContext *welcomeContext() const { return m_welcomeContext; }
    void setWelcomeContext(TSLWelcomeWindowContext *context) override;

    TSLWelcomeSidebarViewController *sidebarViewController() const { return m_sidebar; }
    TSLWelcomeMainTabViewController *tabViewController() const { return m_tabs; }

    void selectItemWithIdentifier(const QString &identifier, bool moveFirstResponder);
    void resetItemWithIdentifier(const QString &identifier, bool moveFirstResponder);

    bool isSidebarCollapsed() const;
    void setSidebarCollapsed(bool collapsed);

protected:
    void loadView() override;

private:
    QPointer<TSLWelcomeWindowContext> m_welcomeContext;
    TSLWelcomeSidebarViewController *m_sidebar;
    TSLWelcomeMainTabViewController *m_tabs;
};
