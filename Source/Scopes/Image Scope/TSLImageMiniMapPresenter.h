#pragma once

#include "TSLImageViewEnumerations.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class TSLImageMiniMap;
class TSLImageView;
class QTimer;
class QVariantAnimation;

// When and where an image view shows its mini map: throttled refreshes (at
// most one per 1/60 s while tracking, one trailing 11/60 s after a burst
// otherwise), shown for large images by the behaviour, faded in on
// interaction and out 2 s after the last one unless the pointer rests on it,
// pinned to the view's top trailing corner. The map is the view's child;
// the view stays its delegate for navigation.
class TSLImageMiniMapPresenter : public QObject
{
    Q_OBJECT

public:
    static constexpr double TrackingRefreshInterval = 1.0 / 60;
    static constexpr double IdleRefreshDelay = 11.0 / 60;
    static constexpr double OverflowTolerance = 50;
    static constexpr int FadeMilliseconds = 330;
    static constexpr int FadeOutDelayMilliseconds = 2000;
    static constexpr int Margin = 6;
    static constexpr int MaximumSide = 180;

    // What the timing reads of the world: the clock in seconds, whether a
    // mouse button, wheel or pinch is at work, and where the pointer is on
    // the screen. Tests set their own.
    struct Environment
    {
        std::function<double()> now;
        std::function<bool()> isTracking;
        std::function<QPoint()> pointerPosition;
    };

    explicit TSLImageMiniMapPresenter(TSLImageView &view);

    TSLImageMiniMap *miniMap() const { return m_miniMap; }
    void setEnvironment(Environment environment);

    TSLImageMiniMapBehavior behavior() const { return m_behavior; }
    void setBehavior(TSLImageMiniMapBehavior behavior);

    // Throttled.
    void update();
    void updateImmediately();
    void updateVisibility();
    // The document overflows the visible area by more than the tolerance on some side.
    bool shouldShowBasedOnZoom() const;
    void updateRect();
    void updateImage();
    void updateForInteraction();
    void fadeTimerFired();
    void layout();

    bool targetVisible() const { return m_targetVisible; }
    bool isAnimating() const { return m_animating; }
    QTimer *fadeTimer() const { return m_fadeTimer; }
    QTimer *refreshTimer() const { return m_refreshTimer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleFadeOut();
    void animateAlpha(double target, std::function<void()> completion = {});
    bool containsPointer() const;

    TSLImageView &m_view;
    TSLImageMiniMap *m_miniMap;
    QTimer *m_fadeTimer;
    QTimer *m_refreshTimer;
    QPointer<QVariantAnimation> m_alphaAnimation;
    Environment m_environment;
    TSLImageMiniMapBehavior m_behavior = TSLImageMiniMapBehaviorAutomatic;
    double m_lastUpdateTime = -1e9;
    double m_lastWheelOrPinchTime = -1e9;
    bool m_targetVisible = false;
    bool m_animating = false;
};
