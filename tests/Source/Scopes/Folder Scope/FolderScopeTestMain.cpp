#include "TSBuiltGitService.h"
#include "TSTestHome.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The folder scope runs on the main thread's event loop, with outlines drawn offscreen; its settings, its
// Trash and its temporary files live in the program's own home.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    TSUseTemporaryHome(home);
    TSUseBuiltGitService();
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("FolderScopeTests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
