#include "TSTestHome.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The helpers look for programs through the desktop entries of the XDG
// folders and on the search path: both point into a temporary home, whose
// ~/.local/bin (on the tools' search path) takes the stub programs.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    TSUseTemporaryHome(home);
    QDir(home.path()).mkpath(QStringLiteral("home/.local/bin"));
    QDir(home.path()).mkpath(QStringLiteral("data/applications"));
    QDir(home.path()).mkpath(QStringLiteral("system/applications"));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(home.path() + QStringLiteral("/system")));
    qputenv("PATH", QFile::encodeName(home.path() + QStringLiteral("/home/.local/bin:")) + qgetenv("PATH"));
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("ToolHelpersTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
