#include "TSBuiltGitService.h"
#include "TSLPreferences.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    // Commit rows ask for their authors' avatars; a case that wants one serves it on the loopback.
    TSLPreferences::UseGravatar().setValue(false);
    const int result = RUN_ALL_TESTS();
    TSLPreferences::UseGravatar().setValue(true);
    // As the application does: a queued call still owning a repository is
    // dropped before the application object goes.
    QCoreApplication::removePostedEvents(nullptr);
    return result;
}
