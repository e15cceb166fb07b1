/*
 * Fills a path, or the whole view, with half-transparent black. setPath keeps the target in
 * m_path, while paintEvent draws m_displayedPath, which an animation moves towards it.
 */
#include "TSLDimmedOverlayView.h"

#include <QPainter>

TSLDimmedOverlayView::TSLDimmedOverlayView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The path whose elements lie the fraction t of the way from one path's to
// the other's (both of the same element count and kinds).
static QPainterPath interpolatedPath(const QPainterPath &from, const QPainterPath &to, double t)
{
    QPainterPath path = to;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element a = from.elementAt(i);
        const QPainterPath::Element b = to.elementAt(i);
        // With a.x 10, b.x 30 and t 0.25 the element lies at 15.
        path.setElementPositionAt(i, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    }
    return path;
}

void TSLDimmedOverlayView::setPath(const std::optional<QPainterPath> &path, int durationMilliseconds,
                                   const QEasingCurve &curve)
{
    if (path == m_path)
        return;
    m_path = path;
    // Stopping leaves m_displayedPath where it was, so the next glide starts from the position on
    // screen without a jump.
    if (m_animation)
        m_animation->stop();
    const std::optional<QPainterPath> from = m_displayedPath;
    const bool animates = path && from && durationMilliseconds > 0 && from->elementCount() == path->elementCount();
    m_displayedPath = path;
    update();
    if (!animates)
        return;
    m_displayedPath = from;
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(durationMilliseconds);
    animation->setEasingCurve(curve);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, from = *from, to = *path](const QVariant &t) {
        m_displayedPath = interpolatedPath(from, to, t.toDouble());
        update();
    });
    // DeleteWhenStopped deletes the animation at its end, and the guarded pointer then becomes
    // null by itself.
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSLDimmedOverlayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor dim(0, 0, 0, 128);
    if (!m_displayedPath) {
        painter.fillRect(rect(), dim);
        return;
    }
    QPainterPath path = *m_displayedPath;
    // A point inside both the bounds and an inner rectangle is enclosed twice, an even count, and
    // so stays undimmed.
    path.setFillRule(Qt::OddEvenFill);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, dim);
}
