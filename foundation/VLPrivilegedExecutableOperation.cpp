/*
 * Starts a program through an elevation program, waits for it on the calling thread and sorts the
 * outcome into results or an error. main() passes the path and arguments on, collects standard
 * output and has parseIdentifierLine() split off the first line. With that line present the exit
 * code and the remaining output are kept; without it, the exit status selects the error.
 */
#include "VLPrivilegedExecutableOperation.h"

#include <QDir>
#include <QProcess>

#include <algorithm>
#include <optional>

namespace {

const QString kCouldNotExecute = QStringLiteral("Could not execute command with privileges.");
// Starts with a space because failToExecute() appends it to the first sentence.
const QString kUserCancelled = QStringLiteral(" The user cancelled the authorization.");
const QString kDenied = QStringLiteral(" The authorization was denied.");
const QString kNoProcessIdentifier = QStringLiteral("Did not receive a PID from the process.");
const QByteArray kProcessIdentifierPrefix = QByteArrayLiteral("PID: ");

// pkexec's own exit statuses when the program never ran.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

struct IdentifierLine
{
    qint64 processIdentifier;
    QByteArray rest;
};

// "PID: <decimal>\n" at the very start; at least 8 bytes in all.
std::optional<IdentifierLine> parseIdentifierLine(const QByteArray &output)
{
    // The prefix takes 5 bytes, so "PID: 42\n" just reaches 8, while "PID: 7\n" needs at least one
    // more byte of output after it.
    if (output.size() < 8 || !output.startsWith(kProcessIdentifierPrefix))
        return std::nullopt;
    const qsizetype lineEnd = output.indexOf('\n', kProcessIdentifierPrefix.size());
    if (lineEnd < 0)
        return std::nullopt;
    const QByteArray digits = output.mid(kProcessIdentifierPrefix.size(), lineEnd - kProcessIdentifierPrefix.size());
    const bool allDigits
        = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!allDigits)
        return std::nullopt;
    return IdentifierLine{digits.toLongLong(), output.mid(lineEnd + 1)};
}

} // namespace

VLPrivilegedExecutableOperation::VLPrivilegedExecutableOperation(const QString &executablePath,
                                                                 const QStringList &arguments,
                                                                 const QString &elevationProgram)
    : m_executablePath(executablePath)
    , m_arguments(arguments)
    , m_elevationProgram(elevationProgram)
{
}

void VLPrivilegedExecutableOperation::failToExecute(qint64 status)
{
    QString description = kCouldNotExecute;
    if (status == AuthorizationCanceledStatus)
        description += kUserCancelled;
    else if (status == AuthorizationDeniedStatus)
        description += kDenied;
    m_error = PLError(OSStatusErrorDomain, status, {{PLError::LocalizedDescriptionKey, description}});
}

void VLPrivilegedExecutableOperation::main()
{
    // A relative path would be looked up by the elevated side; only our own installed programs run here.
    if (!QDir::isAbsolutePath(m_executablePath)) {
        failToExecute(AuthorizationToolExecuteFailureStatus);
        return;
    }
    QProcess process;
    process.setProgram(m_elevationProgram);
    process.setArguments(QStringList{m_executablePath} + m_arguments);
    // Error output goes to this process's own, so it neither precedes the identifier line nor ends
    // up in m_processOutput.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // No time limit, here or in waitForFinished() below, whose default of 30 seconds could run out
    // while the user is still being asked.
    if (!process.waitForStarted(-1)) {
        failToExecute(AuthorizationToolExecuteFailureStatus);
        return;
    }
    // The child is waited for even when cancelled, so that it leaves no zombie behind.
    process.waitForFinished(-1);
    // A cancelled run leaves no error, no output and exit code 0, so callers check isCancelled()
    // before reading the results.
    if (isCancelled())
        return;
    const std::optional<IdentifierLine> line = parseIdentifierLine(process.readAllStandardOutput());
    const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 0;
    // The line is tested before the status: a program that wrote it and then exits with 126 itself
    // is reported through exitCode(), not as a cancelled authorization.
    if (!line) {
        if (status == kPkexecDismissed)
            failToExecute(AuthorizationCanceledStatus);
        else if (status == kPkexecNotAuthorized)
            failToExecute(AuthorizationDeniedStatus);
        else
            m_error = PLError(PLError::CocoaDomain, NoProcessIdentifierErrorCode,
                              {{PLError::LocalizedDescriptionKey, kNoProcessIdentifier}});
        return;
    }
    m_processOutput = line->rest;
    m_exitCode = status;
}
