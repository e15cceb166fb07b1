#include "QKViewController.h"

QKViewController::QKViewController(QObject *parent)
    : QObject(parent)
{
}

QKViewController::~QKViewController()
{
    if (m_view && !m_view->parentWidget())
        delete m_view;
}

QWidget *QKViewController::view()
{
    if (!m_view) {
        loadView();
        if (!m_view)
            setView(new QWidget);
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
