#include "TSBuiltGitService.h"
#include "TSTestHome.h"
#include "TSTextScopeClassRegistration.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Windows need an application object; without a display they draw offscreen.
// The standard user defaults, the runtime folder and the Git service's socket
// live in a temporary home, never in the user's own.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    TSUseTemporaryHome(home);
    TSUseBuiltGitService();
    QApplication application(argc, argv);
    registerTextScopeViewControllerClass();
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("ApplicationTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
