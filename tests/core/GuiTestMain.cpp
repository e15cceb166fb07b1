#include <QGuiApplication>

#include <gtest/gtest.h>

// Drawing text (SVG, PDF fixtures) needs fonts, and fonts need a
// QGuiApplication. No test needs a screen; CTest also runs this program to
// list its tests, where nothing sets the platform.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
