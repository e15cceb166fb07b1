#include "TSLBlurBackgroundView.h"

#include <QPainter>

// How much of what lies behind still shows through the film.
static constexpr float BlurBackgroundFilmAlpha = 0.8f;

TSLBlurBackgroundView::TSLBlurBackgroundView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TSLBlurBackgroundView::setPassesThroughHitTesting(bool passes)
{
    m_passesThroughHitTesting = passes;
    setAttribute(Qt::WA_TransparentForMouseEvents, passes);
}

void TSLBlurBackgroundView::setBlurRadius(double radius)
{
    m_blurRadius = radius;
    update();
}

void TSLBlurBackgroundView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor film = palette().color(QPalette::Window);
    film.setAlphaF(BlurBackgroundFilmAlpha);
    painter.fillRect(rect(), film);
}
