/*
 * Makes the view on demand and keeps both ends of the parent and child link in step. Adding a
 * child detaches it from its old parent first, and a controller detaches itself when destroyed.
 * Views and children are held by weak pointers, so they may be destroyed elsewhere; readers then
 * find null.
 */
#include "QKViewController.h"

QKViewController::QKViewController(QObject *parent)
    : QObject(parent)
{
}

QKViewController::~QKViewController()
{
    removeFromParentViewController();
    if (m_view && !m_view->parentWidget())
        delete m_view;
}

QWidget *QKViewController::view()
{
    if (!m_view) {
        loadView();
        if (!m_view)
            setView(new QWidget);
        // m_view is set by now, so this hook may call view() without loading again.
        viewDidLoad();
    }
    return m_view;
}

void QKViewController::removeObservations()
{
}

void QKViewController::loadView()
{
    setView(new QWidget);
}

void QKViewController::viewDidLoad()
{
}

void QKViewController::setView(QWidget *view)
{
    m_view = view;
}

QList<QKViewController *> QKViewController::childViewControllers() const
{
    QList<QKViewController *> children;
    for (const QPointer<QKViewController> &child : m_childViewControllers) {
        if (child)
            children.append(child);
    }
    return children;
}

void QKViewController::addChildViewController(QKViewController *child)
{
    if (!child || child == this || child->m_parentViewController == this)
        return;
    child->removeFromParentViewController();
    child->m_parentViewController = this;
    m_childViewControllers.append(child);
}

void QKViewController::removeFromParentViewController()
{
    if (!m_parentViewController)
        return;
    m_parentViewController->m_childViewControllers.removeAll(QPointer<QKViewController>(this));
    m_parentViewController = nullptr;
}
