#pragma once

#include <functional>

#include <QFrame>
#include <QPointer>
#include <QRect>

// The application's popover: a small panel beside a rectangle of a view (its
// anchor), on the preferred edge when there is room and on the opposite edge
// otherwise. A transient popover closes on a click outside it (a click on the
// anchor view only closes it, so that the control that opened it toggles it);
// a semi-transient one stays until Escape, a click elsewhere in its anchor's
// window than on the anchor view (which goes on to its target), or until that
// window is no longer active. Reports its closing through closed(); by default it deletes
// itself then, and a kept popover can be shown again. Main thread.
class TSLPopover : public QFrame
{
    Q_OBJECT

public:
    enum Behavior : int { Transient = 1, SemiTransient = 2 };
    enum PreferredEdge : int { MinXEdge = 0, MinYEdge = 1, MaxXEdge = 2, MaxYEdge = 3 };

    // content becomes the popover's child.
    TSLPopover(QWidget *content, QWidget *anchor, Behavior behavior = Transient);

    Behavior behavior() const { return m_behavior; }
    // The view the popover is shown beside; none once that view is gone.
    QWidget *anchorView() const { return m_anchor; }
    // The window the popover was opened from; it outlives the anchor view,
    // which a toolbar may rebuild while the popover is open.
    QWidget *anchorWindow() const;
    QWidget *contentView() const { return m_content; }
    bool deletesWhenClosed() const { return m_deletesWhenClosed; }
    void setDeletesWhenClosed(bool deletes) { m_deletesWhenClosed = deletes; }
    bool isShown() const { return isVisible(); }
    // Asked whenever the popover is about to close (outside click, Escape,
    // inactive window, close()); a false answer keeps it open.
    void setShouldClose(std::function<bool()> shouldClose) { m_shouldClose = std::move(shouldClose); }

    // Shows the popover centred above the anchor (below it when there is no room above).
    void showAtAnchor();
    // The rectangle is in the view's coordinates; the view becomes the anchor.
    void showRelativeToRect(const QRect &rect, QWidget *view, PreferredEdge edge);
    // Where the popover's top left goes for a rectangle (global coordinates)
    // within the available area; the popover has the given size.
    static QPoint placementForRect(const QRect &globalRect, const QSize &size, PreferredEdge edge,
                                   const QRect &available);

    // Turns the popover into a tool window of its own, with a title bar,
    // where it is; it no longer closes with its anchor's window. Reports
    // didDetach once it shows as that window.
    void detach(const QString &title);
    bool isDetached() const { return m_detached; }

signals:
    void closed();
    void didDetach();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void closeWhenAnchorWindowIsInactive(QWindow *focusWindow);
    void keepAboveAnchorWindow();

    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_anchorWindow;
    QWidget *m_content;
    Behavior m_behavior;
    bool m_deletesWhenClosed = true;
    std::function<bool()> m_shouldClose;
    bool m_detached = false;
};
