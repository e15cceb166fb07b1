#include "DocumentTestSupport.h"
#include "TSTextScopeClassRegistration.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include "TSBuiltGitService.h"

#include <gtest/gtest.h>

// Every test program gets its own home, configuration and runtime folders,
// so settings and temporary files are never the user's, and the built Git service. Started with
// PrintResourcePathsHashVariable set to a list of paths, the program prints
// the hash of a document of those files and exits: the tests compare it
// across processes.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QByteArray hashPaths = qgetenv(PrintResourcePathsHashVariable);
    TSUseGitTestEnvironment(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    registerTextScopeViewControllerClass();
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("DocumentTests"));
    registerTestDocumentClass();

    if (!hashPaths.isEmpty()) {
        TestDocument document;
        document.addTSResources(resourcesForPaths(QString::fromLocal8Bit(hashPaths).split(QLatin1Char(':'))));
        QTextStream(stdout) << document.resourceList().resourcePathsHash() << Qt::endl;
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
