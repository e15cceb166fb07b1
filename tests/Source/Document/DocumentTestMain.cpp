#include "DocumentTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

// Every test program gets its own home, configuration and runtime folders,
// so settings and temporary files are never the user's. Started with
// PrintResourcePathsHashVariable set to a list of paths, the program prints
// the hash of a document of those files and exits: the tests compare it
// across processes.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QString root = home.path();
    for (const char *folder : {"home", "config", "data", "runtime"})
        QDir(root).mkpath(QLatin1String(folder));
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ExeOwner);
    const QByteArray hashPaths = qgetenv(PrintResourcePathsHashVariable);
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("DocumentTests"));
    registerTestDocumentClass();

    if (!hashPaths.isEmpty()) {
        TestDocument document;
        document.addTSResources(resourcesForPaths(QString::fromLocal8Bit(hashPaths).split(QLatin1Char(':'))));
        QTextStream(stdout) << document.resourcePathsHash() << Qt::endl;
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
