#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The controllers step on the main thread's event loop and the comparison
// task reports to it; the user's settings are never touched: every run gets
// its own configuration folder.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("TextScopeTests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
