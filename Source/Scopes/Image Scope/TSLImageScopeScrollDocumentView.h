#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QTimer>

class TSLImageScopeScrollView;
class TSLImageView;

// The scroll view's document: as large as the image, in document coordinates
// (image pixels, y up), and empty (the render view draws the image). It turns
// presses on the image into hand-tool drags, zoom-tool clicks and single or
// double clicks for the image view's delegate. Owned by the scroll view;
// main thread only.
class TSLImageScopeScrollDocumentView : public QObject
{
    Q_OBJECT

public:
    explicit TSLImageScopeScrollDocumentView(TSLImageScopeScrollView *scrollView);

    TSLImageView *imageView() const;
    void setImageView(TSLImageView *imageView);

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame) { m_frame = frame; }

    bool isDraggingDocument() const { return m_isMouseDown && m_didDrag; }

    // The range a dragged origin may take: the document may move until its
    // edge reaches the middle of the available area.
    QPointF constrainScrollOrigin(QPointF origin) const;
    QPointF convertScrollOriginToRelativeCenterPosition(QPointF origin) const;

    // Points in window coordinates with y up, so that the document follows
    // the pointer in both axes.
    void mouseDown(QPointF windowPoint);
    void mouseDragged(QPointF windowPoint);
    // documentPoint: where the button went up; clickCount 2 for the release
    // of a double click.
    void mouseUp(QPointF documentPoint, int clickCount, bool shiftHeld);

    void scheduleSingleClickAtDocumentPoint(QPointF point);
    void cancelPendingSingleClick();

signals:
    void dragStateDidChange();

private:
    struct OriginRange
    {
        double lowerX, upperX, lowerY, upperY;
    };
    bool originRange(OriginRange *range) const;
    void postDragStateIfNeeded();
    void handlePixelInspectorClick(QPointF documentPoint, int clickCount);

    TSLImageScopeScrollView *m_scrollView;
    QPointer<TSLImageView> m_imageView;
    QRectF m_frame;
    QPointF m_mouseDragStart;
    QPointF m_documentOriginDragStart;
    bool m_isMouseDown = false;
    bool m_didDrag = false;
    bool m_lastNotifiedDraggingState = false;
    bool m_hasLastSingleClickDocumentPoint = false;
    QPointF m_lastSingleClickDocumentPoint;
    QTimer m_pendingSingleClick;
    QPointF m_pendingSingleClickPoint;
};
