#pragma once

#include "TSLCIImage.h"
#include "TSLImageViewEnumerations.h"

#include <QBrush>
#include <QColor>
#include <QMarginsF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <utility>

class TSLImageView;
class TSLImageViewDelegate;

// The Two-Up view of an image comparison: image view A and image view B side
// by side (A left) or stacked (A on top), each half the view less 1.5 points,
// kept at the same zoom and scroll position. Towards its owner it behaves
// like one image view and answers from image view A. Owns its image views;
// the placeholder belongs to the owner. Main thread only.
class TSLSideBySideImageView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double HalfInset = 1.5; // points taken from each half: a 3-point gap between them

    explicit TSLSideBySideImageView(QWidget *parent = nullptr);

    // The halves of A and B in a view of that size.
    static std::pair<QRectF, QRectF> halfRects(QSizeF size, bool vertical);

    bool isVertical() const { return m_vertical; }
    void setVertical(bool vertical);
    TSLImageMiniMapBehavior miniMapBehavior() const { return m_miniMapBehavior; }
    void setMiniMapBehavior(TSLImageMiniMapBehavior behavior);

    const TSLCIImage &imageA() const { return m_imageA; }
    const TSLCIImage &imageB() const { return m_imageB; }
    // Each changed image is shown with its extent moved to the origin.
    void setImageA(const TSLCIImage &imageA, const TSLCIImage &imageB);

    TSLImageView *imageViewA() const { return m_imageViewA; }
    TSLImageView *imageViewB() const { return m_imageViewB; }

    QWidget *placeholderView() const { return m_placeholderView; }
    void setPlaceholderView(QWidget *placeholder) { m_placeholderView = placeholder; }
    // Covers the half whose image is missing with the placeholder.
    void updatePlaceholder();

    void setDelegate(TSLImageViewDelegate *delegate);

    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    QBrush transparencyColor() const;
    void setTransparencyColor(const QBrush &brush);

    // Answered by image view A.
    double zoomFactor() const;
    qint64 currentZoomMode() const;
    bool isZoomToFit() const;
    bool isAdaptiveZoom() const;
    TSLImageToolMode currentToolMode() const;
    QMarginsF contentInsets() const;
    QPointF relativeCenterInDocument() const;
    bool canZoomIn() const;
    bool canZoomOut() const;

    // Applied to both image views.
    void setZoomFactor(double zoomFactor, bool animated = true);
    void setCurrentToolMode(TSLImageToolMode mode);
    void setCurrentZoomMode(qint64 mode);
    void setContentInsets(const QMarginsF &insets);
    void zoomImageToRect(const QRectF &documentRect);
    void zoomImageToFit(bool animated = true);
    void zoomImageAdaptive(bool animated = true);
    void zoomImageToActualSize(bool animated = true);
    void zoomIn();
    void zoomOut();
    void scrollToRelativeCenter(QPointF relativeCenter);

    bool isSynchronizing() const { return m_isSynchronizing; }
    // Runs the block with following switched off, when both image views exist.
    void applySynchronizedBlock(const std::function<void(TSLImageView *)> &perView);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void handOutMiniMapBehavior();
    void layoutImageViews();
    void placePlaceholder();
    void follow(TSLImageView *source, TSLImageView *target);

    bool m_vertical = true;
    bool m_isSynchronizing = false;
    TSLImageMiniMapBehavior m_miniMapBehavior = TSLImageMiniMapBehaviorOff;
    TSLCIImage m_imageA;
    TSLCIImage m_imageB;
    TSLImageView *m_imageViewA;
    TSLImageView *m_imageViewB;
    QPointer<QWidget> m_placeholderView;
};
