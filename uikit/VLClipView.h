#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

// The visible window onto a scroll view's document. Its bounds origin is the
// scroll position, in whole points and within the document; its size is the
// widget's. Documents are virtual (they may be far taller than a widget can
// be), so the document view is the clip view's only child, kept at the clip
// view's size, and draws itself shifted by the origin; its size as a document
// is set here. The hidden scroll view of a VLScrollView uses it as its
// viewport; the application subclasses it. Main thread only.
class VLClipView : public QWidget
{
    Q_OBJECT

public:
    // scrollDirectionY() after a scroll down, up, or none.
    enum ScrollDirection : unsigned { ScrollDirectionUp = 0, ScrollDirectionDown = 1, ScrollDirectionNone = 2 };

    explicit VLClipView(QWidget *parent = nullptr);

    QWidget *documentView() const { return m_documentView; }
    // Takes the view as its child; the former document view is deleted.
    void setDocumentView(QWidget *view);

    QSizeF documentSize() const { return m_documentSize; }
    void setDocumentSize(QSizeF size);
    QRectF documentRect() const { return QRectF(QPointF(), m_documentSize); }

    QPointF boundsOrigin() const { return m_boundsOrigin; }
    QRectF bounds() const { return QRectF(m_boundsOrigin, QSizeF(size())); }

    // Scrolls to the point rounded down to whole points and kept within the
    // document, and records the vertical direction of the request.
    virtual void scrollToPoint(QPointF point);
    unsigned scrollDirectionY() const { return m_scrollDirectionY; }

    QPointF previousBoundsOrigin() const { return m_previousBoundsOrigin; }
    void setPreviousBoundsOrigin(QPointF origin) { m_previousBoundsOrigin = origin; }

signals:
    // The origin moved or the size changed.
    void boundsDidChange();
    void documentSizeDidChange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointF constrainedOrigin(QPointF origin) const;
    void moveTo(QPointF origin);

    QPointer<QWidget> m_documentView;
    QSizeF m_documentSize{0, 0};
    QPointF m_boundsOrigin;
    QPointF m_previousBoundsOrigin;
    unsigned m_scrollDirectionY = ScrollDirectionNone;
};
