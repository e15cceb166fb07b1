#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The settings and the private temporary folder live in temporary folders,
// never in the user's own. No test reaches beyond 127.0.0.1.
int main(int argc, char **argv)
{
    QTemporaryDir configHome;
    QTemporaryDir runtimeFolder;
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    qputenv("XDG_STATE_HOME", configHome.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toUtf8());
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("SoftwareUpdateTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
