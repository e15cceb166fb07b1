#include "TSCLIApplicationLocator.h"

#include "TSCLIProxyProtocol.h"
#include "TSCLIUserDefaults.h"
#include "TSDistributedNotificationWaiter.h"
#include "TSGitEnvironment.h"
#include "TSLDebugLog.h"
#include "TSPrintFormatted.h"
#include "TSTrashFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>

static const QString kBuild = QString::number(TSCLIProxyProtocol::TSDiffBundleVersion);
static constexpr qint64 kOldestAcceptedBuild = 150;

static bool processExists(qint32 processIdentifier)
{
    return processIdentifier > 0 && (::kill(processIdentifier, 0) == 0 || errno != ESRCH);
}

static QString executableOfProcess(qint32 processIdentifier)
{
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(processIdentifier)).symLinkTarget();
}

TSCLIApplicationLocator::TSCLIApplicationLocator(QString socketPath, QString toolExecutablePath, double launchTimeout)
    : m_socketPath(std::move(socketPath)), m_toolExecutablePath(std::move(toolExecutablePath)), m_launchTimeout(launchTimeout)
{
}

bool TSCLIApplicationLocator::isRequiredApplicationVersion(qint64 version, const QString &path, std::optional<TSCLIError> *error)
{
    if (version == TSCLIProxyProtocol::TSDiffBundleVersion
        || (version >= kOldestAcceptedBuild && version < TSCLIProxyProtocol::TSDiffBundleVersion))
        return true;
    TSLDebugLog(QStringLiteral("Tessellarium at %1 is version: %2 while tsdiff is version: %3").arg(path).arg(version).arg(kBuild));
    if (error) {
        const QString versionText = QString::number(version);
        *error = TSCLIError(version < TSCLIProxyProtocol::TSDiffBundleVersion
                                ? QStringLiteral("The version of Tessellarium installed at %1 (version %2) is too old to be launched by tsdiff (version %3)")
                                      .arg(path, versionText, kBuild)
                                : QStringLiteral("This version of tsdiff (version %1) is too old to launch the version of Tessellarium installed at %2 (version %3)")
                                      .arg(kBuild, path, versionText));
    }
    return false;
}

std::optional<QString> TSCLIApplicationLocator::usableApplicationPath(const QString &path, std::optional<TSCLIError> *error)
{
    const QFileInfo program(path);
    if (!program.isFile() || !program.isExecutable())
        return std::nullopt;
    if (TSPathIsInTrashFolder(QDir::cleanPath(program.absoluteFilePath()))) {
        if (error)
            *error = TSCLIError(TrashMessage);
        return std::nullopt;
    }
    return path;
}

QStringList TSCLIApplicationLocator::candidateApplicationPaths(const QString &toolExecutablePath)
{
    QStringList paths;
    // Installed side by side, or the tool linked into PATH from the program's folder.
    paths.append(QFileInfo(toolExecutablePath).dir().filePath(ProgramName));
    const QString resolvedTool = QFileInfo(toolExecutablePath).canonicalFilePath();
    if (!resolvedTool.isEmpty())
        paths.append(QFileInfo(resolvedTool).dir().filePath(ProgramName));
    paths.append(QStringLiteral("/usr/local/bin/") + ProgramName);
    paths.append(QStringLiteral("/usr/bin/") + ProgramName);
    paths.append(QDir::home().filePath(QStringLiteral(".local/bin/")) + ProgramName);
    paths.removeDuplicates();
    return paths;
}

QProcessEnvironment TSCLIApplicationLocator::launchEnvironment(const QProcessEnvironment &callerEnvironment)
{
    // The application runs its own git; the caller's repository, index and
    // configuration overrides must not leak into it.
    QProcessEnvironment environment = TSGitEnvironment::withoutCallerGitVariables(callerEnvironment);
    environment.insert(TSCLIProxyProtocol::LaunchedFromTSDiffEnvironmentKey, QStringLiteral("1"));
    return environment;
}

std::optional<QString> TSCLIApplicationLocator::locateApplicationBundlePath()
{
    QList<TSCLIError> errors;
    QStringList errorPaths;
    for (const QString &candidate : candidateApplicationPaths(m_toolExecutablePath)) {
        std::optional<TSCLIError> error;
        if (const auto path = usableApplicationPath(candidate, &error)) {
            TSLDebugLog(QStringLiteral("Tessellarium path to use: %1").arg(*path));
            return path;
        }
        if (error && !errorPaths.contains(candidate)) {
            TSLDebugLog(QStringLiteral("Rejected Tessellarium at %1 for not being the required version").arg(candidate));
            errorPaths.append(candidate);
            errors.append(*error);
        }
    }
    if (errors.isEmpty()) {
        TSPrintFormatted(stderr, QStringLiteral("Error: Unable to locate Tessellarium.\n"));
    } else if (errors.size() == 1) {
        TSPrintFormatted(stderr, QStringLiteral("Error locating Tessellarium: %1\n").arg(errors.first().localizedDescription()));
    } else {
        QStringList descriptions;
        for (const TSCLIError &error : errors)
            descriptions.append(QStringLiteral("    \"%1\"").arg(error.localizedDescription()));
        TSPrintFormatted(stderr, QStringLiteral("Errors locating Tessellarium: (\n%1\n)\n").arg(descriptions.join(QStringLiteral(",\n"))));
    }
    return std::nullopt;
}

std::unique_ptr<TSCLIApplicationConnection> TSCLIApplicationLocator::createProxyForTessellarium(std::optional<TSCLIError> *error)
{
    std::optional<TSCLIError> runningError;
    if (auto connection = connectToRunningApplication(&runningError))
        return connection;
    if (runningError) {
        // Another build holds the connection; a second application could not serve it.
        TSPrintFormatted(stderr, QStringLiteral("Error locating Tessellarium: %1\n").arg(runningError->localizedDescription()));
        *error = TSCLIError(CouldNotConnectMessage);
        return nullptr;
    }
    const auto path = locateApplicationBundlePath();
    if (!path) {
        *error = TSCLIError(CouldNotConnectMessage);
        return nullptr;
    }
    return launchTessellarium(*path, error);
}

std::unique_ptr<TSCLIApplicationConnection> TSCLIApplicationLocator::connectToRunningApplication(std::optional<TSCLIError> *error)
{
    const QVariant lastKnown = TSCLIUserDefaults::objectForKey(TSCLIUserDefaults::LastKnownTSPIDKey);
    if (lastKnown.isValid() && !processExists(lastKnown.toInt()))
        TSCLIUserDefaults::removeObjectForKey(TSCLIUserDefaults::LastKnownTSPIDKey);

    QString failure;
    auto connection = TSCLIApplicationConnection::connectToServer(m_socketPath, &failure);
    if (!connection) {
        TSLDebugLog(QStringLiteral("No running Tessellarium: %1").arg(failure));
        return nullptr;
    }
    const qint32 processIdentifier = connection->applicationProcessID();
    const QString path = executableOfProcess(processIdentifier);
    if (lastKnown.isValid() && lastKnown.toInt() == processIdentifier) {
        TSLDebugLog(QStringLiteral("Found Tessellarium at %1 using the previous PID").arg(path));
        return connection;
    }
    if (!isRequiredApplicationVersion(connection->bundleVersion(), path, error))
        return nullptr;
    TSCLIUserDefaults::setObjectForKey(processIdentifier, TSCLIUserDefaults::LastKnownTSPIDKey);
    return connection;
}

std::unique_ptr<TSCLIApplicationConnection> TSCLIApplicationLocator::launchTessellarium(const QString &path, std::optional<TSCLIError> *error)
{
    QProcess launcher;
    launcher.setProgram(path);
    launcher.setProcessEnvironment(launchEnvironment(QProcessEnvironment::systemEnvironment()));
    launcher.setStandardInputFile(QProcess::nullDevice());
    launcher.setStandardOutputFile(QProcess::nullDevice());
    launcher.setStandardErrorFile(QProcess::nullDevice());
    qint64 processIdentifier = 0;
    if (!launcher.startDetached(&processIdentifier)) {
        *error = TSCLIError(launcher.errorString());
        return nullptr;
    }
    TSLDebugLog(QStringLiteral("Tried to start %1 -> %2").arg(path).arg(processIdentifier));
    // The application opens its connection once it has finished launching; a
    // crash during the launch is noticed only by the time limit.
    const QDeadlineTimer deadline(qint64(m_launchTimeout * 1000.0));
    while (!deadline.hasExpired()) {
        std::optional<TSCLIError> versionError;
        if (auto connection = connectToRunningApplication(&versionError))
            return connection;
        if (versionError) {
            *error = versionError;
            return nullptr;
        }
        QThread::msleep(LaunchPollMilliseconds);
    }
    *error = TSCLIError(TSDistributedNotificationWaiter::TimedOutReason);
    return nullptr;
}
