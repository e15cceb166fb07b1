/*
 * Filters the events of the whole application and fits windows as they are shown. A window whose
 * frame is still unknown is fitted with borrowed margins and kept in m_awaitingFrame; the first
 * move, resize or activation that finds the frame known fits it once more. Hiding or deleting the
 * window ends the wait. The public geometry functions are static and work without the filter.
 */
#include "TSWindowScreenFitting.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Menus, tool tips and tool windows are windows to Qt too, but their types fail this test and they
// are left alone.
bool isFittedWindow(const QObject *object)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    if (!widget || !widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // right() and bottom() lie one pixel inside the true edge in both rectangles, so the
    // differences still come out exact.
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

bool hasKnownFrame(const QWidget *window)
{
    // Qt reports both rectangles as equal until it knows the frame. A window without any frame
    // looks the same and never counts as known.
    return window->frameGeometry() != window->geometry();
}

const QScreen *screenOf(const QWidget *window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

} // namespace

QMargins TSWindowScreenFitting::expectedFrameMargins(const QWidget *window)
{
    if (hasKnownFrame(window))
        return frameMargins(window);
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && isFittedWindow(other) && hasKnownFrame(other))
            return frameMargins(other);
    return {};
}

void TSWindowScreenFitting::install()
{
    static TSWindowScreenFitting *installed = nullptr;
    // A call made before the QApplication exists leaves the pointer null, so a later call can
    // still install the filter.
    if (installed || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    installed = new TSWindowScreenFitting(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

void TSWindowScreenFitting::fitSizeOnScreen(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QSize roomInside = screen->availableGeometry().marginsRemoved(expectedFrameMargins(window)).size();
    // The minimum size is applied last and wins over the screen. With room for 1358 by 694, a
    // window of 1400 by 600 becomes 1358 by 600, but a minimum width of 1380 keeps it at 1380.
    const QSize size = window->size().boundedTo(roomInside).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
}

void TSWindowScreenFitting::fitOnScreen(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    fitSizeOnScreen(window);
    const QRect room = screen->availableGeometry();
    const QMargins margins = expectedFrameMargins(window);
    // Built from the expected margins because frameGeometry() lacks the frame while it is unknown.
    QRect frame = window->geometry().marginsAdded(margins);
    // With a room from 0 to 1919, a frame 800 wide at 1500 moves to 1920 - 800 = 1120. The inner
    // max keeps the bounds in order, as std::clamp requires: a frame wider than the room aligns
    // with its left edge.
    frame.moveLeft(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())));
    frame.moveTop(std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height())));
    // move() sets WA_Moved, which fitAsPlaced() reads as placed by the program, so it is called
    // only for a real change.
    if (frame.topLeft() != window->geometry().marginsAdded(margins).topLeft())
        window->move(frame.topLeft());
}

void TSWindowScreenFitting::centerOnScreen(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    QRect frame = window->geometry().marginsAdded(expectedFrameMargins(window));
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
    // A frame larger than the room is centred with its corner outside; this shrinks it and brings
    // the corner back.
    fitOnScreen(window);
}

void TSWindowScreenFitting::fitAsPlaced(QWidget *window)
{
    // A window nobody placed is the window manager's to place (a dialog over
    // its parent). Until that placement reaches Qt the window reads as
    // standing at the screen's corner, and a move would pin it there: only
    // its size is fitted.
    if (window->testAttribute(Qt::WA_Moved))
        fitOnScreen(window);
    else
        fitSizeOnScreen(window);
}

bool TSWindowScreenFitting::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (isFittedWindow(watched)) {
            auto *window = static_cast<QWidget *>(watched);
            fitAsPlaced(window);
            // A window shown again while waiting keeps its first connection; a second insert would
            // lose the handle needed to disconnect it.
            if (!hasKnownFrame(window) && !m_awaitingFrame.contains(window))
                m_awaitingFrame.insert(window, connect(window, &QObject::destroyed, this, [this](QObject *gone) {
                                           // The widget part is already destroyed here, so the
                                           // pointer serves only as a key.
                                           stopAwaitingFrame(gone);
                                       }));
        }
        break;
    // The frame arrives with the manager's placement, or by the time the
    // window takes the keyboard.
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        if (m_awaitingFrame.contains(watched)) {
            auto *window = static_cast<QWidget *>(watched);
            if (hasKnownFrame(window)) {
                // Forgotten before the fit, whose own move or resize comes back through this
                // filter and would otherwise start another.
                stopAwaitingFrame(window);
                fitAsPlaced(window);
            }
        }
        break;
    case QEvent::Hide:
        stopAwaitingFrame(watched);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TSWindowScreenFitting::stopAwaitingFrame(QObject *window)
{
    // For an object that was not waiting, take() gives an empty connection and the disconnect does
    // nothing.
    disconnect(m_awaitingFrame.take(window));
}
