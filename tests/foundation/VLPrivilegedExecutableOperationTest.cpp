/*
 * Runs the operation with small shell scripts in a temporary folder, one as the program and one as
 * the elevation tool, so no real privileges are needed. The operation starts the elevation tool
 * with the program's path and arguments. The program has to print a line beginning with PID:
 * first; that line is cut from the output and tells that the program itself has started. Exit
 * codes after it belong to the program, while a failure before it becomes an error with a domain,
 * a code and a text.
 */
#include "VLPrivilegedExecutableOperation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A stand-in for pkexec: it runs the program it is given as the user, or
// exits with the status pkexec gives when the user dismisses the dialog (126)
// or is not authorised (127).
class VLPrivilegedExecutableOperationTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no script is written to an
    // invalid folder.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // A second call with the same name replaces the earlier script, because WriteOnly truncates
    // the file; the failure table relies on this for each row.
    QString writeScript(const QString &name, const QByteArray &body)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        // The file has to be closed before it is run: closing flushes the buffered bytes, and
        // Linux refuses to execute a file that is still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // exec replaces the shell, so the program's output and exit code become those of the elevation
    // tool. The quoted $@ keeps an argument with spaces in one piece.
    QString passThroughElevation() { return writeScript(QStringLiteral("pkexec"), "exec \"$@\"\n"); }

    QTemporaryDir m_folder;
};

TEST_F(VLPrivilegedExecutableOperationTest, ReportsExitCodeAndOutputAfterTheIdentifierLine)
{
    const QString program
        = writeScript(QStringLiteral("install.sh"),
                      "echo \"PID: $$\"\nprintf 'installed in %s\\n' \"$1\"\nprintf '%s|' \"$@\"\nexit 3\n");
    // The second argument would be split, and its rm would run, if a shell read the command line
    // again. printf repeats its format for each argument, so the bars in the expected output show
    // that exactly two arrived.
    VLPrivilegedExecutableOperation operation(program, {QStringLiteral("/usr/local/bin"), QStringLiteral("a b; rm x")},
                                              passThroughElevation());
    operation.start();
    EXPECT_TRUE(operation.error().isNull());
    EXPECT_EQ(operation.exitCode(), 3);
    EXPECT_EQ(operation.processOutput(), QByteArray("installed in /usr/local/bin\n/usr/local/bin|a b; rm x|"));
}

TEST_F(VLPrivilegedExecutableOperationTest, OnlyTheIdentifierLineGivesEmptyOutput)
{
    const QString program = writeScript(QStringLiteral("quiet.sh"), "echo \"PID: $$\"\n");
    VLPrivilegedExecutableOperation operation(program, {}, passThroughElevation());
    operation.start();
    EXPECT_TRUE(operation.error().isNull());
    EXPECT_EQ(operation.exitCode(), 0);
    EXPECT_TRUE(operation.processOutput().isEmpty());
}

// The two bodies are the scripts to run; domain, code and description are what the operation's
// error must then hold.
struct FailureCase
{
    const char *name;
    QByteArray elevationBody;
    QByteArray programBody;
    QString domain;
    qint64 code;
    QString description;
};

TEST_F(VLPrivilegedExecutableOperationTest, FailuresAreReportedAsErrors)
{
    const QString couldNot = QStringLiteral("Could not execute command with privileges.");
    // In the first two rows the elevation tool exits without running the program, so status 126 or
    // 127 is turned into an authorization error. In the other two the program does run, but its
    // output holds no complete identifier line: "PID: 12" without a line feed does not count.
    const QList<FailureCase> cases = {
        {"dialog dismissed", "exit 126\n", "echo \"PID: $$\"\n", VLPrivilegedExecutableOperation::OSStatusErrorDomain,
         -60006, couldNot + QStringLiteral(" The user cancelled the authorization.")},
        {"not authorised", "exit 127\n", "echo \"PID: $$\"\n", VLPrivilegedExecutableOperation::OSStatusErrorDomain,
         -60005, couldNot + QStringLiteral(" The authorization was denied.")},
        {"no identifier line", "exec \"$@\"\n", "echo hello\nexit 4\n", PLError::CocoaDomain, 2048,
         QStringLiteral("Did not receive a PID from the process.")},
        {"identifier without line feed", "exec \"$@\"\n", "printf 'PID: 12'\n", PLError::CocoaDomain, 2048,
         QStringLiteral("Did not receive a PID from the process.")},
        // The program's own 126 is told apart from pkexec's by its identifier line having arrived.
    };
    for (const FailureCase &row : cases) {
        SCOPED_TRACE(row.name);
        const QString program = writeScript(QStringLiteral("program.sh"), row.programBody);
        const QString elevation = writeScript(QStringLiteral("elevate"), row.elevationBody);
        VLPrivilegedExecutableOperation operation(program, {}, elevation);
        operation.start();
        EXPECT_EQ(operation.error().domain(), row.domain);
        EXPECT_EQ(operation.error().code(), row.code);
        EXPECT_EQ(operation.error().localizedDescription(), row.description);
        // The exit code stays 0 even where a script ended with 126, 127 or 4, so the error has to
        // be read before a zero is taken as success.
        EXPECT_EQ(operation.exitCode(), 0);
    }
}

TEST_F(VLPrivilegedExecutableOperationTest, ProgramsOwnStatus126IsNotAnAuthorisationFailure)
{
    // Same status as a dismissed dialog, but the identifier line came first, so 126 is passed on
    // as the program's exit code.
    const QString program = writeScript(QStringLiteral("fails.sh"), "echo \"PID: $$\"\nexit 126\n");
    VLPrivilegedExecutableOperation operation(program, {}, passThroughElevation());
    operation.start();
    EXPECT_TRUE(operation.error().isNull());
    EXPECT_EQ(operation.exitCode(), 126);
}

TEST_F(VLPrivilegedExecutableOperationTest, RelativePathOrMissingElevationProgramRunsNothing)
{
    // The elevation script creates this file as soon as it starts. Its absence shows that a
    // relative program path is refused before any process runs.
    const QString marker = m_folder.filePath(QStringLiteral("ran"));
    const QString elevation = writeScript(QStringLiteral("elevate"), "touch '" + marker.toUtf8() + "'\nexec \"$@\"\n");
    VLPrivilegedExecutableOperation relative(QStringLiteral("install.sh"), {}, elevation);
    relative.start();
    EXPECT_EQ(relative.error().code(), VLPrivilegedExecutableOperation::AuthorizationToolExecuteFailureStatus);
    EXPECT_FALSE(QFile::exists(marker));

    VLPrivilegedExecutableOperation missing(writeScript(QStringLiteral("p.sh"), "echo \"PID: $$\"\n"), {},
                                            m_folder.filePath(QStringLiteral("no-such-pkexec")));
    missing.start();
    EXPECT_EQ(missing.error().domain(), VLPrivilegedExecutableOperation::OSStatusErrorDomain);
    // When the tool cannot be started the text ends here, without the added sentence that a
    // cancelled or denied authorization gets.
    EXPECT_EQ(missing.error().localizedDescription(), QStringLiteral("Could not execute command with privileges."));
}

} // namespace
