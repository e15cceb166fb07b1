#include "TSBuiltGitService.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The chips read the application's palette and the appearance override;
// without a display they draw offscreen. Settings, the home folder and the
// Git service's socket live in a temporary home, never in the user's own.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    TSUseGitTestEnvironment(home);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
