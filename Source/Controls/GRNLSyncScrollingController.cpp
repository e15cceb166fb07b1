/*
 * Carries one view's scroll over to the rest of its group. A report enters scrollViewDidScroll,
 * which moves the other views through syncScrollViewA; reports caused by those moves are dropped
 * while m_disableForwarding is set, which stops views from driving each other in a loop. The list
 * holds QPointers, so a destroyed view reads as null and is skipped.
 */
#include "GRNLSyncScrollingController.h"

#include "GRNLScrollView.h"

void GRNLSyncScrollingController::addScrollView(GRNLScrollView *scrollView)
{
    m_scrollViews.append(scrollView);
}

void GRNLSyncScrollingController::removeScrollView(GRNLScrollView *scrollView)
{
    m_scrollViews.removeAll(scrollView);
}

void GRNLSyncScrollingController::scrollViewDidScroll(GRNLScrollView *scrollView)
{
    if (m_disableForwarding)
        return;
    m_disableForwarding = true;
    for (const QPointer<GRNLScrollView> &target : std::as_const(m_scrollViews)) {
        if (target && target != scrollView)
            syncScrollViewA(target, scrollView);
    }
    m_disableForwarding = false;
}

void GRNLSyncScrollingController::syncScrollViewA(GRNLScrollView *target, GRNLScrollView *source)
{
    // An axis moves only if both masks have its bit: masks 3 and 1 share 1, so x follows the
    // source and y stays the target's.
    const int shared = target->syncDirectionMask() & source->syncDirectionMask();
    const QPointF current = target->contentOffset();
    const QPointF leading = source->contentOffset();
    const QPointF offset((shared & GRNLSyncDirectionHorizontal) ? leading.x() : current.x(),
                         (shared & GRNLSyncDirectionVertical) ? leading.y() : current.y());
    target->setContentOffset(offset);
}

void GRNLSyncScrollingController::setScrollingEnabled(bool enabled)
{
    if (enabled == m_scrollingEnabled)
        return;
    m_scrollingEnabled = enabled;
    for (const QPointer<GRNLScrollView> &scrollView : std::as_const(m_scrollViews)) {
        if (scrollView)
            scrollView->setScrollingEnabled(enabled);
    }
}
