/*
 * Puts one page view inside a plain container widget and starts its callouts over when that
 * container is shown. loadView builds both and installs the controller as the container's event
 * filter; the filter turns a Show event into viewWillAppear, which counts the appearance and
 * restarts the rotation.
 */
#include "TSLGettingStartedPageHostingController.h"

#include "TSLGettingStartedPageView.h"
#include "TSLWelcomeGettingStartedContentViewController.h"

#include <QEvent>
#include <QVBoxLayout>

TSLGettingStartedPageHostingController::TSLGettingStartedPageHostingController(QObject *parent)
    : QKViewController(parent)
{
}

TSLGettingStartedPageView *TSLGettingStartedPageHostingController::pageView() const
{
    return m_pageView;
}

void TSLGettingStartedPageHostingController::loadView()
{
    auto *view = new QWidget;
    if (auto loaded = TSLGettingStartedPageLoader(m_resourceRoot).loadPageWithImages(m_pageName)) {
        auto *layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pageView = new TSLGettingStartedPageView(std::move(loaded->first), std::move(loaded->second), view);
        layout->addWidget(m_pageView);
    }
    view->installEventFilter(this);
    setView(view);
}

bool TSLGettingStartedPageHostingController::eventFilter(QObject *watched, QEvent *event)
{
    // The base filter's answer is returned afterwards, so noticing the Show event does not swallow
    // it.
    if (event->type() == QEvent::Show && watched == TS_viewIfLoaded(this))
        viewWillAppear();
    return QKViewController::eventFilter(watched, event);
}

void TSLGettingStartedPageHostingController::viewWillAppear()
{
    ++m_appearanceID;
    if (m_pageView)
        m_pageView->startRotation();
}
