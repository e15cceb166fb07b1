#pragma once

#include <QPointer>
#include <QVariantMap>

#include <optional>

class TSLImageComparisonView;

// The comparison view's zoom, scroll and alignment as the image scope's pair
// changes: carried from the old pair to a new one, restored for a revisited
// changeset item, and held back while the images still load. Main thread only.
class TSLImageScopeViewStateKeeper
{
public:
    void setComparisonView(TSLImageComparisonView *view) { m_view = view; }
    // The view's state dictionary while it holds an image; none otherwise.
    std::optional<QVariantMap> currentState() const;
    // The state that waits for the images to load before it is applied.
    const std::optional<QVariantMap> &pendingState() const { return m_pending; }
    // After the view was given a new pair: applies the pending state, or else
    // the previous pair's state with the alignment mode the settings ask for.
    void carryOver(const std::optional<QVariantMap> &previousState, quint64 loadingCount, bool hasBothImages);
    // A changeset item's saved state: applied at once, or when the images come.
    void restore(const QVariantMap &entry);

private:
    bool apply(const QVariantMap &state, quint64 loadingCount, bool applyZoomFirst, bool reapplyZoomIfChanged);
    void applyZoomMode(qint64 mode, double factor, bool reapplyIfChanged);

    QPointer<TSLImageComparisonView> m_view;
    std::optional<QVariantMap> m_pending;
};
