#pragma once

#include "TSLCIImage.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <memory>

class QNativeGestureEvent;
class QVariantAnimation;
class TSLDimmedOverlayView;
class TSLImageMiniMap;
class TSLImageTransparencyBackgroundController;

// Who a mini map navigates for: its host scrolls the image.
class TSLImageMiniMapDelegate
{
public:
    virtual ~TSLImageMiniMapDelegate() = default;
    // Centre the visible area on the point, given as fractions (0 to 1) of the
    // content's width and height from the content's lower-left corner.
    virtual void miniMapDidNavigateToPercentage(TSLImageMiniMap *miniMap, QPointF fraction, bool animated) = 0;
    // A drag of 3 points or more in some direction has ended.
    virtual void miniMapDidEndPanning(TSLImageMiniMap *) { }
    // A pinch on the map, in the map's coordinates: it zooms the host.
    virtual void miniMapDidReceiveGesture(TSLImageMiniMap *, QNativeGestureEvent *) { }
};

// The navigator of an image view: a thumbnail of the whole image with a
// yellow frame around the visible part and a veil over the rest. A drag pans,
// a click jumps there; a pinch on it zooms the host. Content and viewport are
// in content units with y up, as the image's document; the thumbnail is drawn
// once per image. Main thread only.
class TSLImageMiniMap : public QWidget
{
    Q_OBJECT

public:
    static constexpr double DefaultMaxDimension = 150;
    // A drag shorter than this in both directions counts as a click.
    static constexpr double ClickThreshold = 3;

    explicit TSLImageMiniMap(QWidget *parent = nullptr);
    ~TSLImageMiniMap() override;

    TSLImageMiniMapDelegate *delegate() const { return m_delegate; }
    // The delegate is not owned.
    void setDelegate(TSLImageMiniMapDelegate *delegate) { m_delegate = delegate; }

    const TSLCIImage &image() const { return m_image; }
    // The same image object again renders nothing.
    void setImage(const TSLCIImage &image);
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(QSizeF size);
    QRectF viewportRect() const { return m_viewportRect; }
    void setViewportRect(const QRectF &rect);
    double maxDimension() const { return m_maxDimension; }

    // The mini map's own size, border included: the content's aspect with the
    // longer side maxDimension; zero for zero content.
    QSizeF minimapSize() const { return m_minimapSize; }
    // Mini-map points per content unit.
    double scale() const { return m_scale; }
    QSize sizeHint() const override;

    // Faded in at 1, out at 0; painted through an opacity effect.
    double alphaValue() const { return m_alphaValue; }
    void setAlphaValue(double alpha);

    // What the map shows, for its host and tests: the rendered thumbnail (one
    // pixel per point of the area inside the border), the indicator's frame in
    // this widget's coordinates and whether indicator and veil show.
    const QImage &thumbnail() const { return m_thumbnail; }
    int thumbnailRenderCount() const { return m_thumbnailRenderCount; }
    QRectF viewPortIndicatorFrame() const { return m_indicatorFrame; }
    bool isViewPortIndicatorVisible() const { return m_indicatorVisible; }
    TSLDimmedOverlayView *dimmedOverlay() const { return m_dimmedOverlay; }
    bool isDraggingIndicator() const { return m_isDraggingIndicator; }

    // The fraction of the content a point of this widget stands for: inside
    // the 1-point border, y from the bottom, capped to 0…1.
    QPointF fractionForLocation(QPointF location) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateMiniMapSize();
    void updateImageDisplay();
    void updateViewPortIndicatorAnimated(bool animated);
    void ensureCursor(QPointF location);
    void navigate(QPointF location, bool animated);

    TSLImageMiniMapDelegate *m_delegate = nullptr;
    TSLCIImage m_image;
    QImage m_thumbnail;
    int m_thumbnailRenderCount = 0;
    double m_maxDimension = DefaultMaxDimension;
    double m_scale = 1;
    QSizeF m_contentSize;
    QSizeF m_minimapSize;
    QRectF m_viewportRect;
    QRectF m_indicatorFrame;
    bool m_indicatorVisible = false;
    double m_alphaValue = 1;
    bool m_isDraggingIndicator = false;
    bool m_mousePressed = false;
    QPointF m_pressLocation;
    QBrush m_backgroundBrush;
    TSLDimmedOverlayView *m_dimmedOverlay;
    QWidget *m_indicatorView;
    QPointer<QVariantAnimation> m_indicatorAnimation;
    std::unique_ptr<TSLImageTransparencyBackgroundController> m_transparencyBackgroundController;
};
