#pragma once

#include "PLError.h"
#include "VLOperation.h"

#include <QString>
#include <QStringList>

#include <limits>
#include <memory>
#include <optional>

class QProcess;

// Runs one script of the application's resources as a child process on an
// operation queue and keeps what came of it: exit status, standard output,
// error output (both read while it runs, so a talkative script cannot fill a
// pipe and stall) and the error that kept it from starting. Configure before
// queueing; read the results once it has finished.
class TSRunScriptOperation : public VLOperation
{
    Q_OBJECT

public:
    // Before a run and after a failed launch.
    static constexpr qint32 NoExitStatus = std::numeric_limits<qint32>::max();

    // Null without a path.
    template <typename Operation = TSRunScriptOperation>
    static std::shared_ptr<Operation> operationWithScriptPath(const QString &scriptPath)
    {
        if (scriptPath.isEmpty())
            return nullptr;
        return std::make_shared<Operation>(scriptPath);
    }
    explicit TSRunScriptOperation(const QString &scriptPath);
    ~TSRunScriptOperation() override;

    const QString &scriptPath() const { return m_scriptPath; }
    const QStringList &arguments() const { return m_arguments; }
    void setArguments(const QStringList &arguments) { m_arguments = arguments; }
    const QString &toolName() const { return m_toolName; }
    void setToolName(const QString &name) { m_toolName = name; }

    qint32 exitStatus() const { return m_exitStatus; }
    // Absent until a run succeeded in starting; then the whole output, maybe empty.
    const std::optional<QString> &scriptOutput() const { return m_scriptOutput; }
    const std::optional<QString> &scriptErrorOutput() const { return m_scriptErrorOutput; }
    const std::optional<PLError> &scriptLaunchError() const { return m_scriptLaunchError; }

    void main() override;

protected:
    // The process to run: the script with its arguments in the tool launch environment.
    virtual std::unique_ptr<QProcess> taskToRun() const;

private:
    QString m_scriptPath;
    QStringList m_arguments;
    QString m_toolName;
    qint32 m_exitStatus = NoExitStatus;
    std::optional<QString> m_scriptOutput;
    std::optional<QString> m_scriptErrorOutput;
    std::optional<PLError> m_scriptLaunchError;
};
