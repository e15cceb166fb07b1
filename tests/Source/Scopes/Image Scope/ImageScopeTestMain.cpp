#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Image views are widgets: they need an application object and draw
// offscreen without a display. Settings land in a folder of their own.
// Built a second time with TS_TEST_SCALE_FACTOR 2 for a backing scale of 2.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef TS_TEST_SCALE_FACTOR
    qputenv("QT_SCALE_FACTOR", TS_TEST_SCALE_FACTOR);
#endif
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
