#pragma once

#include "GRNLScrollViewDelegate.h"

#include <QList>
#include <QPointer>

class GRNLScrollView;

// Keeps a group of GRNLScrollViews at the same position along the axes each
// of them shares (its syncDirectionMask): when one reports a scroll, the
// others are moved after it. It never makes itself a view's delegate; the
// owner of the group hands the views' scroll reports to it. The moves run
// synchronously, so a plain flag drops the reports the moves cause. A view
// listed twice is moved twice. Main thread only.
class GRNLSyncScrollingController : public GRNLScrollViewDelegate
{
public:
    GRNLSyncScrollingController() = default;

    void addScrollView(GRNLScrollView *scrollView);
    // Removes every occurrence.
    void removeScrollView(GRNLScrollView *scrollView);
    QList<QPointer<GRNLScrollView>> scrollViews() const { return m_scrollViews; }
    void setScrollViews(const QList<QPointer<GRNLScrollView>> &scrollViews) { m_scrollViews = scrollViews; }
    QList<QPointer<GRNLScrollView>> syncedScrollViews() const { return m_scrollViews; }

    void scrollViewDidScroll(GRNLScrollView *scrollView) override;
    // Moves target after source along the axes both share.
    void syncScrollViewA(GRNLScrollView *target, GRNLScrollView *source);

    bool scrollingEnabled() const { return m_scrollingEnabled; }
    // Switches scrolling of every view of the group, in list order.
    void setScrollingEnabled(bool enabled);
    bool disableForwarding() const { return m_disableForwarding; }

private:
    bool m_disableForwarding = false;
    bool m_scrollingEnabled = true;
    QList<QPointer<GRNLScrollView>> m_scrollViews;
};
