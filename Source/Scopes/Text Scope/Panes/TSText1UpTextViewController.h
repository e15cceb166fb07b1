#pragma once

#include "TSMarkedScrollerTextViewController.h"

// The controller of a pane that shows both sides in one text (the Unified
// layout's pane derives from it): no comparison index, markers and edits
// read by their unified ranges; the delegate of its scroller slot. Main thread only.
class TSText1UpTextViewController : public TSMarkedScrollerTextViewController
{
    Q_OBJECT

public:
    using TSMarkedScrollerTextViewController::TSMarkedScrollerTextViewController;

    TSTextLayoutMarkerPairList layoutMarkerPairs() const;

    TSTextLayoutMarkerRangeSelector layoutMarkerRangeSelector() const override;
    TSTextLayoutMarkerRangeSelector layoutMarkerLineNumberRangeSelector() const override;
    QList<TSTextLayoutMarker::Pointer> textLayoutMarkersOfType(TSTextLayoutMarkerType type, VLRange range) override;
    QList<VLTextEdit::Pointer> layoutManagerTextEditItemsForCharacterRange(TSTextLayoutManager *layoutManager,
                                                                           VLRange range) override;
    void scrollTextViewToPoint(QPointF point) override;
    void removeObservations() override;

protected:
    void viewDidLoad() override;
};
