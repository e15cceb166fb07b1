#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

// The clip view of a GRNLScrollView: shows its document view moved by its
// bounds origin, and can be told to ignore every request to move (from the
// user or from code). Reports each move of its origin with boundsDidChange()
// while posting is on. Coordinates are flipped (y grows downwards). Owned
// by its scroll view; main thread only.
class GRNLClipView : public QWidget
{
    Q_OBJECT

public:
    explicit GRNLClipView(QWidget *parent = nullptr);

    bool scrollingEnabled() const { return m_scrollingEnabled; }
    void setScrollingEnabled(bool enabled) { m_scrollingEnabled = enabled; }
    bool postsBoundsChangedNotifications() const { return m_postsBoundsChangedNotifications; }
    void setPostsBoundsChangedNotifications(bool posts) { m_postsBoundsChangedNotifications = posts; }

    QWidget *documentView() const { return m_documentView; }
    // The clip view takes the view over.
    void setDocumentView(QWidget *view);
    // The document's rectangle in the clip view's bounds coordinates.
    QRectF documentRect() const;

    // The visible part of the document: origin and the clip view's size.
    QRectF bounds() const { return QRectF(m_boundsOrigin, QSizeF(size())); }
    QPointF boundsOrigin() const { return m_boundsOrigin; }
    // Each moves the origin only while scrolling is enabled.
    void setBoundsOrigin(QPointF origin);
    // Kept within the document.
    void scrollToPoint(QPointF point);

signals:
    void boundsDidChange();

private:
    QPointer<QWidget> m_documentView;
    QPointF m_boundsOrigin;
    bool m_scrollingEnabled = true;
    bool m_postsBoundsChangedNotifications = false;
};
