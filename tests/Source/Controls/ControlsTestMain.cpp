#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The colour transformers read the application's palette; without a display
// the application draws offscreen. Settings the controls read (the appearance
// override) live in a temporary configuration folder, never in the user's own.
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
