#include "FileTestSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The folder scan reads the user's settings; these tests point the home and
// XDG folders at a temporary folder before anything reads them, so that they
// never read or write the real user's files. The settings written here are
// what the scan must start from (kStartupIgnoredNames).
int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const QByteArray path = home.path().toUtf8();
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/config");
    qputenv("XDG_DATA_HOME", path + "/data");
    qputenv("XDG_CACHE_HOME", path + "/cache");
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("FolderScanTests"));
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                           QCoreApplication::applicationName());
        settings.setValue(TSFileSystemItemRepScanHiddenFilesKey, false);
        settings.setValue(TSFileSystemItemRepScanIgnoredFileNamesKey, kStartupIgnoredNames);
    }
    // A case about permissions runs this program again as another user, found through the application.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
