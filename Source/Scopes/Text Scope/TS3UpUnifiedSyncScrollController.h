#pragma once

#include "TSSyncScrollController.h"
#include "TSTextLayoutMarker.h"

#include <QList>
#include <QRectF>

// Scrolls the unified pane ("Unified": A and B interleaved) and the merged
// pane ("Merged") of a merge together although their texts differ in
// length: the first region under the probe band of the pane that moved (a
// change when there is one) is found on the other pane through its
// siblings, and the other pane is scrolled so that the region stands as far
// below its top; the horizontal position follows in proportion. The pane
// the user scrolled then selects the change under its band. Owned by its
// container; panes held weakly. Main thread only.
class TS3UpUnifiedSyncScrollController : public TSSyncScrollController
{
    Q_OBJECT

public:
    using TSSyncScrollController::TSSyncScrollController;

    // The view over the merged pane, redrawn after each following scroll.
    QWidget *containerShadowView() const { return m_containerShadowView; }
    void setContainerShadowView(QWidget *view) { m_containerShadowView = view; }

    // The base's flags A and B, and the unified and merged flags too.
    void setSyncScrollingEnabled(bool enabled) override;
    // Scrolls one pane from code; only the other pane follows, once.
    void scroll(const QString &comparisonIndex, QPointF point);
    void scrollViewDidScrollToPoint(VLScrollView *scrollView, QPointF point) override;

    // The band of the visible bounds a region is looked for under: from a
    // tenth of the height down, 0.3 of it high, made whole points.
    static QRectF probeBandForBounds(const QRectF &bounds);
    // The markers whose range on the side (the merged unified range for
    // "Unified", else the merged range) shares characters with the range or,
    // empty, starts inside it; in their order.
    static QList<TSTextLayoutMarker::Pointer> candidatesInRange(const QList<TSTextLayoutMarker::Pointer> &markers,
                                                                const QString &comparisonIndex, VLRange characters);
    // The first change among them, else the first.
    static TSTextLayoutMarker::Pointer anchorAmongCandidates(const QList<TSTextLayoutMarker::Pointer> &candidates);
    static VLRange rangeOnSide(const TSTextLayoutMarker &marker, const QString &comparisonIndex);
    // The wanted top within 0 and the last top at which the document still
    // fills the view; a document shorter than its view stays at 0.
    static double clampedTargetY(double wantedY, double documentMaxY, double viewHeight);

private:
    QPointer<QWidget> m_containerShadowView;
};
