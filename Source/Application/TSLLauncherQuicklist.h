#pragma once

#include "TSLBusCallerCheck.h"

#include <QDBusVirtualObject>
#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

// The menu that docks and task managers show under the application's
// launcher, filled at run time: announced with the launcher API's Update
// signal (com.canonical.Unity.LauncherEntry, which docks also Query) and
// served as a dbusmenu (com.canonical.dbusmenu) at QuicklistPath. The items
// are built afresh by the maker each time a dock asks for the layout, and a
// chosen item runs the action of the menu last served, so that an entry that
// left the recents meanwhile still opens. Only callers of this user are
// served. Owned by the application delegate; main thread.
class TSLLauncherQuicklist : public QDBusVirtualObject
{
public:
    static inline const QString QuicklistPath = QStringLiteral("/app/tessellarium/v4/DockMenu");
    static inline const QString LauncherEntryInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
    static inline const QString MenuInterface = QStringLiteral("com.canonical.dbusmenu");
    // The desktop entry the launcher shows.
    static inline const QString ApplicationURI = QStringLiteral("application://app.tessellarium.v4.desktop");

    struct Item
    {
        QString title;
        // The full text of a shortened title; screen readers say it.
        QString description;
        QIcon icon;
        bool enabled = true;
        bool separator = false;
        std::function<void()> action;
    };
    using MenuMaker = std::function<QList<Item>()>;

    explicit TSLLauncherQuicklist(MenuMaker makeMenu);
    ~TSLLauncherQuicklist() override;

    // Exports the menu on the session bus and announces it to the docks; false when it cannot.
    bool registerOnSessionBus();
    // Tells the docks that hold the menu to ask for it again.
    void menuChanged();

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    bool handleMenu(const QDBusMessage &message, const QDBusConnection &connection);
    bool handleProperties(const QDBusMessage &message, const QDBusConnection &connection) const;
    // Builds the menu afresh; a new revision when anything shown changed.
    void rebuild();

    MenuMaker m_makeMenu;
    QList<Item> m_items;
    uint m_revision = 0;
    TSLBusCallerCheck m_callers;
    bool m_registered = false;
};
