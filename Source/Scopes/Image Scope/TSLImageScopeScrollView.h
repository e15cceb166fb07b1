#pragma once

#include "TSLImageViewEnumerations.h"

#include <QAbstractScrollArea>
#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QVariantAnimation>

#include <functional>

class TSLImageScopeScrollClipView;
class TSLImageScopeScrollDocumentView;

// The scroll view of an image view: the magnification (view points per image
// pixel) and its zoom mode, animated zooms that keep the visible relative
// centre, overscroll that snaps back on the next wheel or pinch event, and
// the scroll bars, which show the visible area but cannot overscroll. The
// visible area is the clip view's own bounds, in document coordinates.
// Main thread only.
class TSLImageScopeScrollView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TSLImageScopeScrollView(QWidget *parent = nullptr);

    TSLImageScopeScrollClipView *clipView() const { return m_clipView; }
    TSLImageScopeScrollDocumentView *documentView() const { return m_documentView; }
    // The document view's frame: {0, 0, image width, image height}.
    QRectF documentFrame() const;
    void setDocumentSize(QSizeF size);

    double magnification() const { return m_magnification; }
    // Limited to the minimum and maximum; keeps the relative centre while a
    // zoom preserves it.
    void setMagnification(double magnification);
    double minMagnification() const { return m_minMagnification; }
    double maxMagnification() const { return m_maxMagnification; }
    void setMinMagnification(double magnification) { m_minMagnification = magnification; }
    void setMaxMagnification(double magnification) { m_maxMagnification = magnification; }

    qint64 magnificationMode() const { return m_magnificationMode; }
    void setMagnificationMode(qint64 mode) { m_magnificationMode = mode; }

    QMarginsF contentInsets() const { return m_contentInsets; }
    void setContentInsets(const QMarginsF &insets);
    // A size of document coordinates less the insets at the current
    // magnification: the room a document has in bounds of that size.
    QSizeF availableSizeForBoundsSize(QSizeF boundsSize) const;

    bool shouldSnapback() const { return m_shouldSnapback; }
    void setShouldSnapback(bool snapback) { m_shouldSnapback = snapback; }
    bool isAnimatingSnapback() const { return m_isAnimatingSnapback; }
    bool isAnimating() const { return m_isAnimatingSnapback || m_hasTargetMagnification; }

    double magnificationToFit() const;
    double magnificationForActualPixels() const;
    // Where a running zoom is heading, else the current magnification.
    double targetMagnification() const;

    void setMagnificationPreservingRelativeCenter(double magnification, QPointF relativeCenter, bool animated,
                                                  std::function<void()> completion = {});
    void cancelZoomAnimation();

    // Answers whether the current wheel or pinch event is used up by
    // returning from an overscroll.
    bool resetOverscroll();
    void resetOverscrollImmediately();
    void animateSnapbackIfNeeded();
    void cancelSnapbackAnimation();

    // The centre of the visible area as fractions of the document's size.
    QPointF relativeCenterInDocument() const;
    void scrollToRelativeCenter(QPointF relativeCenter);

    // Between fit and actual pixels, whichever is farther from now (a tie
    // goes to actual pixels); the two-finger double tap of other systems.
    void smartMagnify();
    static double smartMagnificationTarget(double current, double fit, double actualPixels);
    // A pinch step: the magnification grows by the factor 1 + delta about
    // the widget point.
    void magnify(double delta, QPointF widgetPoint);
    void scrollByPoints(QPointF delta);

    // Shows the clip view's bounds on the scroll bars.
    void reflectScrolledClipView();

signals:
    void animationStateDidChange();
    // Every frame or bounds change of the clip view.
    void contentViewDidChangeSizeOrPosition();
    void hoverMoved(QPointF widgetPoint);
    void hoverExited();
    // A right click, a Meta-click or the menu key, at a point of the clip view.
    void contextMenuRequested(QPointF widgetPoint, QPoint globalPoint);

protected:
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void postAnimationStateIfNeeded();
    void finishMagnification(bool reachedTarget, const std::function<void()> &completion);
    void scrollToPreserveRelativeCenter(QPointF relativeCenter);
    void scrollBarMoved();
    QPointF windowPoint(QPointF globalPoint) const;

    TSLImageScopeScrollClipView *m_clipView;
    TSLImageScopeScrollDocumentView *m_documentView;
    double m_magnification = 1;
    double m_minMagnification = 0.025;
    double m_maxMagnification = 128;
    qint64 m_magnificationMode = TSLImageZoomModeManual;
    QMarginsF m_contentInsets;
    bool m_isAnimatingSnapback = false;
    double m_targetMagnification = 1;
    bool m_hasTargetMagnification = false;
    bool m_isPreservingRelativeCenter = false;
    QPointF m_animatingRelativeCenter{0.5, 0.5};
    bool m_lastNotifiedAnimationState = false;
    bool m_shouldSnapback = false;
    bool m_reflecting = false;
    int m_clickCount = 1;
    QPointer<QVariantAnimation> m_zoomAnimation;
    QPointer<QVariantAnimation> m_snapbackAnimation;
};
