/*
 * Makes the window on demand and searches the tree of registered controllers. The enumerations and
 * the owner lookup share one recursive walk, which runs over fresh lists that leave out
 * controllers already destroyed.
 */
#include "QKWindowController.h"

#include "QKViewController.h"

#include <QHash>

QKWindowController::QKWindowController(QObject *parent)
    : QObject(parent)
{
}

QKWindowController::~QKWindowController()
{
    delete m_window;
}

QWidget *QKWindowController::window()
{
    if (!m_window) {
        loadWindow();
        if (!m_window)
            setWindow(new QWidget);
        windowDidLoad();
    }
    return m_window;
}

void QKWindowController::loadWindow()
{
    setWindow(new QWidget);
}

void QKWindowController::windowDidLoad()
{
}

void QKWindowController::setWindow(QWidget *window)
{
    m_window = window;
}

QList<QKViewController *> QKWindowController::viewControllers() const
{
    QList<QKViewController *> controllers;
    for (const QPointer<QKViewController> &controller : m_viewControllers) {
        if (controller)
            controllers.append(controller);
    }
    return controllers;
}

void QKWindowController::addViewController(QKViewController *viewController)
{
    if (!viewController || m_viewControllers.contains(viewController))
        return;
    m_viewControllers.append(viewController);
}

void QKWindowController::removeViewController(QKViewController *viewController)
{
    m_viewControllers.removeAll(QPointer<QKViewController>(viewController));
}

// Returns true once the block has set stop; each level passes that up at once, so no deeper child
// or later sibling is visited.
static bool visitDepthFirst(QKViewController *controller,
                            const std::function<void(QKViewController *, bool &stop)> &block)
{
    bool stop = false;
    block(controller, stop);
    if (stop)
        return true;
    // The list is a copy, so the block may add or remove children, but it must not destroy a
    // controller still to be visited: these are raw pointers.
    for (QKViewController *child : controller->childViewControllers()) {
        if (visitDepthFirst(child, block))
            return true;
    }
    return false;
}

void QKWindowController::enumerateSubControllers(const std::function<void(QKViewController *, bool &stop)> &block) const
{
    for (QKViewController *controller : viewControllers()) {
        if (visitDepthFirst(controller, block))
            return;
    }
}

void QKWindowController::enumerateSubControllersWithOptions(int options,
                                                            const std::function<void(QKViewController *)> &block) const
{
    enumerateSubControllers([&block](QKViewController *controller, bool &) { block(controller); });
}

QKViewController *QKWindowController::owningViewControllerForView(const QWidget *view) const
{
    if (!view)
        return nullptr;
    QHash<const QWidget *, QKViewController *> controllerOfView;
    enumerateSubControllers([&controllerOfView](QKViewController *controller, bool &) {
        // Asked first because view() would make a missing view just for this lookup.
        if (controller->isViewLoaded())
            controllerOfView.insert(controller->view(), controller);
    });
    // Climbs from the view itself, so the nearest owner wins: for a button in view B inside view
    // A, B's controller is found before A's.
    for (const QWidget *widget = view; widget; widget = widget->parentWidget()) {
        if (QKViewController *owner = controllerOfView.value(widget))
            return owner;
    }
    return nullptr;
}
