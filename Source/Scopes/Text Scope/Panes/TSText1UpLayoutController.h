#pragma once

#include "TSTextLayoutController.h"

// The geometry of the one-pane (unified) layout: every item is in its one
// pane, and an empty range always takes its own line's fragment. Main thread only.
class TSText1UpLayoutController : public TSTextLayoutController
{
    Q_OBJECT

public:
    TSText1UpLayoutController(TSTextViewController *textViewController,
                              TSTextLayoutMarkerController *layoutMarkerController, QObject *parent = nullptr);

    TSTextViewController *textViewController() const { return m_textViewController; }

    QList<TSTextViewController *> textViewControllers() const override;
    VLTextView *textViewForItem(const VLTextComparisonItem &item) const override;
    QRectF _lineFragmentRectUnionForRange(VLRange range, const TSTextLayoutMarker &marker, VLTextView *textView,
                                          VLRange *markerRange, bool withoutAdditionalLayout) override;

protected:
    bool isOnePaneLayout() const override { return true; }

private:
    QPointer<TSTextViewController> m_textViewController;
};
