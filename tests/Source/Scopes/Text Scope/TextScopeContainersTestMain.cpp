#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Panes and overlays are widgets: they need an application object and draw
// offscreen without a display. Settings land in a folder of their own.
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
