#include "TSBuiltGitService.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Its own home and the built Git service: models ask git's repositories
// about their callers.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    TSUseGitTestEnvironment(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("ChangesetTests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
