/*
 * Paints gradient strips along the left, top and bottom edges of an otherwise unpainted widget,
 * and along the right edge when that flag is set. The strips overlap in the corners, where their
 * opacities combine: two layers of 0.3 give 0.51 at the corner point itself.
 */
#include "TS3UpShadowView.h"

#include <QLinearGradient>
#include <QPainter>

TS3UpShadowView::TS3UpShadowView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt then fills no background before paintEvent, so the middle, which is not painted here,
    // lets the pane below show through.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TS3UpShadowView::setDrawsRightSideShadow(bool draws)
{
    if (draws == m_drawsRightSideShadow)
        return;
    m_drawsRightSideShadow = draws;
    update();
}

// A strip whose gradient runs from the edge point (dark) to the inner point (clear).
static void fillStrip(QPainter &painter, const QRectF &strip, QPointF edge, QPointF inner)
{
    QLinearGradient gradient(edge, inner);
    gradient.setColorAt(0, QColor::fromRgbF(0, 0, 0, TS3UpShadowView::EdgeOpacity));
    gradient.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
    painter.fillRect(strip, gradient);
}

void TS3UpShadowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // As a QRectF, right() and bottom() are the true edges, not one pixel short as with QRect.
    const QRectF bounds = rect();
    const double w = StripWidth;
    fillStrip(painter, QRectF(bounds.left(), bounds.top(), w, bounds.height()), bounds.topLeft(),
              bounds.topLeft() + QPointF(w, 0));
    fillStrip(painter, QRectF(bounds.left(), bounds.top(), bounds.width(), w), bounds.topLeft(),
              bounds.topLeft() + QPointF(0, w));
    fillStrip(painter, QRectF(bounds.left(), bounds.bottom() - w, bounds.width(), w), bounds.bottomLeft(),
              bounds.bottomLeft() - QPointF(0, w));
    if (m_drawsRightSideShadow)
        fillStrip(painter, QRectF(bounds.right() - w, bounds.top(), w, bounds.height()), bounds.topRight(),
                  bounds.topRight() - QPointF(w, 0));
}
