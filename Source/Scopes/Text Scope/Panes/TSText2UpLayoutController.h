#pragma once

#include "TSTextLayoutController.h"
#include "TSTextLayoutMarkerPair.h"

// The geometry of a side-by-side layout: an item is in the pane of its
// comparison index ("A" in A's, anything else in B's), and the marker pairs
// that show in the panes can be listed. The Blocks layout subclasses it.
// Main thread only.
class TSText2UpLayoutController : public TSTextLayoutController
{
    Q_OBJECT

public:
    TSText2UpLayoutController(TSTextViewController *textViewControllerA, TSTextViewController *textViewControllerB,
                              TSTextLayoutMarkerController *layoutMarkerController, QObject *parent = nullptr);

    TSTextViewController *textViewControllerA() const { return m_textViewControllerA; }
    TSTextViewController *textViewControllerB() const { return m_textViewControllerB; }
    VLTextView *textViewA() const;
    VLTextView *textViewB() const;
    VLTextView *textViewForComparisonIndex(const QString &comparisonIndex) const;

    QList<TSTextViewController *> textViewControllers() const override;
    VLTextView *textViewForItem(const VLTextComparisonItem &item) const override;

    // The pairs with a marker of the type in view in its pane (read by its
    // range); sorted by the marker-pair order when asked.
    TSTextLayoutMarkerPairList visibleLayoutMarkerPairsWithType(TSTextLayoutMarkerType type, bool sort) const;

private:
    QPointer<TSTextViewController> m_textViewControllerA;
    QPointer<TSTextViewController> m_textViewControllerB;
};
