#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The data controller talks to documents, which need the widgets
// application; every run gets its own configuration and runtime folders.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QString root = home.path();
    for (const char *folder : {"config", "runtime"})
        QDir(root).mkpath(QLatin1String(folder));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("TextScopeDataTests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
