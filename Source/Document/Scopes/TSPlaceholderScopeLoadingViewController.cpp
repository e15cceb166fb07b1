#include "TSPlaceholderScopeLoadingViewController.h"

#include "TSPlaceholderViewController.h"

#include <QVBoxLayout>

TSPlaceholderScopeLoadingViewController *
TSPlaceholderScopeLoadingViewController::newViewControllerWithDocumentViewController(
    TSDocumentViewController *documentViewController)
{
    return new TSPlaceholderScopeLoadingViewController(documentViewController);
}

TSPlaceholderScopeLoadingViewController::TSPlaceholderScopeLoadingViewController(
    TSDocumentViewController *documentViewController, QObject *parent)
    : TSScopeLoadingViewController(documentViewController, parent)
{
}

TSPlaceholderViewController *TSPlaceholderScopeLoadingViewController::placeholderViewController()
{
    if (auto *placeholder = dynamic_cast<TSPlaceholderViewController *>(scopeViewController()))
        return placeholder;
    TSPlaceholderViewController *placeholder = TSPlaceholderViewController::newViewController();
    setScopeViewController(placeholder);
    return placeholder;
}

int TSPlaceholderScopeLoadingViewController::placeholderMode() const
{
    auto *placeholder = dynamic_cast<TSPlaceholderViewController *>(scopeViewController());
    return placeholder ? placeholder->placeholderViewControllerMode() : 0;
}

void TSPlaceholderScopeLoadingViewController::setPlaceholderMode(int mode)
{
    placeholderViewController()->setPlaceholderViewControllerMode(mode);
}

void TSPlaceholderScopeLoadingViewController::loadView()
{
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    setView(host);
}

void TSPlaceholderScopeLoadingViewController::viewDidLoad()
{
    TSScopeLoadingViewController::viewDidLoad();
    updateUIForNewScopeViewController();
}

void TSPlaceholderScopeLoadingViewController::updateUIForNewScopeViewController()
{
    auto *scope = dynamic_cast<QKViewController *>(scopeViewController());
    if (!isViewLoaded() || !scope || scope->view()->parentWidget())
        return;
    view()->layout()->addWidget(scope->view());
}

void TSPlaceholderScopeLoadingViewController::willRemoveScopeViewController(TSScopeViewControlling *controller)
{
    auto *scope = dynamic_cast<QKViewController *>(controller);
    if (scope && scope->isViewLoaded())
        scope->view()->setParent(nullptr);
}
