#pragma once

#include "TSFluidConnectionGeometry.h"
#include "TSTextLayoutMarker.h"

#include <QColor>
#include <QWidget>

#include <vector>

class QPainter;
class QWheelEvent;
class TSFluidConnectionsViewDatasource;
class TSFluidConnectionsViewDelegate;
class VLTextView;

// The strip between the Fluid layout's panes: its background, an edge line
// along each side, and for every change in view a bar in the change's colour
// over its rows on each side and an S-shaped curve from A's block to B's,
// the curves drawn above all bars. It keeps nothing between passes: its data
// source and delegate (the connections view controller) answer every
// question. A wheel turned over it scrolls the panes. Owned by the Fluid
// container's view; main thread only.
class TSFluidConnectionsView : public QWidget
{
    Q_OBJECT

public:
    explicit TSFluidConnectionsView(QWidget *parent = nullptr);

    TSFluidConnectionsViewDatasource *datasource() const { return m_datasource; }
    void setDatasource(TSFluidConnectionsViewDatasource *datasource) { m_datasource = datasource; }
    TSFluidConnectionsViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSFluidConnectionsViewDelegate *delegate) { m_delegate = delegate; }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }
    double borderLineWidth() const { return m_borderLineWidth; }
    void setBorderLineWidth(double width) { m_borderLineWidth = width; }
    double connectionLineWidth() const { return m_connectionLineWidth; }
    void setConnectionLineWidth(double width) { m_connectionLineWidth = width; }

    // The marker's rows in this view, spread over its width; the zero rectangle without a delegate.
    QRectF lineFragmentUnionRectForLayoutMarker(const TSTextLayoutMarker::Pointer &marker, const VLTextView *textView);

    // One region joined across a connections view: its rows beside the left
    // pane and beside the right pane (already in the view), its colour, and
    // whether the curve joins the two blocks' middles.
    struct Connection
    {
        QRectF rectA;
        QRectF rectB;
        QColor color;
        bool centred = false;
    };
    // The drawing every connections view shares, after its background: the
    // two edge lines in the border colour, each connection's bars, then
    // every curve, so that the curves lie above all bars.
    static void drawConnections(QPainter *painter, const QRectF &bounds, const QColor &borderColor,
                                double borderLineWidth, double connectionLineWidth,
                                const std::vector<Connection> &connections);
    // Rows given in the text view's document, moved into the view and spread over its width.
    static QRectF spreadAcrossView(const QWidget *view, const QRectF &inDocument, const VLTextView *textView);
    // Hands the wheel to the scroll view that encloses the text view; ignored without one.
    static void scrollPaneOfTextView(VLTextView *textView, QWheelEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    virtual void drawBackgroundInRect(QPainter *painter, const QRectF &rect);

private:
    TSFluidConnectionsViewDatasource *m_datasource = nullptr;
    TSFluidConnectionsViewDelegate *m_delegate = nullptr;
    QColor m_backgroundColor;
    QColor m_borderColor;
    double m_borderLineWidth = TSFluidConnectionGeometry::BorderLineWidth;
    double m_connectionLineWidth = TSFluidConnectionGeometry::ConnectionLineWidth;
};
