#include "TSBuiltGitService.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// The repository browser against the Git service the build made, with real
// repositories made by git in a home of its own; widgets offscreen. No
// avatar is ever fetched.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    TSUseGitTestEnvironment(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Ends without running the static destructors: tearing down the cached
    // repositories' service connections after the tests waits forever (an
    // open question of the Git client, reported with this test program).
    std::fflush(nullptr);
    std::_Exit(result);
}
