#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "TSBuiltGitService.h"
#include "TSTestHome.h"
#include "TSTextScopeClassRegistration.h"

#include <gtest/gtest.h>

// The program gets its own home, configuration and runtime folders, so that
// settings and temporary files are never the user's.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    TSUseTemporaryHome(home);
    TSUseBuiltGitService();
    const QString root = home.path();
    qputenv("GIT_CONFIG_GLOBAL", QFile::encodeName(root + QStringLiteral("/home/.gitconfig")));
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    registerTextScopeViewControllerClass();
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("StagingTests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
