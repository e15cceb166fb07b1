#include "TSWindow.h"

#include "TSViewController.h"
#include "TSWindowController.h"
#include "TSWindowDelegate.h"
#include "VLWindowAdditions.h"

#include <QCloseEvent>

TSWindow::TSWindow(QWidget *parent)
    : QWidget(parent)
{
}

TSWindowController *TSWindow::windowController() const
{
    return m_windowController;
}

void TSWindow::setWindowController(TSWindowController *controller)
{
    m_windowController = controller;
}

QObject *TSWindow::rootViewControllerForView(const QWidget *view) const
{
    if (!m_windowController)
        return nullptr;
    if (TSViewController *root = m_windowController->rootViewControllerForView(view))
        return root;
    return m_windowController;
}

bool TSWindow::isKeyWindow() const
{
    return isMainAndKeyWindow(this);
}

void TSWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Qt hides the window only after this handler returns; hiding here lets
    // the delegate hear of a window that has really closed.
    if (m_delegate)
        m_delegate->windowWillClose(this);
    hide();
    if (m_delegate)
        m_delegate->windowDidClose(this);
}
