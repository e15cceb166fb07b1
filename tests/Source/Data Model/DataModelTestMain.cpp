#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The model runs on the main thread's event loop (timers, file events), and
// its settings and temporary files must never be the user's: every test
// program gets its own home, configuration and runtime folders.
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
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("DataModelTests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
