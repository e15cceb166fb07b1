#pragma once

#include "TSLCIImage.h"
#include "TSLImageMiniMap.h"
#include "TSLImageMiniMapPresenter.h"
#include "TSLImageViewEnumerations.h"
#include "TSLImageViewProtocol.h"

#include <QBrush>
#include <QMarginsF>
#include <QPointF>
#include <QVariantMap>
#include <QWidget>

#include <array>

class TSLImageScopeScrollDocumentView;
class TSLImageScopeScrollView;
class TSLImageViewDelegate;
class TSLMTKView;
class TSLPixelInspectorCrosshairView;

// Shows one image of the image scope, zoomed and scrolled: the render view
// draws the visible part, the transparent scroll view above it gives the
// document's extent, magnification, overscroll and dragging, and the
// pixel-inspector crosshair lies on top, with the mini map in the top
// trailing corner (TSLImageMiniMapPresenter). Document coordinates are image
// pixels with y up; the magnification is view points per image pixel and the
// zoom factor device pixels per image pixel. Main thread only.
class TSLImageView : public QWidget, public TSLImageViewProtocol, public TSLImageMiniMapDelegate
{
    Q_OBJECT

public:
    explicit TSLImageView(QWidget *parent = nullptr);
    ~TSLImageView() override;

    static const std::array<float, 21> &zoomSteps();

    const TSLCIImage &image() const { return m_image; }
    // A new extent keeps the relative centre (the first image is centred); an
    // image of the same extent keeps zoom and scroll position.
    void setImage(const TSLCIImage &image);

    TSLImageViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSLImageViewDelegate *delegate) { m_delegate = delegate; }

    TSLImageScopeScrollView *scrollView() const { return m_scrollView; }
    TSLImageScopeScrollDocumentView *documentView() const;
    TSLMTKView *renderView() const { return m_renderView; }
    TSLPixelInspectorCrosshairView *pixelInspectorCrosshairView() const { return m_crosshairView; }

    double backingScaleFactor() const { return devicePixelRatioF(); }

    // Zoom.
    double zoomFactor() const override;
    void setZoomFactor(double zoomFactor, bool animated = false) override;
    void setImageZoomFactor(double zoomFactor, QPointF centerPoint, bool animated = true);
    // Every zoom keeps the visible relative centre; the centre point is not used.
    void setImageMagnification(double magnification, QPointF centerPoint, bool animated = true);
    bool canZoomIn() const override;
    bool canZoomOut() const override;
    void zoomIn() override;
    void zoomOut() override;
    void zoomImageToFit(bool animated = true) override;
    void zoomImageAdaptive(bool animated = true) override;
    void zoomImageToActualSize(bool animated = true) override;
    void zoomImageToRect(const QRectF &documentRect);
    qint64 currentZoomMode() const override;
    void setCurrentZoomMode(qint64 mode) override;
    bool isZoomToFit() const { return currentZoomMode() == TSLImageZoomModeFit; }
    bool isAdaptiveZoom() const { return currentZoomMode() == TSLImageZoomModeAdaptive; }
    bool isAnimatingZoom() const { return m_isAnimatingZoom; }
    double magnificationToFit() const;
    double magnificationForActualPixels() const;

    // Scrolling.
    QPointF relativeCenterInDocument() const;
    void scrollToRelativeCenter(QPointF relativeCenter);
    QMarginsF contentInsets() const;
    void setContentInsets(const QMarginsF &insets);

    // Between document coordinates and this view's own points.
    QPointF convertPointToDocument(QPointF viewPoint) const;
    QPointF convertPointFromDocument(QPointF documentPoint) const;

    TSLImageToolMode currentToolMode() const { return m_currentToolMode; }
    void setCurrentToolMode(TSLImageToolMode mode) { m_currentToolMode = mode; }
    TSLImageMiniMapBehavior miniMapBehavior() const { return m_miniMapPresenter->behavior(); }
    void setMiniMapBehavior(TSLImageMiniMapBehavior behavior) override;

    // The mini map in the top trailing corner and when it shows.
    TSLImageMiniMapPresenter *miniMapPresenter() const { return m_miniMapPresenter; }
    // TSLImageMiniMapDelegate: the map moves and zooms this view.
    void miniMapDidNavigateToPercentage(TSLImageMiniMap *miniMap, QPointF fraction, bool animated) override;
    void miniMapDidEndPanning(TSLImageMiniMap *miniMap) override;
    void miniMapDidReceiveGesture(TSLImageMiniMap *miniMap, QNativeGestureEvent *gesture) override;

    // Colours: the background is drawn by the render view under the image,
    // the transparency brush (a checkerboard, say) under the whole view while
    // an image is set.
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color) override;
    QBrush transparencyColor() const { return m_transparencyColor; }
    void setTransparencyColor(const QBrush &brush) override;

    // Pixel inspector.
    bool pixelInspectorCursorActive() const { return m_pixelInspectorCursorActive; }
    void setPixelInspectorCursorActive(bool active);
    void setPixelInspectorCrosshairVisible(bool visible);
    void setPixelInspectorCrosshairDocumentPoint(QPointF point);

    QVariantMap stateDictionary() const;
    // Applies the saved relative centre; owners apply zoom factor and mode.
    void restoreFromStateDictionary(const QVariantMap &dictionary);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateMinMaxMagnification();
    void glideToDocumentCenter(QPointF center);
    void contentViewDidChangeSizeOrPosition();
    bool shouldDeferPixelInspectorSampling() const;
    void hoverAtViewPoint(QPointF viewPoint);
    void notifyHoverForCurrentMouseLocationIfNeeded();
    void flushDeferredHoverIfPossible();
    void hoverExited();
    void refreshPixelInspectorCrosshairPosition();
    void updateCursor();

    TSLMTKView *m_renderView;
    TSLImageScopeScrollView *m_scrollView;
    TSLPixelInspectorCrosshairView *m_crosshairView;
    TSLImageMiniMapPresenter *m_miniMapPresenter;
    TSLImageViewDelegate *m_delegate = nullptr;
    TSLCIImage m_image;
    QBrush m_transparencyColor{Qt::NoBrush};
    TSLImageToolMode m_currentToolMode = TSLImageToolModeNone;
    bool m_isAnimatingZoom = false;
    bool m_pixelInspectorCursorActive = false;
    bool m_pixelInspectorCrosshairVisible = false;
    bool m_needsHoverRefreshAfterAnimation = false;
    // The pointer moved over the view since it last entered: only then does a
    // zoom, scroll or resize under a resting pointer sample where it rests.
    bool m_pointerHovers = false;
    bool m_refitting = false;
    QPointF m_pixelInspectorCrosshairDocumentPoint;
};
