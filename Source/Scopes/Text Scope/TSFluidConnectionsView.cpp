/*
 * Paints the links between the changed blocks of two text panes: a bar for each block at its side
 * of the view, and a curve that joins the two. Every paint asks the datasource for the text views
 * and the visible pairs, and the delegate for rectangles, colours and centring;
 * TSFluidConnectionGeometry turns these into lines. No positions are kept between paints, so a
 * repaint is enough to follow a scroll.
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

QRectF TSFluidConnectionsView::lineFragmentUnionRectForLayoutMarker(const TSTextLayoutMarker::Pointer &marker,
                                                                    const VLTextView *textView)
{
    if (!m_delegate || !textView)
        return {};
    const QRectF inDocument = m_delegate->connectionsViewLineFragmentUnionRectForLayoutMarker(this, marker);
    // Turns document coordinates into text view coordinates: a block at 500 with the visible top
    // at 460 stands at 40. Only the height and the vertical position, taken across through global
    // coordinates, come from the pane; left edge and width are this view's own.
    const QPointF inTextView = inDocument.topLeft() - textView->visibleRect().topLeft();
    const double y = mapFromGlobal(textView->mapToGlobal(inTextView)).y();
    return QRectF(0, y, width(), inDocument.height());
}

void TSFluidConnectionsView::drawBackgroundInRect(QPainter *painter, const QRectF &rect)
{
    if (m_backgroundColor.isValid())
        painter->fillRect(rect, m_backgroundColor);
}

void TSFluidConnectionsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    drawBackgroundInRect(&painter, bounds);
    if (m_borderColor.isValid()) {
        painter.setPen(QPen(m_borderColor, m_borderLineWidth, Qt::SolidLine, Qt::FlatCap));
        const auto [left, right] = TSFluidConnectionGeometry::edgeLines(bounds, m_borderLineWidth);
        painter.drawLine(left);
        painter.drawLine(right);
    }
    // Background and border lines are already drawn, so a view without a datasource or delegate
    // still shows an empty strip.
    if (!m_datasource || !m_delegate)
        return;
    VLTextView *textA = m_datasource->textViewAForConnectionsView(this);
    VLTextView *textB = m_datasource->textViewBForConnectionsView(this);

    // Bars at once, curves in a second pass, so that every curve lies above every bar.
    struct PendingCurve
    {
        TSFluidConnectionGeometry::Curve curve;
        QColor color;
    };
    std::vector<PendingCurve> curves;
    for (const TSTextLayoutMarkerPair::Pointer &pair : m_datasource->visibleInequalityLayoutMarkerPairsForConnectionsView(this)) {
        const QRectF rectA = lineFragmentUnionRectForLayoutMarker(pair->markerA(), textA);
        const QRectF rectB = lineFragmentUnionRectForLayoutMarker(pair->markerB(), textB);
        const QColor color = m_delegate->connectionsViewConnectionColorForLayoutMarkerPair(this, *pair);
        const bool centred = m_delegate->connectionsViewShouldCenterConnectionPointForLayoutMarkerPair(this, *pair);
        QPainterPath bars;
        for (const auto &bar : {TSFluidConnectionGeometry::barA(rectA, m_borderLineWidth, m_connectionLineWidth),
                                TSFluidConnectionGeometry::barB(rectB, m_borderLineWidth, m_connectionLineWidth)}) {
            // The geometry may give no bar for a side; the curve is still drawn.
            if (!bar)
                continue;
            bars.moveTo(bar->p1());
            bars.lineTo(bar->p2());
        }
        // Flat caps end each bar exactly at its points, so it does not reach past its block.
        painter.strokePath(bars, QPen(color, m_borderLineWidth, Qt::SolidLine, Qt::FlatCap));
        curves.push_back({TSFluidConnectionGeometry::curve(rectA, rectB, centred, m_connectionLineWidth), color});
    }
    for (const PendingCurve &pending : curves) {
        QPainterPath path(pending.curve.start);
        path.cubicTo(pending.curve.controlA, pending.curve.controlB, pending.curve.end);
        // This pen keeps Qt's default square cap, which carries the curve half its line width past
        // both ends: 1 point for a width of 2.
        painter.strokePath(path, QPen(pending.color, m_connectionLineWidth));
    }
}

void TSFluidConnectionsView::wheelEvent(QWheelEvent *event)
{
    VLTextView *textA = m_datasource ? m_datasource->textViewAForConnectionsView(this) : nullptr;
    VLScrollView *scrollView = textA ? enclosingVLScrollView(textA) : nullptr;
    if (!scrollView) {
        // An ignored wheel event goes on to the parent widget.
        event->ignore();
        return;
    }
    // A scroll area takes its wheel events at the viewport, hence the target. sendEvent delivers
    // at once and leaves the event with its owner; postEvent would take ownership of it.
    QCoreApplication::sendEvent(scrollView->representedScrollView()->viewport(), event);
}
