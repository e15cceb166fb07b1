#include "TSApplication.h"
#include "TSApplicationController.h"
#include "TSComparisonDocument.h"
#include "TSLPreferences.h"

#include "TSBuiltGitService.h"
#include "TSTestHome.h"

#include <gtest/gtest.h>

// The application object as the program makes it, with its own home,
// configuration and runtime folders, so that settings, the tool's socket and
// temporary files are never the user's, and the Git service the build made.
// Windows draw offscreen without a display.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    TSUseTemporaryHome(home);
    TSUseBuiltGitService();
    qunsetenv("TSApplicationLaunchedFromTSDiff");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TSApplication application(argc, argv);
    TSApplicationController::initialize();
    TSComparisonDocument::registerDocumentClass();
    testing::InitGoogleTest(&argc, argv);
    // No avatar request leaves the machine; a case that shows one serves it on the loopback.
    TSLPreferences::UseGravatar().setValue(false);
    return RUN_ALL_TESTS();
}
