/*
 * Paints the strip between two text panes and passes wheel turns on to a pane. On a paint,
 * paintEvent fills the background, asks the data source for the marker pairs and text views and
 * the delegate for rectangles, colours and centring, and collects the answers as plain Connection
 * values. The static drawConnections then turns these into lines and curves through
 * TSFluidConnectionGeometry, with no need of a view object. Rows come in document coordinates and
 * pass through spreadAcrossView before any drawing.
 */
#include "TSFluidConnectionsView.h"

#include "TSFluidConnectionsViewDatasource.h"
#include "TSFluidConnectionsViewDelegate.h"
#include "VLScrollView.h"
#include "VLSneakilyHiddenScrollView.h"
#include "VLTextView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <vector>

TSFluidConnectionsView::TSFluidConnectionsView(QWidget *parent)
    : QWidget(parent)
{
}

QRectF TSFluidConnectionsView::spreadAcrossView(const QWidget *view, const QRectF &inDocument,
                                                const VLTextView *textView)
{
    // Subtracting the visible origin turns document coordinates into the text view's own, and the
    // trip through global coordinates bridges the two widgets. A row at document y 500 with 420
    // scrolled off lies at 80 in the text view; if that view starts 10 lower than this one, y is
    // 90. The x found here is dropped, as the result spans the full width.
    const QPointF inTextView = inDocument.topLeft() - textView->visibleRect().topLeft();
    const double y = view->mapFromGlobal(textView->mapToGlobal(inTextView)).y();
    return QRectF(0, y, view->width(), inDocument.height());
}

QRectF TSFluidConnectionsView::lineFragmentUnionRectForLayoutMarker(const TSTextLayoutMarker::Pointer &marker,
                                                                    const VLTextView *textView)
{
    // spreadAcrossView dereferences the text view, so a missing one has to be caught here.
    if (!m_delegate || !textView)
        return {};
    return spreadAcrossView(this, m_delegate->connectionsViewLineFragmentUnionRectForLayoutMarker(this, marker),
                            textView);
}

void TSFluidConnectionsView::drawBackgroundInRect(QPainter *painter, const QRectF &rect)
{
    if (m_backgroundColor.isValid())
        painter->fillRect(rect, m_backgroundColor);
}

void TSFluidConnectionsView::drawConnections(QPainter *painter, const QRectF &bounds, const QColor &borderColor,
                                             double borderLineWidth, double connectionLineWidth,
                                             const std::vector<Connection> &connections)
{
    if (borderColor.isValid()) {
        // The flat cap ends a line exactly at its end points, so the bars below do not reach past
        // their rows.
        painter->setPen(QPen(borderColor, borderLineWidth, Qt::SolidLine, Qt::FlatCap));
        const auto [left, right] = TSFluidConnectionGeometry::edgeLines(bounds, borderLineWidth);
        painter->drawLine(left);
        painter->drawLine(right);
    }
    for (const Connection &connection : connections) {
        QPainterPath bars;
        for (const auto &bar :
             {TSFluidConnectionGeometry::barA(connection.rectA, borderLineWidth, connectionLineWidth),
              TSFluidConnectionGeometry::barB(connection.rectB, borderLineWidth, connectionLineWidth)}) {
            // A side without a bar adds nothing; with neither, the path stays empty and strokes
            // nothing.
            if (!bar)
                continue;
            bars.moveTo(bar->p1());
            bars.lineTo(bar->p2());
        }
        painter->strokePath(bars, QPen(connection.color, borderLineWidth, Qt::SolidLine, Qt::FlatCap));
    }
    // A second pass, because in a single loop a later change's bar could cover an earlier change's
    // curve.
    for (const Connection &connection : connections) {
        const TSFluidConnectionGeometry::Curve curve = TSFluidConnectionGeometry::curve(
            connection.rectA, connection.rectB, connection.centred, connectionLineWidth);
        QPainterPath path(curve.start);
        path.cubicTo(curve.controlA, curve.controlB, curve.end);
        painter->strokePath(path, QPen(connection.color, connectionLineWidth));
    }
}

void TSFluidConnectionsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    drawBackgroundInRect(&painter, bounds);
    std::vector<Connection> connections;
    // Without both, the list stays empty and the strip shows just its background and edge lines.
    if (m_datasource && m_delegate) {
        VLTextView *textA = m_datasource->textViewAForConnectionsView(this);
        VLTextView *textB = m_datasource->textViewBForConnectionsView(this);
        for (const TSTextLayoutMarkerPair::Pointer &pair :
             m_datasource->visibleInequalityLayoutMarkerPairsForConnectionsView(this))
            connections.push_back(
                {lineFragmentUnionRectForLayoutMarker(pair->markerA(), textA),
                 lineFragmentUnionRectForLayoutMarker(pair->markerB(), textB),
                 m_delegate->connectionsViewConnectionColorForLayoutMarkerPair(this, *pair),
                 m_delegate->connectionsViewShouldCenterConnectionPointForLayoutMarkerPair(this, *pair)});
    }
    drawConnections(&painter, bounds, m_borderColor, m_borderLineWidth, m_connectionLineWidth, connections);
}

void TSFluidConnectionsView::scrollPaneOfTextView(VLTextView *textView, QWheelEvent *event)
{
    VLScrollView *scrollView = textView ? enclosingVLScrollView(textView) : nullptr;
    if (!scrollView) {
        // An ignored wheel event goes on to the parent widget.
        event->ignore();
        return;
    }
    // Delivery is synchronous, so the viewport's accept or ignore is already set on the event when
    // this returns.
    QCoreApplication::sendEvent(scrollView->representedScrollView()->viewport(), event);
}

void TSFluidConnectionsView::wheelEvent(QWheelEvent *event)
{
    // The wheel goes to A's pane; nothing here touches B's.
    scrollPaneOfTextView(m_datasource ? m_datasource->textViewAForConnectionsView(this) : nullptr, event);
}
