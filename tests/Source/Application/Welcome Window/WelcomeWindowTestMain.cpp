#include "TSTestHome.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The welcome window's classes with a home and configuration folder of their
// own, so that no stored selection or recent comparison is the user's.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    TSUseTemporaryHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
