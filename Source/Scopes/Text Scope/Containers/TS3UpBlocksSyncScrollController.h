#pragma once

#include "TSSyncScrollController.h"

#include <QPointer>
#include <QStringList>

#include <functional>

// Synchronised scrolling of the three-pane Blocks merge: every region
// starts at the same height in A, the merged text and B, so the panes the
// user did not scroll take the scrolled pane's vertical origin and the same
// fraction of their own horizontal scroll range. The others are walked in a
// fixed order (after A: merged, B; after B: A, merged; after the merged
// pane: A, B) and the walk stops at the first whose follow flag is off, so a
// pane scrolled from here, reporting its own scroll in turn, moves nothing
// back. Only the pane the user scrolls selects while scrolling. Owned by its
// container; panes held weakly. Main thread only.
class TS3UpBlocksSyncScrollController : public TSSyncScrollController
{
    Q_OBJECT

public:
    using TSSyncScrollController::TSSyncScrollController;

    // The view over the merged pane, redrawn after each following scroll.
    QWidget *containerShadowView() const { return m_containerShadowView; }
    void setContainerShadowView(QWidget *view) { m_containerShadowView = view; }
    // The base's flags A and B, and the merged pane's too.
    void setSyncScrollingEnabled(bool enabled) override;
    void scrollViewDidScrollToPoint(VLScrollView *scrollView, QPointF point) override;

    // The other panes in their walk order after the source ("A", "B" or "Merged"; none for another).
    static QStringList walkOrderAfter(const QString &sourceIndex);
    // The panes the walk scrolls: in walk order, up to the first whose flag is off.
    static QStringList panesFollowing(const QString &sourceIndex, const std::function<bool(const QString &)> &follows);
    // The vertical origin the others take: the source's, or, for a text
    // shorter than its view, the top (or the bottom while pulled below it).
    static double sharedOriginY(double visibleY, double visibleHeight, double clipFrameHeight, double clipVisibleY,
                                double textHeight, double scrollViewHeight);

private:
    void followScrollOf(const QString &sourceIndex, VLScrollView *source, const QString &paneIndex, double y);

    QPointer<QWidget> m_containerShadowView;
};
