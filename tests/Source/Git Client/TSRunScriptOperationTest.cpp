/*
 * Runs small shell scripts through the operation and checks what it keeps of them: exit status,
 * both output channels and a launch error. One helper writes an executable script into the test's
 * temporary folder, the other queues it and hands back the finished operation, so the tests read
 * results without waiting themselves.
 */
#include "TSRunScriptOperation.h"
#include "VLOperationQueue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Waits before returning, so the local queue goes away only after its operation has finished.
std::shared_ptr<TSRunScriptOperation> runScript(const QString &path, const QStringList &arguments = {})
{
    auto operation = TSRunScriptOperation::operationWithScriptPath(path);
    operation->setArguments(arguments);
    VLOperationQueue queue;
    queue.addOperation(operation);
    operation->waitUntilFinished();
    return operation;
}

QString script(const QTemporaryDir &folder, const QByteArray &body)
{
    const QString path = folder.filePath("script.sh");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n" + body);
    // Closing flushes the body, and Linux refuses to execute a file that is still open for
    // writing.
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

TEST(TSRunScriptOperation, KeepsStatusAndBothOutputs)
{
    QTemporaryDir folder;
    const auto operation = runScript(script(folder, "echo \"out $1\"\necho err >&2\nexit 3\n"), {"é"});
    EXPECT_EQ(operation->exitStatus(), 3);
    EXPECT_EQ(operation->scriptOutput(), "out é\n");
    EXPECT_EQ(operation->scriptErrorOutput(), "err\n");
    EXPECT_FALSE(operation->scriptLaunchError());
}

TEST(TSRunScriptOperation, ASilentScriptLeavesEmptyOutputs)
{
    QTemporaryDir folder;
    const auto operation = runScript(script(folder, "exit 0\n"));
    EXPECT_EQ(operation->exitStatus(), 0);
    // An optional without a value would not equal the empty string, so the outputs must be
    // present, merely empty.
    EXPECT_EQ(operation->scriptOutput(), QString(""));
    EXPECT_EQ(operation->scriptErrorOutput(), QString(""));
}

TEST(TSRunScriptOperation, OutputBeyondThePipeBufferDoesNotStall)
{
    QTemporaryDir folder;
    // 2 MB on each channel, far beyond a pipe's 64 KiB.
    const auto operation = runScript(script(folder,
                                            "head -c 2000000 /dev/zero | tr '\\0' a\n"
                                            "head -c 2000000 /dev/zero | tr '\\0' b >&2\n"));
    EXPECT_EQ(operation->exitStatus(), 0);
    EXPECT_EQ(operation->scriptOutput()->size(), 2000000);
    EXPECT_EQ(operation->scriptErrorOutput()->size(), 2000000);
}

TEST(TSRunScriptOperation, AScriptThatCannotStartReportsWhy)
{
    QTemporaryDir folder;
    const auto operation = runScript(folder.filePath("missing.sh"));
    ASSERT_TRUE(operation->scriptLaunchError());
    // The largest 32-bit int lies outside the 0 to 255 a POSIX process can exit with, so it cannot
    // be mistaken for a script's own status.
    EXPECT_EQ(operation->exitStatus(), TSRunScriptOperation::NoExitStatus);
    EXPECT_EQ(operation->exitStatus(), 2147483647);
    EXPECT_FALSE(operation->scriptOutput());
    EXPECT_FALSE(operation->scriptErrorOutput());
    EXPECT_FALSE(TSRunScriptOperation::operationWithScriptPath(QString()));
}

} // namespace
