#pragma once

#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>

class TSLiveResizeViewDelegate;

// The base of the text layouts' container views: it lays its panes out by
// hand (layoutSubviews(), after every resize) and tells its delegate when the
// window starts and ends a live resize. The window system reports no such
// bracket here, so a resize of the view that comes with a new window size
// after a quiet spell starts one and a quiet spell of
// liveResizeQuietInterval() ends it. A resize within a window that keeps its
// size (a bar shown or hidden beside the view) is no live resize: panes keep
// scrolling through it, so a jump made just after a find bar opens still
// moves its pane. Never takes the keyboard. Owned by its view controller;
// main thread only.
class TSLiveResizeView : public QWidget
{
    Q_OBJECT

public:
    // Milliseconds without a resize that end a live resize.
    static constexpr int DefaultLiveResizeQuietInterval = 180;

    explicit TSLiveResizeView(QWidget *parent = nullptr);

    // The view controller that hears about live resizes: a QObject that
    // implements TSLiveResizeViewDelegate, held weakly; other objects are ignored.
    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }

    bool inLiveResize() const { return m_inLiveResize; }
    int liveResizeQuietInterval() const { return m_quietTimer.interval(); }
    void setLiveResizeQuietInterval(int milliseconds) { m_quietTimer.setInterval(milliseconds); }

    virtual void viewWillStartLiveResize();
    virtual void viewDidEndLiveResize();

    // Sets the frames of the panes from the bounds.
    virtual void layoutSubviews() { }

protected:
    void resizeEvent(QResizeEvent *event) override;
    // A frame made integral (rounded outwards to whole points) and applied; nothing for a null view.
    static void setFrame(QWidget *view, const QRectF &frame);

private:
    TSLiveResizeViewDelegate *liveResizeDelegate() const;
    bool isInWindow() const;

    QPointer<QObject> m_delegate;
    QTimer m_quietTimer;
    bool m_inLiveResize = false;
    // The window's size when this view was last resized.
    QSize m_windowSizeAtLastResize;
};
