#include "TGILibrarySetUp.h"
#include "TGIServiceProtocol.h"
#include "TGIServiceServer.h"
#include "TSCLIConnectionPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

// The Git service: started by the application beside its own program, it
// answers the application's Git questions on libgit2 and ends with it.
int main(int argc, char *argv[])
{
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        return 1;
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication application(argc, argv);
    if (!TGILibrarySetUp::setUp()) {
        std::fprintf(stderr, "libgit2 could not start\n");
        return 1;
    }
    const QString folder = QFile::decodeName(QByteArray::fromStdString(TSCLIConnectionPath::privateFolderPath()));
    if (!TSCLIConnectionPath::isPrivateFolder(QFile::encodeName(folder).toStdString())) {
        std::fprintf(stderr, "%s is no private folder of this user\n", QFile::encodeName(folder).constData());
        return 1;
    }
    TGIServiceServer server;
    QString error;
    if (!server.listen(QDir(folder).filePath(TGIServiceProtocol::ServiceName), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // A parent that is gone while no signal came (it started us from a thread that ended first).
    QTimer parentWatch;
    QObject::connect(&parentWatch, &QTimer::timeout, &application, [parent] {
        if (getppid() != parent)
            QCoreApplication::quit();
    });
    parentWatch.start(1000);
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
