#include "TSBuiltGitService.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The Git client talks to the service the build made, from a home of its own.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    TSUseGitTestEnvironment(home);
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("GitClientTests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
