#pragma once

#include <QObject>
#include <QString>

#include <functional>

class PLUserDefaults;

// With the application's launch option "Run While Tessellarium is Running"
// ("launcherAppLaunchOption" 3 in the application's settings), the
// application tells the helper to quit when it quits; an application that is
// killed or crashes cannot. So the helper also ends once the application's
// name leaves the session bus while that option is chosen. Main thread.
class LanternApplicationWatch : public QObject
{
public:
    // The application's key, which the helper reads and never writes.
    static inline const QString LaunchOptionKey = QStringLiteral("launcherAppLaunchOption");
    static constexpr qint64 WhileApplicationRunsOption = 3;

    LanternApplicationWatch(PLUserDefaults &applicationDefaults, std::function<void()> quit, QObject *parent = nullptr);
};
