/*
 * Holds one progress request and hands it to the progress cover as soon as there is a view to show
 * it in. The flag means "asked for but not presented": showing sets it, presenting or hiding
 * clears it. viewDidLoad and a window state change both retry through presentPendingRequest.
 */
#include "TSTextABOverlayViewController.h"

#include "TSLProgressOverlayViewController.h"
#include "TSTextABOverlayView.h"

TSTextABOverlayViewController::TSTextABOverlayViewController(QObject *parent, TSLOverlayTimerFactory timerFactory)
    : TSViewController(parent)
    , m_timerFactory(std::move(timerFactory))
{
}

TSTextABOverlayViewController::~TSTextABOverlayViewController() = default;

TSTextABOverlayViewController *TSTextABOverlayViewController::newViewController()
{
    return new TSTextABOverlayViewController;
}

void TSTextABOverlayViewController::loadView()
{
    setView(new TSTextABOverlayView);
}

void TSTextABOverlayViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    m_progressViewController = new TSLProgressOverlayViewController(this, m_timerFactory);
    if (m_shouldShowInlineProgressIndicator)
        presentPendingRequest();
}

void TSTextABOverlayViewController::showInlineProgressIndicatorWithMaximumDuration(double maximumDuration)
{
    m_shouldShowInlineProgressIndicator = true;
    m_maximumDuration = maximumDuration;
    if (!isViewLoaded())
        return;
    presentPendingRequest();
}

void TSTextABOverlayViewController::presentPendingRequest()
{
    view()->raise();
    m_progressViewController->presentProgressInView(view(), m_maximumDuration);
    // Cleared once presented, so that a later window state change does not start the same progress
    // again.
    m_shouldShowInlineProgressIndicator = false;
}

void TSTextABOverlayViewController::hideInlineProgressIndicator()
{
    m_shouldShowInlineProgressIndicator = false;
    m_maximumDuration = 0;
    // viewDidLoad makes the progress controller, so this check also keeps the null pointer from
    // being used.
    if (isViewLoaded())
        m_progressViewController->dismissProgress();
}

void TSTextABOverlayViewController::updateAppearanceForWindow(QWidget *, bool)
{
    if (m_shouldShowInlineProgressIndicator && isViewLoaded())
        presentPendingRequest();
}
