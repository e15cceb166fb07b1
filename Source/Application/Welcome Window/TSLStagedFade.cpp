#include "TSLStagedFade.h"

#include <algorithm>

qreal TSLStagedFade::opacityAt(qreal seconds) const
{
    return QEasingCurve(curve).valueForProgress(TSLStagedFadeProgress(seconds, start, duration));
}

qreal TSLStagedFadeProgress(qreal seconds, qreal start, qreal duration)
{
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
