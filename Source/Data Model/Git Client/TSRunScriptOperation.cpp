/*
 * Starts a script as a child process, blocks the calling thread until it ends, then stores its
 * exit status and output. main() gets the process from the virtual taskToRun(), so a subclass can
 * change what runs and keep the waiting and result handling.
 */
#include "TSRunScriptOperation.h"

#include "TSLTaskLaunchEnvironment.h"

#include <QProcess>

TSRunScriptOperation::TSRunScriptOperation(const QString &scriptPath)
    : m_scriptPath(scriptPath)
{
}

TSRunScriptOperation::~TSRunScriptOperation() = default;

std::unique_ptr<QProcess> TSRunScriptOperation::taskToRun() const
{
    auto task = std::make_unique<QProcess>();
    task->setProgram(m_scriptPath);
    task->setArguments(m_arguments);
    task->setProcessEnvironment(TSL_defaultTessellariumTaskLaunchEnvironment());
    return task;
}

void TSRunScriptOperation::main()
{
    if (m_scriptPath.isEmpty())
        return;
    const std::unique_ptr<QProcess> task = taskToRun();
    task->setProcessChannelMode(QProcess::SeparateChannels);
    task->start();
    // With -1 there is no timeout, so false means a failed launch, not a slow one.
    if (!task->waitForStarted(-1)) {
        m_scriptLaunchError
            = PLError(PLError::POSIXDomain, 2, {{PLError::LocalizedDescriptionKey, task->errorString()}});
        m_exitStatus = NoExitStatus;
        return;
    }
    // Waiting reads both channels as data comes, so the pipes never fill up.
    task->waitForFinished(-1);
    // The exit code means something only after a normal exit; a crashed script gives NoExitStatus,
    // but its output is still kept.
    m_exitStatus = task->exitStatus() == QProcess::NormalExit ? task->exitCode() : NoExitStatus;
    m_scriptOutput = QString::fromUtf8(task->readAllStandardOutput());
    m_scriptErrorOutput = QString::fromUtf8(task->readAllStandardError());
}
