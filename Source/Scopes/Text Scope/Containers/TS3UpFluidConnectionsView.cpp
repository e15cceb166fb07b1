/*
 * Paints one connection for each visible region of a merge, asking the data source and the
 * delegate afresh on every paint. The left view pairs marker A with the merged marker, the other
 * view the merged marker with B. Each marker becomes a rectangle in this view, and the base class
 * draws the collected list. Wheel events go to the pane on the left.
 */
#include "TS3UpFluidConnectionsView.h"

#include "TS3UpFluidConnectionsViewDatasource.h"
#include "TS3UpFluidConnectionsViewDelegate.h"
#include "VLTextView.h"

#include <QPainter>
#include <QWheelEvent>

#include <vector>

QRectF TS3UpFluidConnectionsView::lineFragmentUnionRectForMergeMarker(const TSTextLayoutMarker::Pointer &marker,
                                                                      const VLTextView *textView)
{
    // A triplet without this marker gives a zero rectangle, so its connection is still listed,
    // with an empty end.
    if (!m_mergeDelegate || !textView || !marker)
        return {};
    return spreadAcrossView(this, m_mergeDelegate->connectionsViewLineFragmentUnionRectForLayoutMarker(this, marker),
                            textView);
}

void TS3UpFluidConnectionsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    drawBackgroundInRect(&painter, bounds);
    std::vector<Connection> connections;
    // Both helpers are needed to list connections; without them the list stays empty and
    // drawConnections still runs with the border settings.
    if (m_mergeDatasource && m_mergeDelegate) {
        VLTextView *leftText = m_mergeDatasource->textViewAForConnectionsView(this);
        VLTextView *rightText = m_mergeDatasource->textViewBForConnectionsView(this);
        const bool left = m_mergeDelegate->isLeftConnectionsView();
        for (const TSTextLayoutMarkerTriplet::Pointer &triplet :
             m_mergeDatasource->visibleInequalityLayoutMarkerTripletsForConnectionsView(this))
            connections.push_back(
                {lineFragmentUnionRectForMergeMarker(left ? triplet->markerA() : triplet->markerMerged(), leftText),
                 lineFragmentUnionRectForMergeMarker(left ? triplet->markerMerged() : triplet->markerB(), rightText),
                 m_mergeDelegate->connectionsViewConnectionColorForLayoutMarkerTriplet(this, *triplet),
                 m_mergeDelegate->connectionsViewShouldCenterConnectionPointForLayoutMarkerTriplet(this, *triplet)});
    }
    drawConnections(&painter, bounds, borderColor(), borderLineWidth(), connectionLineWidth(), connections);
}

void TS3UpFluidConnectionsView::wheelEvent(QWheelEvent *event)
{
    // A here means the pane left of this strip, which is the merged text for the right view.
    scrollPaneOfTextView(m_mergeDatasource ? m_mergeDatasource->textViewAForConnectionsView(this) : nullptr, event);
}
