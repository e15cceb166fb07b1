/*
 * Turns elapsed seconds into fade values and carries them to widgets. A timeline hands its seconds
 * to a callback, which can ask opacityAt or the interpolation for values and set them on the
 * installed effects. The calculations keep no state between calls.
 */
#include "TSLStagedFade.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

qreal TSLStagedFade::opacityAt(qreal seconds) const
{
    return QEasingCurve(curve).valueForProgress(TSLStagedFadeProgress(seconds, start, duration));
}

qreal TSLStagedFadeProgress(qreal seconds, qreal start, qreal duration)
{
    // A zero length acts as a switch at the start and avoids dividing by zero.
    if (duration <= 0)
        return seconds >= start ? 1.0 : 0.0;
    return std::clamp((seconds - start) / duration, 0.0, 1.0);
}

QList<qreal> TSLStagedFadeInterpolated(const QList<qreal> &from, const QList<qreal> &to, qreal progress)
{
    QList<qreal> values;
    for (qsizetype index = 0; index < from.size() && index < to.size(); ++index)
        values.append(from[index] + (to[index] - from[index]) * progress);
    return values;
}

QVariantAnimation *TSLStagedFadeTimeline(QObject *owner, int milliseconds, std::function<void(qreal seconds)> apply)
{
    auto *timeline = new QVariantAnimation(owner);
    timeline->setDuration(milliseconds);
    timeline->setStartValue(0.0);
    // Seconds with their fraction (1500 gives 1.5); under the default linear easing the animated
    // value equals the elapsed time.
    timeline->setEndValue(qreal(milliseconds) / 1000);
    QObject::connect(timeline, &QVariantAnimation::valueChanged, owner,
                     [apply = std::move(apply)](const QVariant &value) { apply(value.toReal()); });
    return timeline;
}

QList<QPointer<QGraphicsOpacityEffect>> TSLStagedFadeInstallOpacities(std::initializer_list<QWidget *> parts)
{
    QList<QPointer<QGraphicsOpacityEffect>> effects;
    for (QWidget *part : parts) {
        auto *effect = new QGraphicsOpacityEffect(part);
        effect->setOpacity(1);
        // The widget takes ownership of the effect, which is why the list holds QPointers that
        // turn null when the widget goes.
        part->setGraphicsEffect(effect);
        effects.append(effect);
    }
    return effects;
}

QList<qreal> TSLStagedFadeOpacities(const QList<QPointer<QGraphicsOpacityEffect>> &effects)
{
    QList<qreal> opacities;
    for (const QPointer<QGraphicsOpacityEffect> &effect : effects)
        opacities.append(effect ? effect->opacity() : 0);
    return opacities;
}
