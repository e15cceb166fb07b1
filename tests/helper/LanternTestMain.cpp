#include "TSTestHome.h"

#include <QApplication>

#include <gtest/gtest.h>

// The helper's objects as the program makes them, with a home, settings and
// runtime folder of the test's own. Windows draw offscreen unless a display
// is given (the screen tests).
int main(int argc, char **argv)
{
    QTemporaryDir home;
    TSUseTemporaryHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tessellarium"));
    QCoreApplication::setApplicationName(QStringLiteral("TessellariumLanternTests"));
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
