#pragma once

#include "TSFluidConnectionsView.h"

class TS3UpFluidConnectionsViewDatasource;
class TS3UpFluidConnectionsViewDelegate;

// One of the two strips of the Fluid merge: between A and the merged text
// (the left view) or between the merged text and B (the right view). It
// draws as the side-by-side strip does, with its colours and line widths,
// joining each region's marker of the pane on its left (A, or the merged
// text) with the region's marker of the pane on its right (the merged text,
// or B). It keeps nothing between passes: its merge data source and
// delegate (its controller) answer every question. A wheel turned over it
// scrolls its left pane. Owned by the Fluid merge container's view; main
// thread only.
class TS3UpFluidConnectionsView : public TSFluidConnectionsView
{
    Q_OBJECT

public:
    using TSFluidConnectionsView::TSFluidConnectionsView;

    TS3UpFluidConnectionsViewDatasource *mergeDatasource() const { return m_mergeDatasource; }
    void setMergeDatasource(TS3UpFluidConnectionsViewDatasource *datasource) { m_mergeDatasource = datasource; }
    TS3UpFluidConnectionsViewDelegate *mergeDelegate() const { return m_mergeDelegate; }
    void setMergeDelegate(TS3UpFluidConnectionsViewDelegate *delegate) { m_mergeDelegate = delegate; }

    // The marker's rows in this view, spread over its width; the zero rectangle without a delegate.
    QRectF lineFragmentUnionRectForMergeMarker(const TSTextLayoutMarker::Pointer &marker, const VLTextView *textView);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    TS3UpFluidConnectionsViewDatasource *m_mergeDatasource = nullptr;
    TS3UpFluidConnectionsViewDelegate *m_mergeDelegate = nullptr;
};
