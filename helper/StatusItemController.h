#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

class AppDelegate;
class PLUserDefaults;

// The helper's icon in the desktop's tray (a StatusNotifierItem, or an
// XEmbed icon on older trays): shown while "ShowStatusItem" is on, and what
// a click does follows "StatusItemClickBehavior" (1: a click toggles the
// drop panel, Ctrl+click opens the menu; anything else: a click opens the
// menu). A secondary click opens the menu in both. Both keys are followed
// as they change, also when another process writes them. The tray carries
// no drops and places its menus itself. Owned by the delegate; main thread.
class StatusItemController : public QObject
{
    Q_OBJECT

public:
    StatusItemController(AppDelegate &delegate, PLUserDefaults &defaults);
    ~StatusItemController() override;

    // Whether the desktop shows tray icons at all.
    static bool isTrayAvailable();

    QSystemTrayIcon *statusItem() const { return m_statusItem.get(); }
    // The menu a click shows (attached under the menu behaviour).
    QMenu *attachedMenu() const { return m_menu.data(); }

    void installStatusItem();
    void removeStatusItem();
    void applyClickBehavior();

    // A click, as the tray reports it; Ctrl is read from the keyboard at that moment.
    void statusItemActivated(QSystemTrayIcon::ActivationReason reason);
    // A plain click with the keyboard's modifiers.
    void statusItemClicked(Qt::KeyboardModifiers modifiers);
    // Opens a freshly built status menu under the pointer.
    void popUpStatusMenu();
    // The menu last opened by a click.
    QMenu *poppedUpMenu() const { return m_poppedUpMenu.data(); }

private:
    void defaultsChanged(const QString &key);

    AppDelegate &m_delegate;
    PLUserDefaults &m_defaults;
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
    QPointer<QMenu> m_menu;
    QPointer<QMenu> m_poppedUpMenu;
};
