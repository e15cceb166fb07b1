#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

class TSLImageScopeScrollView;

// The visible area of an image scope scroll view (its viewport). Its bounds
// are the visible part of the document in document coordinates (image
// pixels, origin at the bottom left, y up); converting between them and the
// widget's own top-down points happens here only. A document smaller than
// the available area is placed by the relative centre position (0.5 centres
// it). Owned by the scroll view; main thread only.
class TSLImageScopeScrollClipView : public QWidget
{
    Q_OBJECT

public:
    explicit TSLImageScopeScrollClipView(TSLImageScopeScrollView *scrollView);

    // Document coordinates of the visible area: the origin, and the widget's
    // size divided by the magnification.
    QRectF bounds() const;
    QPointF boundsOrigin() const { return m_boundsOrigin; }
    // Moves the visible area; the proposed bounds pass constrainBoundsRect.
    void setBoundsOrigin(QPointF origin);

    QRectF constrainBoundsRect(const QRectF &proposed) const;

    QPointF relativeCenterPosition() const { return m_relativeCenterPosition; }
    // While animatingRelativeCenterPosition is set, the bounds are re-applied,
    // so the animated position moves the document on every step.
    void setRelativeCenterPosition(QPointF position);
    bool allowsUnconstrainedBounds() const { return m_allowsUnconstrainedBounds; }
    void setAllowsUnconstrainedBounds(bool allows) { m_allowsUnconstrainedBounds = allows; }
    bool animatingRelativeCenterPosition() const { return m_animatingRelativeCenterPosition; }
    void setAnimatingRelativeCenterPosition(bool animating) { m_animatingRelativeCenterPosition = animating; }

    QPointF convertPointToDocument(QPointF widgetPoint) const;
    QPointF convertPointFromDocument(QPointF documentPoint) const;

signals:
    // Every change of the visible area: scroll, zoom or resize.
    void boundsDidChange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF platformConstrainedBounds(const QRectF &proposed) const;

    TSLImageScopeScrollView *m_scrollView;
    QPointF m_boundsOrigin;
    QPointF m_relativeCenterPosition{0.5, 0.5};
    bool m_allowsUnconstrainedBounds = false;
    bool m_animatingRelativeCenterPosition = false;
};
