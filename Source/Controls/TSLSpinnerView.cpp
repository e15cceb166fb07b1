/*
 * Draws a ring of fading spokes that seems to turn. While the timer runs, each tick moves m_step
 * on by one and asks for a repaint, and paintEvent hands that step to paintSpokes, which keeps no
 * state.
 */
#include "TSLSpinnerView.h"

#include <QPainter>

#include <algorithm>

TSLSpinnerView::TSLSpinnerView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % Spokes;
        update();
    });
}

void TSLSpinnerView::startAnimation()
{
    m_timer.start(StepMilliseconds);
}

void TSLSpinnerView::stopAnimation()
{
    // m_step stays as it is, so a later start goes on from the same spoke.
    m_timer.stop();
}

void TSLSpinnerView::paintSpokes(QPainter &painter, QPointF centre, double side, int step, const QColor &color)
{
    for (int spoke = 0; spoke < Spokes; ++spoke) {
        // The spoke at the current step is darkest; the ones behind it fade.
        const int age = (step - spoke + Spokes) % Spokes;
        QColor faded = color;
        // The newest spoke (age 0) keeps the full alpha; the oldest (age 11) has 1 - 0.8 * 11 /
        // 12, about 27 percent.
        faded.setAlphaF(float(color.alphaF() * (1.0 - 0.8 * age / Spokes)));
        painter.save();
        painter.translate(centre);
        painter.rotate(360.0 * spoke / Spokes);
        painter.setPen(QPen(faded, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -side / 4.0), QPointF(0, -side / 2.0 + 1));
        painter.restore();
    }
}

void TSLSpinnerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    paintSpokes(painter, QRectF(rect()).center(), side, m_step, palette().color(QPalette::WindowText));
}
