#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Widgets need an application object; without a display they draw offscreen.
// Settings written through the standard user defaults land in a folder of
// their own, never in the user's configuration.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
