/*
 * Checks how a task's environment is put together: text printed by a login shell is parsed into a
 * search path, that path replaces the PATH of a base environment, and variables set by a calling
 * git are dropped. The first two tests use fixed strings and maps; the last asks the machine's
 * real shell, so its result depends on the user's setup.
 */
#include "TSLTaskLaunchEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(TSLTaskLaunchEnvironment, ReadsTheShellsSearchPath)
{
    EXPECT_EQ(TSL_userPATHFromShellOutput("/usr/local/bin:/usr/bin\n"), "/usr/local/bin:/usr/bin");
    // Without a colon, inner spaces part the entries; the next input has one, so its space stays
    // in the folder name.
    EXPECT_EQ(TSL_userPATHFromShellOutput("  /opt/bin /usr/bin /bin \n"), "/opt/bin:/usr/bin:/bin");
    EXPECT_EQ(TSL_userPATHFromShellOutput("/my dir:/bin"), "/my dir:/bin");
    EXPECT_EQ(TSL_userPATHFromShellOutput(""), "");
}

TEST(TSLTaskLaunchEnvironment, TakesTheLoginPathAndDropsACallingGitsVariables)
{
    QProcessEnvironment base;
    base.insert("PATH", "/usr/bin");
    base.insert("HOME", "/home/u");
    base.insert("GIT_DIR", "/r/.git");
    base.insert("GIT_WORK_TREE", "/r");
    base.insert("GIT_CONFIG_PARAMETERS", "'core.fsmonitor=evil'");
    base.insert("GIT_CONFIG_GLOBAL", "/home/u/.gitconfig-test");
    const QProcessEnvironment launched = TSL_taskLaunchEnvironment(base, QStringLiteral("/home/u/bin:/usr/bin"));
    EXPECT_EQ(launched.keys(), QStringList({"GIT_CONFIG_GLOBAL", "HOME", "PATH"}));
    EXPECT_EQ(launched.value("PATH"), "/home/u/bin:/usr/bin");

    EXPECT_EQ(TSL_taskLaunchEnvironment(base, std::nullopt).value("PATH"), "/usr/bin");
    // A null string counts like no path: the base PATH stays.
    EXPECT_EQ(TSL_taskLaunchEnvironment(base, QString()).value("PATH"), "/usr/bin");
    base.remove("PATH");
    EXPECT_FALSE(TSL_taskLaunchEnvironment(base, std::nullopt).contains("PATH"));
}

TEST(TSLTaskLaunchEnvironment, AsksTheLoginShellOnce)
{
    const auto path = TSL_resolvedUserPATH();
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->contains("/usr/bin")) << path->toStdString();
    EXPECT_EQ(TSL_resolvedUserPATH(), path);
}

} // namespace
