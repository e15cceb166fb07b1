#include "AnalyticsCrashChild.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The settings and the reports folder live in temporary folders, never in the
// user's own. With CrashChildArgument the program is the child that the crash
// tests start: it starts reporting as the settings say and then crashes.
int main(int argc, char **argv)
{
    if (argc >= 2 && QByteArray(argv[1]) == CrashChildArgument) {
        QCoreApplication application(argc, argv);
        return runCrashChild(argc >= 3 && QByteArray(argv[2]) == CrashChildDiagnosticsOff);
    }
    QTemporaryDir configHome;
    QTemporaryDir stateHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    qputenv("XDG_STATE_HOME", stateHome.path().toUtf8());
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("AnalyticsTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
