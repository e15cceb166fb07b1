/*
 * Keeps the helper process and its autostart entry in line with one stored integer option. A new
 * option goes through setSelectedLaunchOption, which first has configureLauncher act on the old
 * and new values and then stores the new one; startup passes the stored value as both.
 * configureLauncher combines three actions: writing or removing the autostart entry, starting the
 * helper and asking it to quit. Whether the helper runs is read from the session bus each time, by
 * the name it owns there, and is not remembered here.
 */
#include "TSLLanternLauncherController.h"

#include "PLUserDefaults.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/types.h>

TSLLanternLauncherController &TSLLanternLauncherController::sharedController()
{
    // Made with new and not deleted, so it is not destroyed among the other statics when the
    // process exits.
    static auto *controller = new TSLLanternLauncherController(PLUserDefaults::standardUserDefaults());
    return *controller;
}

TSLLanternLauncherController::TSLLanternLauncherController(PLUserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    m_defaults.registerDefaults({{LaunchOptionKey, LaunchOptionDefault}});
    // Every change of the stored option is announced once, whether made here
    // or by another process writing the same settings file.
    connect(&m_defaults, &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == LaunchOptionKey)
            emit selectedLaunchOptionDidChange();
    });
}

qint64 TSLLanternLauncherController::selectedLaunchOption() const
{
    return m_defaults.integerForKey(LaunchOptionKey);
}

void TSLLanternLauncherController::setSelectedLaunchOption(qint64 option)
{
    const qint64 stored = selectedLaunchOption();
    if (option == stored)
        return;
    // The helper is dealt with before the value is stored, because storing it can announce the
    // change, and listeners should then find the helper already told. The result of the autostart
    // step is not looked at, so the option is stored even when the entry could not be written.
    configureLauncher(stored, option);
    m_defaults.setObject(option, LaunchOptionKey);
}

void TSLLanternLauncherController::checkStartupLaunchOption()
{
    const qint64 option = selectedLaunchOption();
    // With old equal to new, the start and stop rules still apply: option 0 asks a running helper
    // to quit, 1 and 3 start it if needed, and 2 only writes the autostart entry again, which
    // renews the program path in it.
    configureLauncher(option, option);
}

void TSLLanternLauncherController::checkShutdownLaunchOption()
{
    if (selectedLaunchOption() == TSLAppLauncherLaunchOptionWhileApplicationRuns)
        terminateLanternApp(false);
}

// The old option matters only where the login session may own the helper: going from 2 to 0
// removes the entry but leaves the helper running, while going from 1 to 0 also tells it to quit.
void TSLLanternLauncherController::configureLauncher(qint64 oldOption, qint64 newOption)
{
    switch (newOption) {
    case TSLAppLauncherLaunchOptionNone:
        openAtLogin(false);
        // A helper started at login is the session's, not the application's.
        if (oldOption != TSLAppLauncherLaunchOptionAtLogin)
            terminateLanternApp(false);
        break;
    case TSLAppLauncherLaunchOptionWithApplication:
    case TSLAppLauncherLaunchOptionWhileApplicationRuns:
        // The application starts the helper itself under these two options, so a login entry left
        // from option 2 has to go. The two differ only at quit, in checkShutdownLaunchOption.
        openAtLogin(false);
        launchLanternApp();
        break;
    case TSLAppLauncherLaunchOptionAtLogin:
        openAtLogin(true);
        // The entry starts the helper at the next login; until then the
        // running one keeps working, or one is started for this session.
        if (oldOption != TSLAppLauncherLaunchOptionAtLogin)
            launchLanternApp();
        break;
    default:
        break;
    }
}

QString TSLLanternLauncherController::autostartEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
        + LanternBundleIdentifier + QStringLiteral(".desktop");
}

bool TSLLanternLauncherController::openAtLogin(bool enable)
{
    const QString path = autostartEntryPath();
    // Already being absent counts as success, so removal can be repeated.
    if (!enable)
        return !QFileInfo::exists(path) || QFile::remove(path);
    // The autostart folder may not exist yet in a new account, and QSaveFile does not create
    // folders.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    // The program's path as a quoted argument of the Exec key, whose value is
    // then escaped as every string value of a desktop entry.
    QString program = lanternProgramPath();
    // The backslash must come first, or it would double the backslashes put before the other three
    // characters.
    for (const QChar reserved : {QLatin1Char('\\'), QLatin1Char('"'), QLatin1Char('`'), QLatin1Char('$')})
        program.replace(reserved, QStringLiteral("\\") + reserved);
    // The second round doubles the backslashes of the first: a $ in the path becomes \$ above and
    // \\$ here. A percent sign starts a field code in Exec, so it is written twice.
    program.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Both values go into one arg() call, which fills the places in a single pass; with chained
    // calls, a path containing "%2" could be taken for a place to fill.
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=\"%2\"\nNoDisplay=true\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(LanternProgramName, program);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(entry.toUtf8());
    // The entry is written to a temporary file and renamed into place here, so a failed write
    // gives false and leaves an earlier entry whole.
    return file.commit();
}

void TSLLanternLauncherController::terminateLanternApp(bool wait)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface *names = bus.interface();
    if (!names || !names->isServiceRegistered(LanternBundleIdentifier).value())
        return;
    // The process number is asked for before the quit request, since the bus can no longer tell it
    // once the name is gone.
    const QDBusReply<uint> pid = names->servicePid(LanternBundleIdentifier);
    // NoBlock sends the request without waiting for an answer, so a helper that hangs cannot hold
    // up the caller.
    bus.call(QDBusMessage::createMethodCall(LanternBundleIdentifier, LanternObjectPath, LanternBundleIdentifier,
                                            LanternTerminateMethod),
             QDBus::NoBlock);
    if (!wait)
        return;
    // The events of the application are served while it waits, as a quit may take a moment.
    const auto waitUntilGone = [names](int milliseconds) {
        const QDeadlineTimer deadline(milliseconds);
        while (names->isServiceRegistered(LanternBundleIdentifier).value() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(50);
        }
    };
    waitUntilGone(LanternTerminateWaitMilliseconds);
    // The signal is sent only while the name is still owned. The test for a number above 0 is
    // essential: kill with 0 would signal this application's own process group. With the second
    // wait, the whole takes about ten seconds at most, 5000 ms before the signal and 5000 ms after
    // it.
    if (names->isServiceRegistered(LanternBundleIdentifier).value() && pid.isValid() && pid.value() > 0) {
        ::kill(pid_t(pid.value()), SIGTERM);
        waitUntilGone(LanternTerminateWaitMilliseconds);
    }
}

std::optional<QString> TSLLanternLauncherController::stringForLaunchOption(qint64 option)
{
    switch (option) {
    case TSLAppLauncherLaunchOptionNone:
        return QStringLiteral("Don't Start Automatically");
    case TSLAppLauncherLaunchOptionWithApplication:
        return QStringLiteral("Start with Tessellarium");
    case TSLAppLauncherLaunchOptionAtLogin:
        return QStringLiteral("Start on Login");
    case TSLAppLauncherLaunchOptionWhileApplicationRuns:
        return QStringLiteral("Run While Tessellarium is Running");
    default:
        return std::nullopt;
    }
}

QString TSLLanternLauncherController::lanternProgramPath() const
{
    if (!m_lanternProgramPath.isEmpty())
        return m_lanternProgramPath;
    return QDir(QCoreApplication::applicationDirPath()).filePath(LanternProgramName);
}

void TSLLanternLauncherController::launchLanternApp()
{
    const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (bus && bus->isServiceRegistered(LanternBundleIdentifier).value())
        return;
    const QString program = lanternProgramPath();
    // A missing or non-executable helper is passed over silently; the caller is not told that
    // nothing was started.
    if (!QFileInfo(program).isExecutable())
        return;
    QProcess::startDetached(program, {});
}
