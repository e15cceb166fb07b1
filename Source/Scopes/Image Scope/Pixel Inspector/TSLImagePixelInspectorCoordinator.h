#pragma once

#include "PLColor.h"
#include "TSLImagePixelInspectorUpdates.h"
#include "TSLPixelInspectorCoordinating.h"
#include "TSLPixelInspectorTypes.h"

#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QKViewController;
class TSLCIImage;
class TSLImagePixelInspectorCoordinatorDataSource;
class TSLImagePixelInspectorViewController;

// Holds the inspector's view controller for the coordinator; the image scope's
// holder also keeps the swatches on the transparency pattern.
class TSLImagePixelInspectorControlling
{
public:
    virtual ~TSLImagePixelInspectorControlling() = default;
    virtual TSLImagePixelInspectorViewController *viewController() const = 0;
};

// The model side of the pixel inspector. The image scope hands it every hover
// and click point in document coordinates; it samples both images at most
// once per 1/60 s (the newest point wins), in their native spaces, in one
// common space and in the display's, and hands the results to the view
// controller as update records. It mirrors the lock, knows whether the
// sidebar shows, picks the first point when the sidebar opens and asks for
// the images' value ranges when the images change. Main thread.
class TSLImagePixelInspectorCoordinator : public QObject, public TSLPixelInspectorCoordinating
{
    Q_OBJECT

public:
    // Seconds on a steady clock.
    using Clock = std::function<double()>;

    // Without a holder the coordinator makes a bare view controller.
    explicit TSLImagePixelInspectorCoordinator(std::unique_ptr<TSLImagePixelInspectorControlling> controller = {},
                                               QObject *parent = nullptr);
    ~TSLImagePixelInspectorCoordinator() override;

    // "TSLPixelInspectorDebugCoordinates" NO, "TSLPixelCompareAutoCollapseInfoViews" YES.
    static void registerDefaults();

    void setDataSource(TSLImagePixelInspectorCoordinatorDataSource *dataSource) { m_dataSource = dataSource; }
    TSLImagePixelInspectorCoordinatorDataSource *dataSource() const { return m_dataSource; }
    void setVisibilityDidChange(std::function<void(bool)> handler) { m_visibilityDidChange = std::move(handler); }
    void setFreezeDidChange(std::function<void(bool)> handler) { m_freezeDidChange = std::move(handler); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // TSLPixelInspectorCoordinating. The first call wires the view controller.
    QKViewController *contentViewController() override;
    void prepareForSidebarEmbedding() override;
    void setSidebarAnimationActive(bool active) override;
    void setSidebarVisible(bool visible) override;
    void updateMaximaCache() override;

    TSLImagePixelInspectorViewController *viewController();
    void close() { setSidebarVisible(false); }
    bool isSidebarVisible() const { return m_sidebarVisible; }
    bool isVisible() const { return m_sidebarVisible; }
    bool isFrozen() const { return m_frozen; }

    // Throttled sampling of the point (ignored while hidden; while frozen
    // only a first point is recorded).
    void updateForDocumentPoint(QPointF documentPoint);
    // Samples the last point at once, also while frozen.
    void refreshCurrentSample();
    void performUpdateForDocumentPoint(QPointF documentPoint, bool allowFrozenUpdate = false);
    bool applyInitialCenterSampleIfPossible();
    void applyBaselineUpdateIfNeeded();
    void pendingUpdateTimerFired();

    const QTimer &pendingUpdateTimer() const { return m_pendingUpdateTimer; }
    bool hasPendingUpdate() const { return m_hasPendingUpdate; }
    std::optional<QPointF> lastDocumentPoint() const { return m_lastDocumentPoint; }
    double minimumUpdateInterval() const { return m_minimumUpdateInterval; }

    // "%*ld,\u200A%*ld" right-aligned to the digits of the image's largest
    // coordinate; "N/A" outside, "—" without an image.
    static QString coordinateTextForImage(const TSLCIImage &image, const TSLImagePixelSample *sample, bool debug);
    // The common space of one pass: native A when both natives are equal (or
    // without B), else extended Display P3; whether it is the latter.
    static PLColorSpace commonColorSpaceForNativeSpaces(const PLColorSpace &nativeA, const PLColorSpace &nativeB,
                                                        bool hasImageB, bool *usesPreferredSpace);
    // The point the first sample takes: the centroid of B's outline, else
    // the centre of the content rectangles' overlap (or of A's); none without
    // valid content.
    static std::optional<QPointF> initialCenterPoint(const QPainterPath &pathB, const QRectF &rectA, bool validA,
                                                     const QRectF &rectB, bool validB);

private:
    void wireViewController();
    void applyStaticUpdate(const TSLCIImage &imageA, const TSLCIImage &imageB, const PLColorSpace &nativeA,
                           const PLColorSpace &nativeB);
    void applyReset(bool showAlphaA, bool showAlphaB, bool preserveConfiguration);
    void applyEmptySample();
    void cancelPendingUpdate();

    std::unique_ptr<TSLImagePixelInspectorControlling> m_controller;
    TSLImagePixelInspectorViewController *m_ownViewController = nullptr;
    TSLImagePixelInspectorCoordinatorDataSource *m_dataSource = nullptr;
    std::function<void(bool)> m_visibilityDidChange;
    std::function<void(bool)> m_freezeDidChange;
    Clock m_clock;
    bool m_didConfigureViewController = false;
    bool m_frozen = false;
    bool m_sidebarVisible = false;
    std::optional<QPointF> m_lastDocumentPoint;
    std::optional<TSLImagePixelInspectorStaticUpdate> m_lastStaticUpdate;
    PLColorSpace m_lastStaticNativeSpaceA;
    PLColorSpace m_lastStaticNativeSpaceB;
    double m_minimumUpdateInterval = 1.0 / 60.0;
    double m_lastUpdateTime = 0;
    bool m_hasPendingUpdate = false;
    QPointF m_pendingDocumentPoint;
    QTimer m_pendingUpdateTimer;
};
