/*
 * Turns a view's zoom and scroll position into a variant map and back. Restoring checks the values
 * before storing them, so a partial or damaged map leaves the current state in place where it has
 * nothing usable.
 */
#include "TSLImageViewState.h"

QVariantMap TSLImageViewState::stateDictionary() const
{
    return {
        {ZoomFactorKey, m_zoomFactor},
        {ZoomModeKey, m_zoomMode},
        {RelativeScrollCenterXKey, m_relativeScrollCenter.x()},
        {RelativeScrollCenterYKey, m_relativeScrollCenter.y()},
    };
}

// A number entry, or nothing when the entry is missing or no number.
static bool numberEntry(const QVariantMap &dictionary, const QString &key, double *value)
{
    const auto entry = dictionary.find(key);
    if (entry == dictionary.end())
        return false;
    bool ok = false;
    *value = entry->toDouble(&ok);
    return ok;
}

static bool isRelativeCenterCoordinate(double value)
{
    // Half a document beyond either edge is still accepted: 1.2 passes, 1.6 does not. NaN fails
    // both comparisons.
    return value >= -0.5 && value <= 1.5;
}

void TSLImageViewState::restoreFromStateDictionary(const QVariantMap &dictionary)
{
    double zoomFactor = 0;
    // Narrowing to float matches the single-precision steps: a stored 0.025 rounds to exactly the
    // first step and passes. The unrounded double is what gets kept.
    if (numberEntry(dictionary, ZoomFactorKey, &zoomFactor) && float(zoomFactor) >= TSLImageZoomSteps.front()
        && float(zoomFactor) <= TSLImageZoomSteps.back())
        m_zoomFactor = zoomFactor;

    double zoomMode = 0;
    if (numberEntry(dictionary, ZoomModeKey, &zoomMode)) {
        const qint64 mode = qint64(zoomMode);
        if (mode == TSLImageZoomModeManual || mode == TSLImageZoomModeFit || mode == TSLImageZoomModeAdaptive)
            m_zoomMode = mode;
    }

    double x = 0;
    double y = 0;
    if (numberEntry(dictionary, RelativeScrollCenterXKey, &x) && numberEntry(dictionary, RelativeScrollCenterYKey, &y)
        && isRelativeCenterCoordinate(x) && isRelativeCenterCoordinate(y))
        m_relativeScrollCenter = QPointF(x, y);
}
