#pragma once

#include "QKViewController.h"
#include "TSLOverlayTimer.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QVariantAnimation;

inline const QString TSLProgressOverlayComparingLabelText = QStringLiteral("Comparing\u2026");
inline const QString TSLProgressOverlayFinishingLabelText = QStringLiteral("Finishing\u2026");

// The progress shown over a text layout while a comparison runs: nothing for
// the first second, then a dimmed cover with a spinning indicator and a
// label; with a known time limit longer than 5 s, from the 5th second the
// indicator fills towards the limit, and spins again as "Finishing…" once it
// is full; it goes at once when the comparison ends. Timers come from the injected factory and hold the controller
// weakly. Owned by TSTextABOverlayViewController; main thread only.
class TSLProgressOverlayViewController : public QKViewController
{
    Q_OBJECT

public:
    explicit TSLProgressOverlayViewController(QObject *parent = nullptr,
                                              TSLOverlayTimerFactory timerFactory = TSLOverlayEventLoopTimerFactory());
    ~TSLProgressOverlayViewController() override;

    QString labelText() const { return m_labelText; }
    void setLabelText(const QString &text);
    QWidget *presentingView() const { return m_presentingView; }
    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    QWidget *progressContainerView() const { return m_progressContainerView; }
    TSLOverlayTimer *indeterminateDelayTimer() const { return m_indeterminateDelayTimer.get(); }
    TSLOverlayTimer *determinateDelayTimer() const { return m_determinateDelayTimer.get(); }
    TSLOverlayTimer *updateProgressTimer() const { return m_updateProgressTimer.get(); }
    double initialDelay() const { return m_initialDelay; }
    void setInitialDelay(double seconds) { m_initialDelay = seconds; }
    // 0 when no limit is known.
    double maxDuration() const { return m_maxDuration; }
    void setMaxDuration(double seconds) { m_maxDuration = seconds; }

    // The indicator's state (its widget shows tenths of a second).
    bool isIndicatorIndeterminate() const { return m_indeterminate; }
    bool isIndicatorAnimating() const { return m_animating; }
    double indicatorValue() const { return m_value; }
    double indicatorMaximum() const { return m_maximum; }

    // Covers the view after the default delay with the label "Comparing…".
    void presentProgressInView(QWidget *view, double maximumDuration);
    void presentProgressInView(QWidget *view, const QString &labelText, double initialDelay, double maximumDuration);
    // Stops every timer and takes the cover away at once.
    void dismissProgress();

    void installOverlayView();
    void removeOverlayView();
    // The handler gets whether the fade ended short of full opacity (show) or full transparency (hide).
    void showViewAnimated(bool animated, std::function<void(bool)> completionHandler = {});
    void hideViewAnimated(bool animated, std::function<void(bool)> completionHandler = {});
    // The view's opacity, 0 to 1.
    double alphaValue() const;

    void startDisplayTimers();
    void startUpdateTimer();
    void resetTimers();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setIndicatorIndeterminate(bool indeterminate);
    void setIndicatorAnimating(bool animating);
    void setIndicatorRange(double maximum, double value);
    void refreshIndicator();
    void indeterminateDelayTimerFired();
    void determinateDelayTimerFired();
    void updateProgressTimerFired(TSLOverlayTimer *timer);
    void animateAlphaTo(double alpha, bool animated, std::function<void()> finished);
    void setAlphaValue(double alpha);

    TSLOverlayTimerFactory m_timerFactory;
    QString m_labelText = TSLProgressOverlayComparingLabelText;
    QPointer<QWidget> m_presentingView;
    QProgressBar *m_progressIndicator = nullptr;
    QWidget *m_progressContainerView = nullptr;
    QLabel *m_label = nullptr;
    QPointer<QVariantAnimation> m_fade;
    std::unique_ptr<TSLOverlayTimer> m_indeterminateDelayTimer;
    std::unique_ptr<TSLOverlayTimer> m_determinateDelayTimer;
    std::unique_ptr<TSLOverlayTimer> m_updateProgressTimer;
    double m_initialDelay = 1.0;
    double m_maxDuration = 0;
    bool m_indeterminate = true;
    bool m_animating = false;
    double m_value = 0;
    // The cover's opacity, 0 to 1.
    double m_alpha = 1.0;
    // Fading out after a dismissal: the bar keeps what it showed until the cover has gone.
    bool m_leaving = false;
    double m_maximum = 100;
};
