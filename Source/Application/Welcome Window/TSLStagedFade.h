#pragma once

#include <QEasingCurve>
#include <QList>
#include <QPointer>

#include <functional>
#include <initializer_list>

class QGraphicsOpacityEffect;
class QObject;
class QVariantAnimation;
class QWidget;

// The welcome window's staged entrances, told as one clock from the moment
// the contents appear: each part fades in from its start over its duration
// on its curve, and a gradient's stops move between two states. Plain
// values, reentrant.
struct TSLStagedFade
{
    qreal start;
    qreal duration;
    QEasingCurve::Type curve;

    // From 0 before the start to 1 after the end, on the curve.
    qreal opacityAt(qreal seconds) const;
};

// How far a step of `duration` seconds starting at `start` is at `seconds` (0 to 1, linear).
qreal TSLStagedFadeProgress(qreal seconds, qreal start, qreal duration);
// Each value moved `progress` of the way from `from` to `to` (lists of one length).
QList<qreal> TSLStagedFadeInterpolated(const QList<qreal> &from, const QList<qreal> &to, qreal progress);

// The entrance's clock: `milliseconds` long, handing `apply` the seconds
// since the start at every step; tests move it by hand (setCurrentTime).
QVariantAnimation *TSLStagedFadeTimeline(QObject *owner, int milliseconds, std::function<void(qreal seconds)> apply);
// An opacity effect on each part, fully opaque to begin with.
QList<QPointer<QGraphicsOpacityEffect>> TSLStagedFadeInstallOpacities(std::initializer_list<QWidget *> parts);
// The effects' opacities now (0 for a part that has gone).
QList<qreal> TSLStagedFadeOpacities(const QList<QPointer<QGraphicsOpacityEffect>> &effects);
