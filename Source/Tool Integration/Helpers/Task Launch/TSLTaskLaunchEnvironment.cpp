/*
 * Builds the environment in which tools are started, with the PATH the user has in a login shell
 * instead of the one this process inherited. The login shell is run once and its answer kept for
 * the life of the process. That PATH, or the inherited one when the shell gave none, is extended
 * with two common tool folders and put into a copy of the base environment that has passed through
 * TSGitEnvironment. The first request may therefore block for seconds.
 */
#include "TSLTaskLaunchEnvironment.h"

#include "TSGitEnvironment.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <mutex>

// A shell whose start-up files hang must not hold the application up for good:
// after this the process's own PATH serves.
static constexpr int LoginShellTimeoutMilliseconds = 3000;

static QString loginShell()
{
    const QString fromEnvironment = qEnvironmentVariable("SHELL");
    QStringList candidates = {QStringLiteral("/bin/zsh"), QStringLiteral("/bin/bash"), QStringLiteral("/bin/sh")};
    if (!fromEnvironment.isEmpty())
        candidates.prepend(fromEnvironment);
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return candidate;
    }
    return QString();
}

QString TSL_userPATHFromShellOutput(const QByteArray &output)
{
    QString path = QString::fromUtf8(output).trimmed();
    // fish keeps PATH as a list and echoes it with spaces, so "/usr/bin /bin" becomes
    // "/usr/bin:/bin". Once a colon is present, spaces belong to folder names and stay.
    if (!path.contains(u':') && path.contains(u' '))
        path.replace(u' ', u':');
    return path;
}

std::optional<QString> TSL_userPATHFromLoginShell(const QString &shell, int timeoutMilliseconds)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(shell, {QStringLiteral("-l"), QStringLiteral("-c"), QStringLiteral("echo $PATH")});
    // A shell that could not be started ends up here too, not only one that ran out of time.
    if (!process.waitForFinished(timeoutMilliseconds)) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return TSL_userPATHFromShellOutput(process.readAllStandardOutput());
}

std::optional<QString> TSL_resolvedUserPATH()
{
    static std::once_flag once;
    static std::optional<QString> resolved;
    // Concurrent first callers wait for the one shell run. A failure is kept as well, so a hanging
    // shell costs its time-out only once.
    std::call_once(once, [] {
        const QString shell = loginShell();
        if (!shell.isEmpty())
            resolved = TSL_userPATHFromLoginShell(shell, LoginShellTimeoutMilliseconds);
    });
    return resolved;
}

QProcessEnvironment TSL_taskLaunchEnvironment(const QProcessEnvironment &base, const std::optional<QString> &userPATH)
{
    QProcessEnvironment environment = TSGitEnvironment::withoutCallerGitVariables(base);
    const QString path = userPATH && !userPATH->isEmpty() ? *userPATH : base.value(QStringLiteral("PATH"));
    // With no PATH from either source the variable is left out altogether, and the extra folders
    // are not added.
    if (path.isEmpty()) {
        environment.remove(QStringLiteral("PATH"));
        return environment;
    }
    // Where tools installed outside the package manager live, added even when
    // already present (the helper scripts count on finding them).
    const QString home = base.value(QStringLiteral("HOME"));
    QString suffix = QStringLiteral(":/usr/local/bin");
    if (!home.isEmpty())
        suffix += QLatin1Char(':') + home + QStringLiteral("/.local/bin");
    // Appended last, so the user's own folders win when a tool exists in both.
    environment.insert(QStringLiteral("PATH"), path + suffix);
    return environment;
}

QProcessEnvironment TSL_defaultTessellariumTaskLaunchEnvironment()
{
    return TSL_taskLaunchEnvironment(QProcessEnvironment::systemEnvironment(), TSL_resolvedUserPATH());
}
