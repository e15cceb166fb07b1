/*
 * Carries zoom, scroll and alignment from one image pair to the next, or holds them until the
 * images have loaded. A state that cannot be applied yet waits in m_pending, and the next
 * carryOver with nothing left to load applies and clears it. Zoom is always split off from the
 * rest of the dictionary and set through the display.
 */
#include "TSLImageScopeViewStateKeeper.h"

#include "TSLImageComparisonAlignment.h"
#include "TSLImageComparisonDisplay.h"
#include "TSLImageComparisonView.h"
#include "TSLImageComparisonViewConfiguration.h"
#include "TSLPreferences.h"

namespace {

using ConfigurationKeys = TSLImageComparisonViewConfiguration;

quint64 alignmentModeHint()
{
    return TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().value() ? TSLImageAlignmentModeAuto
                                                                           : TSLImageAlignmentModeAnchor;
}

} // namespace

std::optional<QVariantMap> TSLImageScopeViewStateKeeper::currentState() const
{
    // The view is held by a QPointer, so a deleted view counts as none.
    if (!m_view || m_view->alignment()->isEmpty())
        return std::nullopt;
    return m_view->stateDictionary();
}

void TSLImageScopeViewStateKeeper::carryOver(const std::optional<QVariantMap> &previousState, quint64 loadingCount,
                                             bool hasBothImages)
{
    // A waiting state goes before the previous pair's, which is ignored until the waiting one has
    // been applied.
    if (m_pending) {
        if (apply(*m_pending, loadingCount, false, true))
            m_pending.reset();
    } else if (previousState) {
        const quint64 hint = alignmentModeHint();
        if (apply(*previousState, loadingCount, true, false)) {
            // The alignment mode follows the settings, not the old pair, and is set only if it
            // differs. With one image it is left alone.
            if (hasBothImages && m_view->alignment()->alignmentMode() != hint)
                m_view->alignment()->setAlignmentMode(hint);
        } else if (loadingCount != 0) {
            // Still loading: the copy waits with the settings' alignment mode written in. An empty
            // state with nothing loading fails too, but is dropped.
            QVariantMap pending = *previousState;
            pending.insert(ConfigurationKeys::AlignmentModeKey, hint);
            m_pending = pending;
        }
    }
}

void TSLImageScopeViewStateKeeper::restore(const QVariantMap &entry)
{
    if (entry.isEmpty() || !m_view)
        return;
    const double zoomFactor = entry.value(ConfigurationKeys::ZoomFactorKey).toDouble();
    const qint64 zoomMode = entry.value(ConfigurationKeys::ZoomModeKey).toLongLong();
    if (m_view->alignment()->isEmpty()) {
        // Waits for the images; the zoom is set at once.
        m_pending = entry;
        m_view->display()->setZoomFactor(zoomFactor, false);
        m_view->display()->setCurrentZoomMode(zoomMode);
        return;
    }
    // Images are there, so zoom comes first and the rest, without the zoom keys, is restored on
    // top.
    applyZoomMode(zoomMode, zoomFactor, false);
    QVariantMap rest = entry;
    rest.remove(ConfigurationKeys::ZoomModeKey);
    rest.remove(ConfigurationKeys::ZoomFactorKey);
    m_view->restoreFromStateDictionary(rest);
}

// Returns false, with nothing changed, while images load or when the state is empty. The view must
// be set when it goes ahead.
bool TSLImageScopeViewStateKeeper::apply(const QVariantMap &state, quint64 loadingCount, bool applyZoomFirst,
                                         bool reapplyZoomIfChanged)
{
    if (loadingCount != 0 || state.isEmpty())
        return false;
    const qint64 zoomMode = state.value(ConfigurationKeys::ZoomModeKey).toLongLong();
    const double zoomFactor = state.value(ConfigurationKeys::ZoomFactorKey).toDouble();
    QVariantMap rest = state;
    rest.remove(ConfigurationKeys::ZoomModeKey);
    rest.remove(ConfigurationKeys::ZoomFactorKey);
    if (applyZoomFirst) {
        applyZoomMode(zoomMode, zoomFactor, false);
        m_view->restoreFromStateDictionary(rest);
    } else {
        m_view->restoreFromStateDictionary(rest);
        applyZoomMode(zoomMode, zoomFactor, reapplyZoomIfChanged);
    }
    return true;
}

void TSLImageScopeViewStateKeeper::applyZoomMode(qint64 mode, double factor, bool reapplyIfChanged)
{
    TSLImageComparisonDisplay *view = m_view->display();
    // Restoring may already have given the wanted zoom; then it is not set again.
    if (reapplyIfChanged && view->currentZoomMode() == mode && view->zoomFactor() == factor)
        return;
    switch (mode) {
    case TSLImageZoomModeAdaptive:
        view->zoomImageAdaptive(false);
        break;
    case TSLImageZoomModeFit:
        view->zoomImageToFit(false);
        break;
    case TSLImageZoomModeManual:
        view->setZoomFactor(factor, false);
        break;
    default:
        break;
    }
}
