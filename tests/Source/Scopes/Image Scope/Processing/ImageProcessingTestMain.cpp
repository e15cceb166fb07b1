#include <QGuiApplication>

#include <gtest/gtest.h>

// Registration completes on the main thread's event loop, so the tests run
// with an application object (offscreen, without a display).
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
