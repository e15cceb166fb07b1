#include "TSLPopover.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

static Qt::WindowFlags popoverWindowFlags(TSLPopover::Behavior behavior)
{
    if (behavior == TSLPopover::SemiTransient)
        return Qt::Tool | Qt::FramelessWindowHint;
    return Qt::Popup;
}

TSLPopover::TSLPopover(QWidget *content, QWidget *anchor, Behavior behavior)
    : QFrame(nullptr, popoverWindowFlags(behavior))
    , m_anchor(anchor)
    , m_content(content)
    , m_behavior(behavior)
{
    // No parent: a popover keeps working where the control that opened it is disabled.
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(content);
    if (behavior == SemiTransient)
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TSLPopover::closeWhenAnchorWindowIsInactive);
}

QWidget *TSLPopover::anchorWindow() const
{
    if (m_anchorWindow)
        return m_anchorWindow;
    return m_anchor ? m_anchor->window() : nullptr;
}

void TSLPopover::showAtAnchor()
{
    if (m_anchor)
        showRelativeToRect(m_anchor->rect(), m_anchor, MinYEdge);
}

QPoint TSLPopover::placementForRect(const QRect &globalRect, const QSize &size, PreferredEdge edge,
                                    const QRect &available)
{
    const QPoint centre(globalRect.x() + globalRect.width() / 2, globalRect.y() + globalRect.height() / 2);
    const QPoint above(centre.x() - size.width() / 2, globalRect.top() - size.height());
    const QPoint below(centre.x() - size.width() / 2, globalRect.bottom() + 1);
    const QPoint left(globalRect.left() - size.width(), centre.y() - size.height() / 2);
    const QPoint right(globalRect.right() + 1, centre.y() - size.height() / 2);
    QPoint place;
    switch (edge) {
    case MinYEdge:
        place = above.y() < available.top() ? below : above;
        break;
    case MaxYEdge:
        place = below.y() + size.height() > available.bottom() + 1 ? above : below;
        break;
    case MinXEdge:
        place = left.x() < available.left() ? right : left;
        break;
    case MaxXEdge:
        place = right.x() + size.width() > available.right() + 1 ? left : right;
        break;
    }
    if (available.isValid()) {
        place.setX(
            std::clamp(place.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width())));
        place.setY(
            std::clamp(place.y(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height())));
    }
    return place;
}

void TSLPopover::showRelativeToRect(const QRect &rect, QWidget *view, PreferredEdge edge)
{
    m_anchor = view;
    adjustSize();
    const QRect globalRect(view->mapToGlobal(rect.topLeft()), rect.size());
    const QScreen *screen = view->screen();
    move(placementForRect(globalRect, size(), edge, screen ? screen->availableGeometry() : QRect()));
    keepAboveAnchorWindow();
    show();
    if (m_behavior == SemiTransient)
        activateWindow();
}

// A press on the anchor closes a transient popover without reaching the
// anchor, which would open it again.
void TSLPopover::mousePressEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (m_behavior == Transient && !rect().contains(event->position().toPoint()) && m_anchor
        && QRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size()).contains(global))
        setAttribute(Qt::WA_NoMouseReplay);
    QFrame::mousePressEvent(event);
}

void TSLPopover::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TSLPopover::detach(const QString &title)
{
    if (m_detached)
        return;
    m_detached = true;
    disconnect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TSLPopover::closeWhenAnchorWindowIsInactive);
    const QPoint place = pos();
    // Changing the flags hides the window; hiding a detaching popover is no closing.
    const bool deletes = m_deletesWhenClosed;
    m_deletesWhenClosed = false;
    blockSignals(true);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    blockSignals(false);
    m_deletesWhenClosed = deletes;
    setWindowTitle(title);
    move(place);
    show();
    activateWindow();
    emit didDetach();
}

// Without a parent the window manager would stack the anchor's window over
// the popover as soon as that window takes the keyboard back; as its
// transient the popover stays above it.
void TSLPopover::keepAboveAnchorWindow()
{
    m_anchorWindow = m_anchor ? m_anchor->window() : nullptr;
    if (!m_anchorWindow || m_anchorWindow == this)
        return;
    winId();
    windowHandle()->setTransientParent(m_anchorWindow->windowHandle());
}

// The anchor's window draws itself active while its popover has the keyboard.
// The keyboard may leave that window before the popover has it (no active
// window in between): the window hears of it again once the popover's state
// settles.
void TSLPopover::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !m_anchorWindow || m_anchorWindow == this)
        return;
    QEvent windowChange(QEvent::ActivationChange);
    QCoreApplication::sendEvent(m_anchorWindow, &windowChange);
}

// A menu opened from the popover's content (a merge's parents to choose
// from) is a window of its own that takes the focus while it is up: the
// popover stays, or the menu would go with it before its item is chosen.
static bool popoverOwnsWindow(const QWidget *popover, const QWindow *window)
{
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() != window)
            continue;
        for (const QWidget *ancestor = widget; ancestor; ancestor = ancestor->parentWidget()) {
            if (ancestor == popover)
                return true;
        }
    }
    return false;
}

void TSLPopover::closeWhenAnchorWindowIsInactive(QWindow *focusWindow)
{
    if (m_detached || !isVisible() || focusWindow == windowHandle()
        || (focusWindow && popoverOwnsWindow(this, focusWindow)))
        return;
    const QWidget *anchorWindow = this->anchorWindow();
    if (!anchorWindow || focusWindow != anchorWindow->windowHandle())
        close();
}

void TSLPopover::closeEvent(QCloseEvent *event)
{
    if (m_shouldClose && !m_shouldClose()) {
        event->ignore();
        return;
    }
    QFrame::closeEvent(event);
}

// Only while shown: the filter sees every event of the application.
void TSLPopover::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (m_behavior == SemiTransient)
        qApp->installEventFilter(this);
}

bool TSLPopover::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType() || !isVisible())
        return QFrame::eventFilter(watched, event);
    const QWidget *target = static_cast<QWidget *>(watched);
    const QWidget *anchorWindow = this->anchorWindow();
    const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
    if (anchorWindow && target->window() == anchorWindow
        && !(m_anchor && QRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size()).contains(global)))
        close();
    return QFrame::eventFilter(watched, event);
}

void TSLPopover::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QFrame::hideEvent(event);
    emit closed();
    if (m_deletesWhenClosed)
        deleteLater();
}
