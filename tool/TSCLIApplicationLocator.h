#pragma once

#include "TSCLIApplicationConnection.h"
#include "TSCLIError.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Finds the application, launches it when none runs, and connects to it. A
// running application is found by its connection; its greeting names its
// process and the tool build it belongs to, which must pass the build check
// (the instance recorded under "LastKnownTSPID" is taken unchecked). Without
// one, the program "Tessellarium" is looked for beside the tool, then in
// the usual program folders, and started with "TSApplicationLaunchedFromTSDiff"
// set and without the caller's GIT_* variables; the tool then waits for its
// connection to appear. Blocking; the thread that made it.
class TSCLIApplicationLocator
{
public:
    static inline const QString ProgramName = QStringLiteral("Tessellarium");
    static inline const QString CouldNotConnectMessage = QStringLiteral("Could not connect to Tessellarium.");
    static inline const QString TrashMessage = QStringLiteral("Tessellarium cannot be launched because it is in the trash.");
    static constexpr double DefaultLaunchTimeout = 60.0;
    // How often the connection of a launching application is tried.
    static constexpr int LaunchPollMilliseconds = 100;

    TSCLIApplicationLocator(QString socketPath, QString toolExecutablePath, double launchTimeout = DefaultLaunchTimeout);

    const QString &socketPath() const { return m_socketPath; }

    // The connection to a usable application, launched when necessary; null with the error otherwise.
    std::unique_ptr<TSCLIApplicationConnection> createProxyForTessellarium(std::optional<TSCLIError> *error);
    // The program that would be launched, or nullopt after the reasons were written to standard error.
    std::optional<QString> locateApplicationBundlePath();

    // Accepts 11016, and 150 up to 11015; the message says which side is too old.
    static bool isRequiredApplicationVersion(qint64 version, const QString &path, std::optional<TSCLIError> *error);
    static std::optional<QString> usableApplicationPath(const QString &path, std::optional<TSCLIError> *error);
    static QStringList candidateApplicationPaths(const QString &toolExecutablePath);
    // The caller's environment for the application: GIT_* dropped, the launch mark added.
    static QProcessEnvironment launchEnvironment(const QProcessEnvironment &callerEnvironment);

private:
    std::unique_ptr<TSCLIApplicationConnection> connectToRunningApplication(std::optional<TSCLIError> *error);
    std::unique_ptr<TSCLIApplicationConnection> launchTessellarium(const QString &path, std::optional<TSCLIError> *error);

    QString m_socketPath;
    QString m_toolExecutablePath;
    double m_launchTimeout;
};
