#pragma once

#include "TSLActiveImageComparisonViewSource.h"
#include "TSLImageLoadingView.h"
#include "TSLImagePixelInspectorCoordinator.h"
#include "TSLImageViewEnumerations.h"
#include "TSScopeViewController.h"
#include "TSToolbarDelegate.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSliderItem.h"
#include "TSToolbarView.h"

#include <QPointF>
#include <QPointer>

#include <memory>
#include <optional>

class QAction;
class QWindow;
class TSLImageTransparencyBackgroundController;
class TSLImageViewProtocol;
class TSScopeStateDescriptor;

// The common base of the image scopes: the zoom as the user sees it (three
// zoom modes read from the settings, the zoom actions, the toolbar's zoom
// slider and zoom segments, the View menu's zoom and pixel-inspector items,
// re-zooming when the window moves to a screen of another pixel ratio), the
// background behind the image and the transparency pattern, following the
// settings at once, and the loading badge, one shared by every scope shown
// in the same loading host. Everything goes to the view the subclass answers
// from zoomableImageView(). Owned by its scope host; main thread only.
class TSLImageScopeBaseViewController : public TSScopeViewController,
                                        public TSToolbarDelegate,
                                        public TSLActiveImageComparisonViewSource
{
    Q_OBJECT

public:
    static inline const QString LoadingImageText = QStringLiteral("Loading Image…");
    // Filled with the number of images still loading.
    static inline const QString LoadingImagesFormat = QStringLiteral("Loading %1 Images…");
    static constexpr double ZoomSliderMaximum = 0.5589;
    static constexpr int ZoomSliderWidth = 80;
    static constexpr int LoadingViewInset = 12;
    // The View menu's tags.
    enum ViewMenuTag {
        ShowPixelComparisonTag = 420,
        LockCoordinateTag = 430,
        ZoomInTag = 610,
        ZoomOutTag = 620,
        AdaptiveZoomTag = 630,
        ZoomToFitTag = 640,
        ZoomToActualPixelsTag = 650
    };
    // The background items' tags.
    enum BackgroundGrayTag { DarkTag = 0, MediumTag = 1, LightTag = 2 };
    // The zoom segments' tags.
    enum ZoomSegmentTag { AdaptiveSegment = 0, FitSegment = 1, ActualPixelsSegment = 2 };

    explicit TSLImageScopeBaseViewController(const QString &scopeIdentifier, QObject *parent = nullptr);
    ~TSLImageScopeBaseViewController() override;

    // Stored 2 is Fit, stored 1 Adaptive, anything else Manual.
    static TSLImageZoomMode zoomModeFromUserDefaults();
    // "Adaptive", "Fit", else "Manual".
    static QString stringForZoomMode(qint64 mode);
    static TSLImageMiniMapBehavior miniMapBehaviorFromUserDefaults();
    // The grey level of a background item's tag.
    static double grayValueForMenuItemTag(qint64 tag);

    // Each new state of the scope's files, from its data controller.
    virtual void updateWithStateDescriptor(const TSScopeStateDescriptor &descriptor) = 0;
    // The view every zoom, background and transparency call goes to; null before the view is loaded.
    virtual TSLImageViewProtocol *zoomableImageView() const = 0;

    TSToolbarView *toolbar() const { return m_toolbar; }
    void setToolbar(TSToolbarView *toolbar) { m_toolbar = toolbar; }
    TSToolbarSliderItem *zoomSliderItem() const { return m_zoomSliderItem; }
    TSToolbarSegmentedControl *zoomActionSegmentedControl() const { return m_zoomActionSegmentedControl; }
    TSLImageLoadingView *loadingView() const { return m_loadingView; }
    void setLoadingView(TSLImageLoadingView *loadingView);
    quint64 pendingLoadingCount() const { return m_pendingLoadingCount; }

    // TSToolbarDelegate: the zoom slider and the zoom segments.
    std::optional<QList<QWidget *>> trailingItemsForToolbar(TSToolbarView *toolbar) override;
    void toolbarWillRemoveItem(TSToolbarView *toolbar, QWidget *item) override;
    // The zoom segments' states; true, except for the zoom control without a view.
    Q_INVOKABLE virtual bool validateSegmentedControl(TSToolbarSegmentedControl *control);
    // The overflow items of the zoom segments; the caller owns them.
    QList<QAction *> zoomActionMenuItems();

    // Settings and appearance: observed between install and remove.
    void installUserDefaultsKVO();
    void removeUserDefaultsKVO();
    void updateForAppearanceChange() { updateForBackgroundDefaultsChange(); }
    void updateForBackgroundDefaultsChange();
    void updateForTransparencyDefaultsChange();
    void updateForZoomBehaviorDefaultsChange();
    void updateForNavigatorDefaultsChange();

    // Zoom actions.
    Q_INVOKABLE void zoomImageIn(QObject *sender = nullptr);
    Q_INVOKABLE void zoomImageOut(QObject *sender = nullptr);
    Q_INVOKABLE void zoomToFitView(QObject *sender = nullptr);
    Q_INVOKABLE void zoomToActualPixels(QObject *sender = nullptr);
    Q_INVOKABLE void zoomAdaptive(QObject *sender = nullptr);
    Q_INVOKABLE void zoomActionFromSegmentedControl(QObject *sender);
    Q_INVOKABLE void zoomSliderChanged(QObject *sender);
    // Keeps a manual zoom the same size on screen when the window's device
    // pixel ratio changes from the old ratio; Fit and Adaptive fit again.
    void windowDidChangeBackingProperties(double oldScaleFactor);
    void updateManualZoom(double oldScaleFactor);
    // The window's current device pixel ratio.
    double backingScaleFactor() const;

    // Menus: the View items (the caller owns them), the background section of the context menu.
    QList<QAction *> viewMainMenuItems();
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) override;
    QAction *pixelInspectorMenuItem();
    QAction *pixelInspectorLockMenuItem();
    QList<QAction *> backgroundContextMenuItems();
    Q_INVOKABLE void setBackgroundBasedOnAppearance(QObject *sender = nullptr);
    Q_INVOKABLE void setBackgroundGrayValueForMenuItem(QObject *sender);
    Q_INVOKABLE void selectBackgroundGrayValueFromPreferencesWindow(QObject *sender = nullptr);
    // The pixel inspector of this scope; a subclass that can answer for its
    // images becomes its data source.
    TSLImagePixelInspectorCoordinator *imagePixelInspectorCoordinator() const
    {
        return m_pixelInspectorCoordinator.get();
    }
    // Flips the inspector's lock and refreshes its lock button.
    Q_INVOKABLE void togglePixelInspectorFreeze(QObject *sender = nullptr);
    // The pointer and crosshair marks of the image views; none in the base.
    virtual void updatePixelInspectorIndicators() { }
    // The pointer over the image, passed on to the inspector: a hover records
    // the point while the inspector follows the pointer; a single click on a
    // locked inspector follows again from the point; a double click locks it
    // at the point. Each answers whether it recorded the point.
    bool pixelInspectorHoverAtDocumentPoint(QPointF point);
    bool pixelInspectorSingleClickAtDocumentPoint(QPointF point);
    bool pixelInspectorDoubleClickAtDocumentPoint(QPointF point);
    void pixelInspectorExitHover();
    // Told each time the pointer's point is recorded, before the inspector samples it.
    virtual void pixelInspectorDidRecordPoint() { }
    // The last point the inspector sampled, in document coordinates; none yet.
    const std::optional<QPointF> &lastPixelInspectorDocumentPoint() const { return m_lastPixelInspectorDocumentPoint; }
    // The pointer is over an image view.
    bool pixelInspectorHoverActive() const { return m_pixelInspectorHoverActive; }
    void setPixelInspectorHoverActive(bool active) { m_pixelInspectorHoverActive = active; }
    Q_INVOKABLE bool validateMenuItem(QAction *item);

    // The loading badge.
    QWidget *loadingHostView() const;
    TSLImageLoadingView *sharedLoadingViewInHostView(QWidget *host, bool createIfNeeded);
    void updateLoadingViewWithCount(quint64 count);
    void hideLoadingViewIfNeeded();

    // TSLActiveImageComparisonViewSource: none in the base.
    TSLImageComparisonView *activeImageComparisonView() const override { return nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The changeset item the scope shows (its state is kept under its
    // identity while the item object lives), null outside a changeset.
    const void *currentChangesetItemIdentity() const;
    static QString keyForChangesetItem(const void *item);
    // Starts following the window's screen once the view is in a window.
    void followWindowScreen();

private:
    void setupToolbarControls();
    // Records the point, samples it and unlocks the inspector, then locks it there when asked.
    void pixelInspectorSampleAtPoint(QPointF point, bool lock);
    void removeLoadingHostWindowObserverIfNeeded();
    void rezoomForScreenChange();

    QPointer<TSLImageLoadingView> m_loadingView;
    QPointer<TSToolbarView> m_toolbar;
    QPointer<TSToolbarSliderItem> m_zoomSliderItem;
    QPointer<TSToolbarSegmentedControl> m_zoomActionSegmentedControl;
    std::unique_ptr<TSLImageTransparencyBackgroundController> m_transparencyBackgroundController;
    std::unique_ptr<TSLImagePixelInspectorCoordinator> m_pixelInspectorCoordinator;
    QList<QMetaObject::Connection> m_defaultsConnections;
    quint64 m_pendingLoadingCount = 0;
    QPointer<QWidget> m_observedLoadingHostView;
    QPointer<QWindow> m_followedWindow;
    QMetaObject::Connection m_screenConnection;
    double m_lastScaleFactor = 0;
    std::optional<QPointF> m_lastPixelInspectorDocumentPoint;
    bool m_pixelInspectorHoverActive = false;
};
