#include "TSLLanternLauncherController.h"

#include "PLUserDefaults.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

TSLLanternLauncherController &TSLLanternLauncherController::sharedController()
{
    static auto *controller = new TSLLanternLauncherController(PLUserDefaults::standardUserDefaults());
    return *controller;
}

TSLLanternLauncherController::TSLLanternLauncherController(PLUserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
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
    if (option == selectedLaunchOption())
        return;
    m_defaults.setObject(option, LaunchOptionKey);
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
    return QDir(QCoreApplication::applicationDirPath()).filePath(LanternProgramName);
}

void TSLLanternLauncherController::launchLanternApp()
{
    const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (bus && bus->isServiceRegistered(LanternBundleIdentifier).value())
        return;
    const QString program = lanternProgramPath();
    if (!QFileInfo(program).isExecutable())
        return;
    QProcess::startDetached(program, {});
}
