#pragma once

#include "VLOperation.h"

#include <PLError.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs one of the application's own installed programs with administrator
// rights through polkit's pkexec, which asks the user to authorise it, then
// waits for the program and keeps its exit code and output. The program must
// write "PID: <its process id>\n" as its first line of standard output; the
// operation waits on the child it started and uses that line only to check
// that the program ran. Never a shell: the path is absolute and the arguments
// travel as a list. Runs on whatever queue it is added to (it blocks that
// thread); read the results once it has finished.
class VLPrivilegedExecutableOperation : public VLOperation
{
    Q_OBJECT
public:
    static inline const QString DefaultElevationProgram = QStringLiteral("/usr/bin/pkexec");
    static inline const QString OSStatusErrorDomain = QStringLiteral("NSOSStatusErrorDomain");
    static constexpr qint64 AuthorizationCanceledStatus = -60006;
    static constexpr qint64 AuthorizationDeniedStatus = -60005;
    static constexpr qint64 AuthorizationToolExecuteFailureStatus = -60031;
    static constexpr qint64 NoProcessIdentifierErrorCode = 2048;

    // The elevation program can be replaced (tests use a stand-in); it is
    // given the executable's path followed by the arguments.
    VLPrivilegedExecutableOperation(const QString &executablePath, const QStringList &arguments,
                                    const QString &elevationProgram = DefaultElevationProgram);

    void main() override;

    QString executablePath() const { return m_executablePath; }
    QStringList arguments() const { return m_arguments; }
    int exitCode() const { return m_exitCode; }
    PLError error() const { return m_error; }
    // What the program wrote after its identifier line.
    QByteArray processOutput() const { return m_processOutput; }

private:
    void failToExecute(qint64 status);

    const QString m_executablePath;
    const QStringList m_arguments;
    const QString m_elevationProgram;
    int m_exitCode = 0;
    PLError m_error;
    QByteArray m_processOutput;
};
