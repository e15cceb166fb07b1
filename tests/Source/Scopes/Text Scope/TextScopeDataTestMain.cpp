#include <QApplication>
#include <QTemporaryDir>

#include "TSTestHome.h"

#include <gtest/gtest.h>

// The data controller talks to documents, which need the widgets
// application; every run gets its own home folders.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    TSUseTemporaryHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("TextScopeDataTests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
