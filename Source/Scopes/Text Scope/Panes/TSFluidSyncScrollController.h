#pragma once

#include "TSSyncScrollController.h"

#include <QPointer>
#include <QRectF>

#include <optional>

class QKViewController;

// Synchronised scrolling of the Fluid layout, whose texts differ in height:
// the other pane is placed through the region under the probe band of the
// pane that moved. Inside a change it moves through its counterpart at the
// pace the probe band passes the change (ten lines facing two: the two pass
// while the ten do); inside unchanged text the same character stands as far
// below the top in both panes. The connections view and both gutters are
// redrawn after each following scroll. Owned by the Fluid container; main
// thread only.
class TSFluidSyncScrollController : public TSSyncScrollController
{
    Q_OBJECT

public:
    using TSSyncScrollController::TSSyncScrollController;

    // The controller whose view (the connections between the panes) is redrawn after each scroll.
    QKViewController *connectionsViewController() const { return m_connectionsViewController; }
    void setConnectionsViewController(QKViewController *controller) { m_connectionsViewController = controller; }

    void scrollViewDidScrollToPoint(VLScrollView *scrollView, QPointF point) override;

    // How far the probe band has travelled through the change: 0 while its
    // bottom touches the change's top, 1 once its top leaves the change's bottom.
    static double fractionThroughChange(const QRectF &probe, const QRectF &change);
    // The target's top for a source scrolled to sourceOffset whose probe band
    // is inside the change (rectangles in each side's document coordinates).
    static double targetOffsetThroughChange(const QRectF &probe, const QRectF &change, const QRectF &siblingChange,
                                            double sourceOffset);

private:
    // Where the target's top goes; nothing when no region lies under the probe band.
    std::optional<double> wantedTargetOffset(VLScrollView *source, const QString &sourceIndex,
                                             VLScrollView *target) const;

    QPointer<QKViewController> m_connectionsViewController;
};
