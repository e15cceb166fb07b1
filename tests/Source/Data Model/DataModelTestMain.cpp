#include <QCoreApplication>
#include <QTemporaryDir>

#include "TSBuiltGitService.h"
#include "TSTestHome.h"

#include <gtest/gtest.h>

// The model runs on the main thread's event loop (timers, file events), and
// its settings and temporary files must never be the user's: every test
// program gets its own home, configuration and runtime folders.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    TSUseTemporaryHome(home);
    TSUseBuiltGitService();
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("DataModelTests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
