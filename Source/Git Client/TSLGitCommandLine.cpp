/*
 * Starts git with a filtered environment, waits for it and reports output or an error text.
 */
#include "TSLGitCommandLine.h"

#include <QProcess>
#include <QProcessEnvironment>

static QProcessEnvironment gitEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // keys() returns a copy, so removing entries inside the loop is fine.
    for (const QString &key : environment.keys()) {
        if (key.startsWith(QLatin1String("GIT_")) && key != QLatin1String("GIT_CONFIG_GLOBAL")
            && key != QLatin1String("GIT_CONFIG_NOSYSTEM"))
            environment.remove(key);
    }
    return environment;
}

TSLGitCommandLine::Result TSLGitCommandLine::run(const QString &workingDirectory, const QStringList &arguments)
{
    QProcess git;
    git.setProcessEnvironment(gitEnvironment());
    git.setWorkingDirectory(workingDirectory);
    git.start(QStringLiteral("git"), arguments);
    Result result;
    // The wait for the end has no time limit. On failure, `succeeded` keeps its default of false.
    if (!git.waitForStarted() || !git.waitForFinished(-1)) {
        result.errorText = git.errorString();
        return result;
    }
    result.standardOutput = git.readAllStandardOutput();
    // Output is kept even when git fails, so callers must test `succeeded`.
    result.succeeded = git.exitStatus() == QProcess::NormalExit && git.exitCode() == 0;
    if (!result.succeeded)
        result.errorText = QString::fromLocal8Bit(git.readAllStandardError()).trimmed();
    return result;
}
