/*
 * Slides a widget open or shut by interpolating height and opacity together from wherever they
 * stand at the moment. Each request on a living shelf takes a new generation number, stops the
 * running animation and takes over the stored completion handler, so that the superseded caller
 * hears false. An animated request settles in finish, which acts only for the newest generation;
 * an unanimated one settles at once. The shelf and its effect are held by guarded pointers, as the
 * widget may be destroyed first.
 */
#include "TSLShelfHeightAnimator.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>
#include <utility>

namespace {

void reportShelfAnimation(const std::function<void(bool)> &handler, bool finished)
{
    if (handler)
        handler(finished);
}

} // namespace

// The widget takes ownership of the effect and deletes it with itself.
TSLShelfHeightAnimator::TSLShelfHeightAnimator(QWidget *shelf, int shownHeight, QObject *parent)
    : QObject(parent)
    , m_shelf(shelf)
    , m_shownHeight(shownHeight)
    , m_opacity(new QGraphicsOpacityEffect(shelf))
{
    m_opacity->setOpacity(1);
    shelf->setGraphicsEffect(m_opacity);
}

QVariantAnimation *TSLShelfHeightAnimator::runningAnimation() const
{
    return m_animation;
}

void TSLShelfHeightAnimator::setHidden(bool hidden, bool animated, std::function<void(bool)> completionHandler)
{
    // With the shelf gone there is nothing to move, so the request counts as done.
    if (!m_shelf) {
        reportShelfAnimation(completionHandler, true);
        return;
    }
    QWidget *shelf = m_shelf;
    const int targetHeight = hidden ? 0 : m_shownHeight;
    const double targetOpacity = hidden ? 0 : 1;
    // Raised before the old animation is stopped: a finished signal still arriving from that one
    // carries a smaller number, and finish turns it away.
    const quint64 generation = ++m_generation;
    std::function<void(bool)> superseded = std::exchange(m_pendingCompletion, nullptr);
    if (m_animation)
        m_animation->stop();
    if (!animated) {
        shelf->setFixedHeight(targetHeight);
        m_opacity->setOpacity(targetOpacity);
        shelf->setHidden(hidden);
        reportShelfAnimation(superseded, false);
        reportShelfAnimation(completionHandler, true);
        return;
    }
    // A hidden shelf is flattened before it becomes visible, so it does not flash at full height.
    // One caught halfway through hiding is not hidden yet and keeps its height.
    if (!hidden && shelf->isHidden()) {
        shelf->setFixedHeight(0);
        m_opacity->setOpacity(0);
        shelf->setHidden(false);
    }
    // Starting from the present values avoids a jump. A shelf at height 20 opening to 60 stands at
    // 40 when t is 0.5.
    const int startHeight = shelf->height();
    const double startOpacity = m_opacity->opacity();
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(200);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant &value) {
        const double t = value.toDouble();
        if (m_shelf) {
            m_shelf->setFixedHeight(int(std::lround(startHeight + (targetHeight - startHeight) * t)));
            m_opacity->setOpacity(startOpacity + (targetOpacity - startOpacity) * t);
        }
    });
    connect(animation, &QVariantAnimation::finished, this, [this, hidden, generation] { finish(hidden, generation); });
    m_animation = animation;
    m_pendingCompletion = std::move(completionHandler);
    reportShelfAnimation(superseded, false);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSLShelfHeightAnimator::finish(bool hidden, quint64 generation)
{
    // Only the latest request may settle the shelf.
    if (generation != m_generation)
        return;
    std::function<void(bool)> completion = std::exchange(m_pendingCompletion, nullptr);
    if (m_shelf) {
        m_shelf->setHidden(hidden);
        // At full opacity the effect leaves the shelf's look unchanged; an animated show of a
        // hidden shelf sets it back to 0 first.
        m_opacity->setOpacity(1);
    }
    reportShelfAnimation(completion, true);
}
