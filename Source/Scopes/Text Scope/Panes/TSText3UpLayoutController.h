#pragma once

#include "TSTextLayoutController.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextViewController.h"

#include <QPointer>

#include <utility>

// The geometry of a merge's layouts: each item lies in the pane of its
// comparison index ("A", "B", "Merged", or "Unified" for the unified pane
// beside the merged one), and the regions seen in any pane. Holds its panes
// weakly, so it never keeps one alive; remade by its container with each
// marker controller. Main thread only.
class TSText3UpLayoutController : public TSTextLayoutController
{
    Q_OBJECT

public:
    // Any pane may be null.
    TSText3UpLayoutController(TSTextViewController *textViewControllerA, TSTextViewController *textViewControllerB,
                              TSTextViewController *textViewControllerMerged,
                              TSTextViewController *textViewControllerUnified,
                              TSTextLayoutMarkerController *layoutMarkerController, QObject *parent = nullptr);

    TSTextViewController *textViewControllerA() const { return m_textViewControllerA; }
    TSTextViewController *textViewControllerB() const { return m_textViewControllerB; }
    TSTextViewController *textViewControllerMerged() const { return m_textViewControllerMerged; }
    TSTextViewController *textViewControllerUnified() const { return m_textViewControllerUnified; }

    // A, merged, B and unified, up to the first that is missing.
    QList<TSTextViewController *> textViewControllers() const override;
    // Null for a key that names no pane.
    VLTextView *textViewForComparisonIndex(const QString &comparisonIndex) const;
    VLTextView *textViewForItem(const VLTextComparisonItem &item) const override;

    // The triplets of the type's markers that A, merged or B show.
    QList<TSTextLayoutMarkerTriplet::Pointer> visibleLayoutMarkerTripletsWithType(TSTextLayoutMarkerType type,
                                                                                  bool sort) const;

    // Each list with its pane's visible characters, walked in order: a
    // marker of the type counts when its range shares characters with them
    // or, empty, starts inside them; its triplet is listed once, where it was
    // first seen, unless sorted by the pair order.
    using MarkersInView = std::pair<QList<TSTextLayoutMarker::Pointer>, VLRange>;
    static QList<TSTextLayoutMarkerTriplet::Pointer> tripletsOfMarkersInView(const QList<MarkersInView> &lists,
                                                                             TSTextLayoutMarkerType type, bool sort);

private:
    QPointer<TSTextViewController> m_textViewControllerA;
    QPointer<TSTextViewController> m_textViewControllerB;
    QPointer<TSTextViewController> m_textViewControllerMerged;
    QPointer<TSTextViewController> m_textViewControllerUnified;
};
