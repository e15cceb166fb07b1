/*
 * Waits for the application's bus name to lose its owner, then calls the given quit function if
 * the launch option asks for it. The watcher is this object's child, so the watching ends with it.
 */
#include "LanternApplicationWatch.h"

#include "LanternBusService.h"
#include "PLUserDefaults.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

LanternApplicationWatch::LanternApplicationWatch(PLUserDefaults &applicationDefaults, std::function<void()> quit,
                                                 QObject *parent)
    : QObject(parent)
{
    auto *watcher = new QDBusServiceWatcher(LanternBusService::ApplicationBusName, QDBusConnection::sessionBus(),
                                            QDBusServiceWatcher::WatchForUnregistration, this);
    // The option is read when the name goes: the user may have changed it meanwhile.
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [&applicationDefaults, quit = std::move(quit)] {
        // The defaults are captured by reference and must outlive this object.
        if (applicationDefaults.integerForKey(LaunchOptionKey) == WhileApplicationRunsOption)
            quit();
    });
}
