/*
 * Builds the environment for launched tasks: the base variables go through the Git filter, then
 * PATH is replaced by the one a login shell reports. The shell is asked once per process, and its
 * answer, or the lack of one, is kept in a static for later calls. Without an answer the PATH of
 * the base environment stands.
 */
#include "TSLTaskLaunchEnvironment.h"

#include "TSGitEnvironment.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <mutex>

// A shell whose start-up files hang must not hold the application up for good.
static constexpr int LoginShellTimeoutMilliseconds = 5000;

// SHELL comes first, then the fixed list; the first executable file wins, and an empty string
// means there is none.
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

// Some shells print PATH as a list: "/usr/bin /bin" becomes "/usr/bin:/bin". With a colon present,
// spaces belong to folder names and stay.
QString TSL_userPATHFromShellOutput(const QByteArray &output)
{
    QString path = QString::fromUtf8(output).trimmed();
    if (!path.contains(u':') && path.contains(u' '))
        path.replace(u' ', u':');
    return path;
}

std::optional<QString> TSL_resolvedUserPATH()
{
    static std::once_flag once;
    static std::optional<QString> resolved;
    // Other threads wait here for the first caller. An early return counts as done, so a failed
    // attempt is not repeated.
    std::call_once(once, [] {
        const QString shell = loginShell();
        if (shell.isEmpty())
            return;
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
        process.start(shell, {QStringLiteral("-l"), QStringLiteral("-c"), QStringLiteral("echo $PATH")});
        // Also false when the shell could not start; the result then stays nullopt.
        if (!process.waitForFinished(LoginShellTimeoutMilliseconds)) {
            process.kill();
            process.waitForFinished(1000);
            return;
        }
        resolved = TSL_userPATHFromShellOutput(process.readAllStandardOutput());
    });
    return resolved;
}

QProcessEnvironment TSL_taskLaunchEnvironment(const QProcessEnvironment &base, const std::optional<QString> &userPATH)
{
    QProcessEnvironment environment = TSGitEnvironment::withoutCallerGitVariables(base);
    // An empty answer from the shell counts as none.
    const QString path = userPATH && !userPATH->isEmpty() ? *userPATH : base.value(QStringLiteral("PATH"));
    if (path.isEmpty())
        environment.remove(QStringLiteral("PATH"));
    else
        environment.insert(QStringLiteral("PATH"), path);
    return environment;
}

QProcessEnvironment TSL_defaultTessellariumTaskLaunchEnvironment()
{
    return TSL_taskLaunchEnvironment(QProcessEnvironment::systemEnvironment(), TSL_resolvedUserPATH());
}
