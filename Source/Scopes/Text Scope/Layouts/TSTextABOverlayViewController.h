#pragma once

#include "TSLOverlayTimer.h"
#include "TSViewController.h"
#include "TSWindowStateChange.h"

class TSLProgressOverlayViewController;

// Owns the transparent view laid over a whole text layout and passes the
// layout's progress requests on to the progress cover. A request that comes
// before the view exists waits until the view loads or the window reports a
// change of its state. Owned by the text layout's view controller; main
// thread only.
class TSTextABOverlayViewController : public TSViewController, public TSWindowStateChange
{
    Q_OBJECT

public:
    explicit TSTextABOverlayViewController(QObject *parent = nullptr,
                                           TSLOverlayTimerFactory timerFactory = TSLOverlayEventLoopTimerFactory());
    ~TSTextABOverlayViewController() override;

    static TSTextABOverlayViewController *newViewController();

    TSLProgressOverlayViewController *progressViewController() const { return m_progressViewController; }
    // A show request not carried out yet.
    bool shouldShowInlineProgressIndicator() const { return m_shouldShowInlineProgressIndicator; }
    // Seconds; 0 when no limit is known.
    double maximumDuration() const { return m_maximumDuration; }

    void showInlineProgressIndicatorWithMaximumDuration(double maximumDuration);
    void hideInlineProgressIndicator();
    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void presentPendingRequest();

    TSLOverlayTimerFactory m_timerFactory;
    TSLProgressOverlayViewController *m_progressViewController = nullptr;
    bool m_shouldShowInlineProgressIndicator = false;
    double m_maximumDuration = 0;
};
