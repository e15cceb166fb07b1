#include "TSApplication.h"
#include "TSApplicationController.h"
#include "TSComparisonDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The application object as the program makes it, with its own home,
// configuration and runtime folders, so that settings, the tool's socket and
// temporary files are never the user's. Windows draw offscreen without a display.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QString root = home.path();
    for (const char *folder : {"home", "config", "data", "runtime"})
        QDir(root).mkpath(QLatin1String(folder));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    qunsetenv("TSApplicationLaunchedFromTSDiff");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TSApplication application(argc, argv);
    TSApplicationController::initialize();
    TSComparisonDocument::registerDocumentClass();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
