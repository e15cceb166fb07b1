#pragma once

#include "TSSyncScrollController.h"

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

private:
    QPointer<QWidget> m_containerShadowView;
};
