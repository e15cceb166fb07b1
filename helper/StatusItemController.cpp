/*
 * Keeps the tray icon and its menus in line with two settings. A change of setting arrives in
 * defaultsChanged, which installs or removes the icon or rebuilds its menu; a click arrives in
 * statusItemActivated and is answered by the setting's value at that moment. The attached menu
 * lives in m_menu, and m_poppedUpMenu points either to that same menu or to a separate one built
 * for a Ctrl+click.
 */
#include "StatusItemController.h"

#include "AppDelegate.h"
#include "LanternUserDefaults.h"
#include "PLUserDefaults.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>

// No icon appears yet; that takes installStatusItem or a later change of the setting.
StatusItemController::StatusItemController(AppDelegate &delegate, PLUserDefaults &defaults)
    : m_delegate(delegate)
    , m_defaults(defaults)
{
    LanternUserDefaults::registerStatusItemDefaults(defaults);
    connect(&defaults, &PLUserDefaults::valueChanged, this, &StatusItemController::defaultsChanged);
}

StatusItemController::~StatusItemController()
{
    // Both pointers may name one menu. Deleting it clears both QPointers, so the second delete
    // then gets null.
    delete m_menu.data();
    delete m_poppedUpMenu.data();
}

bool StatusItemController::isTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void StatusItemController::installStatusItem()
{
    if (m_statusItem)
        return;
    m_statusItem = std::make_unique<QSystemTrayIcon>(QIcon(QStringLiteral(":/lantern/StatusItemIcon.svg")));
    m_statusItem->setToolTip(AppDelegate::StatusMenuTitle);
    connect(m_statusItem.get(), &QSystemTrayIcon::activated, this, &StatusItemController::statusItemActivated);
    // Needs m_statusItem to be set, as it returns early without an icon.
    applyClickBehavior();
    m_statusItem->show();
}

void StatusItemController::removeStatusItem()
{
    m_statusItem.reset();
}

void StatusItemController::applyClickBehavior()
{
    if (!m_statusItem)
        return;
    // setContextMenu does not take ownership, so the previous menu has to be deleted here.
    delete m_menu.data();
    // The tray shows this menu on a secondary click under both behaviours;
    // a plain click is answered in statusItemActivated.
    m_menu = m_delegate.makeStatusMenu(true);
    m_statusItem->setContextMenu(m_menu);
}

void StatusItemController::defaultsChanged(const QString &key)
{
    if (key == LanternUserDefaults::ShowStatusItemKey) {
        // Without a tray, switching the setting on ends in the removal branch, which does nothing
        // when there is no icon.
        if (LanternUserDefaults::showStatusItem(m_defaults) && isTrayAvailable())
            installStatusItem();
        else
            removeStatusItem();
    } else if (key == LanternUserDefaults::StatusItemClickBehaviorKey) {
        applyClickBehavior();
    }
}

void StatusItemController::statusItemActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Double, middle and secondary clicks are not handled here.
    if (reason == QSystemTrayIcon::Trigger)
        statusItemClicked(QGuiApplication::queryKeyboardModifiers());
}

void StatusItemController::statusItemClicked(Qt::KeyboardModifiers modifiers)
{
    if (!LanternUserDefaults::statusItemClickTogglesPanel(m_defaults)) {
        if (m_menu) {
            m_poppedUpMenu = m_menu;
            m_menu->popup(QCursor::pos());
        }
        return;
    }
    if (modifiers & Qt::ControlModifier)
        popUpStatusMenu();
    else
        m_delegate.toggleDropPanelClicked();
}

void StatusItemController::popUpStatusMenu()
{
    // The attached menu is spared, because the tray icon still uses it.
    if (m_poppedUpMenu && m_poppedUpMenu != m_menu)
        delete m_poppedUpMenu.data();
    QMenu *menu = m_delegate.makeStatusMenu(true);
    // The menu deletes itself on closing, and m_poppedUpMenu then turns null.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_poppedUpMenu = menu;
    menu->popup(QCursor::pos());
}
