/*
 * Holds a toolbar to one look and keeps its items' enabled state fresh. Validation runs when the
 * toolbar is shown, at each timer tick while it stays visible, and when the application's focus
 * object changes. The setters for display and size mode drop their argument and restore the fixed
 * values, and the same restoring slots answer Qt's own change signals.
 */
#include "TSLToolbar.h"

#include "TSLWindowToolbarItem.h"

#include <QGuiApplication>

// Items follow what the window's content allows, which changes without
// telling the toolbar; twice a second is quick enough to look immediate.
static constexpr int TSLToolbarValidationIntervalMilliseconds = 500;

TSLToolbar::TSLToolbar(const QString &identifier, QWidget *parent)
    : QToolBar(parent)
{
    setObjectName(identifier);
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    keepIconOnly();
    keepRegularSize();
    connect(this, &QToolBar::toolButtonStyleChanged, this, &TSLToolbar::keepIconOnly);
    connect(this, &QToolBar::iconSizeChanged, this, &TSLToolbar::keepRegularSize);
    m_validationTimer.setInterval(TSLToolbarValidationIntervalMilliseconds);
    connect(&m_validationTimer, &QTimer::timeout, this, &TSLToolbar::validateVisibleItems);
    // A focus change validates at once instead of waiting for the next tick. With this as the
    // context object, the connection ends with the toolbar.
    connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, [this] {
        if (isVisible())
            validateVisibleItems();
    });
}

void TSLToolbar::setDisplayMode(Qt::ToolButtonStyle)
{
    keepIconOnly();
}

void TSLToolbar::setSizeMode(SizeMode)
{
    keepRegularSize();
}

void TSLToolbar::keepIconOnly()
{
    // The test ends the loop: setting the style emits toolButtonStyleChanged, which calls this
    // slot again.
    if (toolButtonStyle() != Qt::ToolButtonIconOnly)
        setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TSLToolbar::keepRegularSize()
{
    if (iconSize() != QSize(RegularIconSize, RegularIconSize))
        setIconSize(QSize(RegularIconSize, RegularIconSize));
}

void TSLToolbar::validateVisibleItems()
{
    for (QAction *action : actions()) {
        // Plain actions such as separators fail the cast and are skipped.
        auto *item = qobject_cast<TSLWindowToolbarItem *>(action);
        if (item && item->autovalidates())
            item->validate();
    }
}

void TSLToolbar::showEvent(QShowEvent *event)
{
    QToolBar::showEvent(event);
    // Without this call the items could show a stale state for the first 500 ms, until the timer
    // fires.
    validateVisibleItems();
    m_validationTimer.start();
}

void TSLToolbar::hideEvent(QHideEvent *event)
{
    m_validationTimer.stop();
    QToolBar::hideEvent(event);
}
