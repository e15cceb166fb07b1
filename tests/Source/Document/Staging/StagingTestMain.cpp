#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The program gets its own home, configuration and runtime folders, so that
// settings and temporary files are never the user's.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QString root = home.path();
    for (const char *folder : {"home", "config", "data", "runtime"})
        QDir(root).mkpath(QLatin1String(folder));
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ExeOwner);
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    qputenv("GIT_CONFIG_GLOBAL", QFile::encodeName(root + QStringLiteral("/home/.gitconfig")));
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("StagingTests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
