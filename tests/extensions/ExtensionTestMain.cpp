#include "TSTestHome.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The extensions are Qt Core programs: so are their tests, with a home of their own.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    TSUseTemporaryHome(home);
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
