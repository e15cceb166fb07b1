/*
 * Answers questions about a window's activation and keyboard focus, and scales rectangles to
 * device pixels. Notices of activation run through an event filter object: registering makes one
 * as a child of the view, and unregistering looks for it among the view's children by its window.
 * The pixel functions share one scaling step and differ in the rectangle they pass to it.
 */
#include "VLWindowAdditions.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegion>
#include <QWidget>

#include <cmath>

namespace {

// Watches one window for its view; a child of the view, so it goes with it.
class ActivationWatcher : public QObject
{
public:
    ActivationWatcher(QWidget *view, QWidget *window, std::function<void()> handler)
        : QObject(view)
        , m_window(window)
        , m_handler(std::move(handler))
    {
        window->installEventFilter(this);
    }
    QWidget *window() const { return m_window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event comes for gaining and for losing activation alike, so a handler has to ask
        // isMainAndKeyWindow() which it was.
        if (watched == m_window && event->type() == QEvent::ActivationChange)
            m_handler();
        // False lets the event travel on to the window.
        return false;
    }

private:
    QWidget *m_window;
    std::function<void()> m_handler;
};

} // namespace

bool isMainAndKeyWindow(const QWidget *window)
{
    return window && window->isActiveWindow();
}

void registerForMainAndKeyStateNotificationsForWindow(QWidget *view, QWidget *window, std::function<void()> handler)
{
    // Each call adds a watcher, so registering twice runs a handler twice per change.
    if (view && window && handler)
        new ActivationWatcher(view, window, std::move(handler));
}

void unregisterForMainAndKeyStateNotificationsForWindow(QWidget *view, QWidget *window)
{
    for (QObject *child : view->children()) {
        auto *watcher = dynamic_cast<ActivationWatcher *>(child);
        if (watcher && watcher->window() == window)
            delete watcher;
    }
}

bool textFieldIsFirstResponder(const QWidget *window, const QWidget *field)
{
    // A window remembers its focus widget while inactive, so this can hold for a window in the
    // background.
    const QWidget *focus = window ? window->focusWidget() : nullptr;
    return focus && focus == field && qobject_cast<const QLineEdit *>(focus);
}

bool isFirstResponderFieldEditor(const QWidget *window)
{
    return window && qobject_cast<const QLineEdit *>(window->focusWidget());
}

QRectF pixelRectForPointRect(const QWidget *view, const QRectF &rect)
{
    const double scale = view->devicePixelRatioF();
    // Nothing is rounded: at a ratio of 1.5, an x of 5 becomes 7.5.
    return QRectF(rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale);
}

QRectF pixelBounds(const QWidget *view)
{
    return pixelRectForPointRect(view, view->rect());
}

QRectF pixelFrame(const QWidget *view)
{
    // Relative to the parent, whereas pixelBounds() starts at (0, 0).
    return pixelRectForPointRect(view, view->geometry());
}

QRectF pixelVisibleRect(const QWidget *view)
{
    return pixelRectForPointRect(view, view->visibleRegion().boundingRect());
}

QString VLRectDescription(const QRectF &rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(qint64(std::trunc(rect.x())))
        .arg(qint64(std::trunc(rect.y())))
        .arg(qint64(std::trunc(rect.width())))
        .arg(qint64(std::trunc(rect.height())));
}
