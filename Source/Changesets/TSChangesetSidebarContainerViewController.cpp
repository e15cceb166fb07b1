#include "TSChangesetSidebarContainerViewController.h"

#include "TSChangesetTableViewController.h"
#include "TSLChangesetTableView.h"

TSChangesetSidebarContainerViewController::TSChangesetSidebarContainerViewController(QObject *parent)
    : TSLSidebarBaseViewController(parent), m_tableViewController(TSChangesetTableViewController::newViewController())
{
    m_tableViewController->setParent(this);
    addChildViewController(m_tableViewController);
}

void TSChangesetSidebarContainerViewController::setChangesetDocument(TSChangesetDocument *document)
{
    m_tableViewController->setChangesetDocument(document);
}

void TSChangesetSidebarContainerViewController::setChangesetArrayController(TSChangesetItemArrayController *controller)
{
    m_tableViewController->setChangesetArrayController(controller);
}

QWidget *TSChangesetSidebarContainerViewController::initialFirstResponder()
{
    return m_tableViewController->initialFirstResponder();
}

void TSChangesetSidebarContainerViewController::removeObservations()
{
    m_tableViewController->removeObservations();
    disconnectScrollView();
    TSLSidebarBaseViewController::removeObservations();
}

QWidget *TSChangesetSidebarContainerViewController::makeSidebarContentView()
{
    QWidget *content = m_tableViewController->view();
    connectScrollView(m_tableViewController->changesetTableView());
    return content;
}

QWidget *TSChangesetSidebarContainerViewController::makeTopChromeContentView()
{
    return nullptr;
}
