#pragma once

#include <QObject>
#include <QString>

#include <optional>

class PLUserDefaults;

// When the helper program TessellariumLantern starts ("launcherAppLaunchOption"),
// and starting it by hand. Here is what the settings need of it: the stored
// option with its labels, the change signal, the login-item approval (never
// pending on Linux: an autostart entry needs no approval) and launching the
// helper that sits beside this program, and bringing the helper and its
// autostart entry into the state of an option: at the application's start,
// at its quit and whenever the option changes. Main thread.
class TSLLanternLauncherController : public QObject
{
    Q_OBJECT

public:
    // TSLAppLauncherLaunchOption
    enum LaunchOption : qint64 {
        TSLAppLauncherLaunchOptionNone = 0,
        TSLAppLauncherLaunchOptionWithApplication = 1,
        TSLAppLauncherLaunchOptionAtLogin = 2,
        TSLAppLauncherLaunchOptionWhileApplicationRuns = 3,
    };

    static inline const QString LaunchOptionKey = QStringLiteral("launcherAppLaunchOption");
    static constexpr qint64 LaunchOptionDefault = TSLAppLauncherLaunchOptionWithApplication;
    // The helper's identifier, which is also the name it owns on the session bus.
    static inline const QString LanternBundleIdentifier = QStringLiteral("app.tessellarium.v4.TessellariumLantern");
    static inline const QString LanternProgramName = QStringLiteral("TessellariumLantern");
    static inline const QString LanternObjectPath = QStringLiteral("/app/tessellarium/v4/TessellariumLantern");
    static inline const QString LanternTerminateMethod = QStringLiteral("terminate");
    // How long a helper told to quit is waited for before it is sent SIGTERM.
    static constexpr int LanternTerminateWaitMilliseconds = 5000;
    static inline const QString SelectedLaunchOptionDidChangeNotification
        = QStringLiteral("TSLLanternLauncherControllerSelectedLaunchOptionDidChangeNotification");

    // Over the standard user defaults, made on first use.
    static TSLLanternLauncherController &sharedController();
    explicit TSLLanternLauncherController(PLUserDefaults &defaults, QObject *parent = nullptr);

    // The stored option, or the registered default; any stored integer is answered as it is.
    qint64 selectedLaunchOption() const;
    // Brings the helper into the state of a different option, then stores it,
    // which emits selectedLaunchOptionDidChange; the stored value again does nothing.
    void setSelectedLaunchOption(qint64 option);
    // The stored option applied at the application's start (old = new).
    void checkStartupLaunchOption();
    // At the application's quit: "Run While Tessellarium is Running" tells the helper to quit.
    void checkShutdownLaunchOption();
    // Options outside 0 to 3 do nothing.
    void configureLauncher(qint64 oldOption, qint64 newOption);
    // The label of options 0 to 3; none for any other value.
    static std::optional<QString> stringForLaunchOption(qint64 option);
    bool loginItemRequiresApproval() const { return false; }
    // Starts the helper beside this program, detached and in the background,
    // unless one already owns its name on the session bus.
    void launchLanternApp();
    QString lanternProgramPath() const;
    void setLanternProgramPath(const QString &path) { m_lanternProgramPath = path; }
    // Asks the helper on the bus to quit; with wait, returns once it has left
    // the bus, sending it SIGTERM after LanternTerminateWaitMilliseconds.
    void terminateLanternApp(bool wait);
    // The XDG autostart entry that starts the helper at login.
    static QString autostartEntryPath();
    // Writes or removes the autostart entry; false when it cannot be written.
    bool openAtLogin(bool enable);

signals:
    // "TSLLanternLauncherControllerSelectedLaunchOptionDidChangeNotification":
    // the stored option changed, here or in another process.
    void selectedLaunchOptionDidChange();

private:
    PLUserDefaults &m_defaults;
    QString m_lanternProgramPath;
};
