/*
 * Tests how the search path for launched tasks is found and put into their environment. A login
 * shell is run with a time limit, its output is turned into a colon-separated path, and that path
 * is merged into a base environment from which certain Git variables are removed. Small scripts
 * replace the login shell where the output or timing must be controlled; the last two tests use
 * the shells of the machine.
 */
#include "TSLTaskLaunchEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A stand-in login shell: a script that ignores its arguments and runs the body.
QString writeShell(const QTemporaryDir &folder, const QString &name, const QByteArray &body)
{
    // Returns an empty path if the file cannot be created. The script lives only as long as the
    // folder object, which deletes its contents when destroyed.
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body + "\n");
    // Closed before it is used, because the content must be flushed and Linux refuses to execute a
    // file that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(TSLTaskLaunchEnvironment, ReadsTheShellsSearchPath)
{
    EXPECT_EQ(TSL_userPATHFromShellOutput("/usr/local/bin:/usr/bin\n"), "/usr/local/bin:/usr/bin");
    // Blanks separate folders only when the output has no colon. In "/my dir:/bin" the colon
    // decides, and the blank stays part of the folder name.
    EXPECT_EQ(TSL_userPATHFromShellOutput("  /opt/bin /usr/bin /bin \n"), "/opt/bin:/usr/bin:/bin");
    EXPECT_EQ(TSL_userPATHFromShellOutput("/my dir:/bin"), "/my dir:/bin");
    EXPECT_EQ(TSL_userPATHFromShellOutput(""), "");
}

TEST(TSLTaskLaunchEnvironment, TakesTheLoginPathAndDropsACallingGitsVariables)
{
    QProcessEnvironment base;
    base.insert("PATH", "/usr/bin");
    base.insert("HOME", "/home/u");
    // GIT_DIR and GIT_WORK_TREE would tie a launched git to the caller's repository.
    // GIT_CONFIG_GLOBAL only names a configuration file and is kept.
    base.insert("GIT_DIR", "/r/.git");
    base.insert("GIT_WORK_TREE", "/r");
    base.insert("GIT_CONFIG_PARAMETERS", "'core.fsmonitor=evil'");
    base.insert("GIT_CONFIG_GLOBAL", "/home/u/.gitconfig-test");
    const QProcessEnvironment launched = TSL_taskLaunchEnvironment(base, QStringLiteral("/home/u/bin:/usr/bin"));
    EXPECT_EQ(launched.keys(), QStringList({"GIT_CONFIG_GLOBAL", "HOME", "PATH"}));
    // The two folders are added even when the path already has them.
    EXPECT_EQ(launched.value("PATH"), "/home/u/bin:/usr/bin:/usr/local/bin:/home/u/.local/bin");
    // The login path replaces the base PATH instead of extending it, so /usr/bin is absent here.
    EXPECT_EQ(TSL_taskLaunchEnvironment(base, QStringLiteral("/usr/local/bin")).value("PATH"),
              "/usr/local/bin:/usr/local/bin:/home/u/.local/bin");

    EXPECT_EQ(TSL_taskLaunchEnvironment(base, std::nullopt).value("PATH"),
              "/usr/bin:/usr/local/bin:/home/u/.local/bin");
    // An empty answer is treated like no answer: the base PATH is used.
    EXPECT_EQ(TSL_taskLaunchEnvironment(base, QString()).value("PATH"), "/usr/bin:/usr/local/bin:/home/u/.local/bin");
    // Without HOME there is no folder to build .local/bin from, so only /usr/local/bin is added.
    // Without a PATH as well, none is made up.
    base.remove("HOME");
    EXPECT_EQ(TSL_taskLaunchEnvironment(base, std::nullopt).value("PATH"), "/usr/bin:/usr/local/bin");
    base.remove("PATH");
    EXPECT_FALSE(TSL_taskLaunchEnvironment(base, std::nullopt).contains("PATH"));
}

TEST(TSLTaskLaunchEnvironment, StandInLoginShells)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString blanks = writeShell(folder, "blanks", "echo ' /opt/a /usr/bin /bin '");
    EXPECT_EQ(TSL_userPATHFromLoginShell(blanks, 3000), QStringLiteral("/opt/a:/usr/bin:/bin"));
    // The script writes its arguments to stderr, which must not end up in the path read from
    // stdout.
    const QString colons = writeShell(folder, "colons", "echo \"$0 $1 $2\" >&2; echo '/opt/my tools:/bin'");
    EXPECT_EQ(TSL_userPATHFromLoginShell(colons, 3000), QStringLiteral("/opt/my tools:/bin"));

    // A shell that never exits is cut off at the limit and leaves no answer.
    const QString hanging = writeShell(folder, "hanging", "exec sleep 600");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(TSL_userPATHFromLoginShell(hanging, 300), std::nullopt);
    // The bound is loose to tolerate slow machines, yet far below the 600 seconds of the sleep.
    EXPECT_LT(timer.elapsed(), 3000);
}

TEST(TSLTaskLaunchEnvironment, ReadsWhatBashPrintsAsALoginShell)
{
    QProcess bash;
    bash.start("/bin/bash", {"-lc", "echo $PATH"});
    ASSERT_TRUE(bash.waitForFinished(10000));
    // The expected path is taken from bash itself, since it depends on the machine's profile
    // files.
    const QString expected = QString::fromUtf8(bash.readAllStandardOutput()).trimmed();
    EXPECT_EQ(TSL_userPATHFromLoginShell("/bin/bash", 10000), expected);
}

TEST(TSLTaskLaunchEnvironment, AsksTheLoginShellOnce)
{
    const auto path = TSL_resolvedUserPATH();
    // Stops the test before the optional is dereferenced, should the shell give no answer.
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->contains("/usr/bin")) << path->toStdString();
    EXPECT_EQ(TSL_resolvedUserPATH(), path);
}

} // namespace
